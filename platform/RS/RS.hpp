// The host's resource manager: texts kept in an add-on's resource file.
#ifndef RS_RS_HPP
#define RS_RS_HPP

#include "DGPanel.hpp"
#include "UniString.hpp"

// Item index (from 1) of string list resID of the resource module; false (and string untouched)
// when the module, the list or the item does not exist.
bool RSGetIndString (GS::UniString* string, GSResID resID, GS::Int32 index, GSResModule resModule);

namespace StandIn {
void SetResourceString (GSResModule module, GSResID resID, GS::Int32 index, const GS::UniString& text);
}

#endif
