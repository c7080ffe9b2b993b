// What the element and export functions ask of the layouts part: lists and records of drawings,
// sections and elevations, and the PDF of the current layout.
#ifndef HOST_LAYOUTELEMENTS_HPP
#define HOST_LAYOUTELEMENTS_HPP

#include <string>

#include "APILayouts.h"
#include "APIdefs_Elements.h"
#include "Array.hpp"

namespace Host {

// Drawings of the current layout (none while a model window is current); sections and elevations
// of the model (none while a layout is current).
void ListLayoutElements (API_ElemTypeID type, GS::Array<API_Guid>* elements);
// Fills the record of a drawing, section or elevation; APIERR_BADID for none.
GSErrCode GetLayoutElement (API_Element* element);
// The current window's type and database; makes a window's database current (a bad type is
// APIERR_BADWINDOW, a layout GUID that names no layout APIERR_BADID).
GSErrCode GetCurrentDatabase (API_WindowInfo* window);
GSErrCode ChangeDatabase (const API_WindowInfo* database);
// Writes the current layout as a PDF of its size showing its drawings (cairo).
GSErrCode SaveCurrentLayoutPdf (const std::string& path, const API_SavePars_Pdf& pars);

}  // namespace Host

#endif
