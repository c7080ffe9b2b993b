// Element records that the notifications carry (the part this add-on's shell uses).
#ifndef API_DEFS_ELEMENTS_H
#define API_DEFS_ELEMENTS_H

#include "APIModelDefs.h"
#include "APIdefs.h"

struct API_Elem_Head {
    API_ElemType type;
    API_Guid guid;
};

// A tool of the toolbox, named by the element type it makes.
struct API_ToolBoxItem {
    API_ElemType type;
};

using API_ElementDBEventID = GS::Int32;
constexpr API_ElementDBEventID APINotifyElement_New = 1;
constexpr API_ElementDBEventID APINotifyElement_Copy = 2;
constexpr API_ElementDBEventID APINotifyElement_Change = 3;
constexpr API_ElementDBEventID APINotifyElement_Edit = 4;
constexpr API_ElementDBEventID APINotifyElement_Delete = 5;

struct API_NotifyElementType {
    API_ElementDBEventID notifID = 0;
    API_Elem_Head elemHead;
};

using APIElementEventHandlerProc = GSErrCode (const API_NotifyElementType* elemType);
using APISelectionChangeHandlerProc = GSErrCode (const API_Neig* selElemNeig);

#endif
