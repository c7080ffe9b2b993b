// The host's resource manager: texts and frames kept in an add-on's resource file.
#ifndef RS_RS_HPP
#define RS_RS_HPP

#include <string>
#include <vector>

#include "APIdefs.h"
#include "UniString.hpp"

// Item index (from 1) of string list resID of the resource module; false (and string untouched)
// when the module, the list or the item does not exist.
bool RSGetIndString (GS::UniString* string, GSResID resID, GS::Int32 index, GSResModule resModule);

namespace RS {
// The item texts of menu resource resID; empty when there is none.
std::vector<std::string> GetMenuItems (GSResModule resModule, GSResID resID);
// A window frame resource ("PALETTE" or "DIALOG") as its JSON text; empty when there is none.
std::string GetFrame (GSResModule resModule, const char* kind, GSResID resID);
}  // namespace RS

#endif
