#include "RS.hpp"

#include <map>
#include <tuple>

namespace {
std::map<std::tuple<GSResModule, GSResID, GS::Int32>, GS::UniString>& Strings ()
{
    static std::map<std::tuple<GSResModule, GSResID, GS::Int32>, GS::UniString> strings;
    return strings;
}
}  // namespace

bool RSGetIndString (GS::UniString* string, GSResID resID, GS::Int32 index, GSResModule resModule)
{
    const auto found = Strings ().find (std::make_tuple (resModule, resID, index));
    if (found == Strings ().end () || string == nullptr)
        return false;
    *string = found->second;
    return true;
}

namespace StandIn {
void SetResourceString (GSResModule module, GSResID resID, GS::Int32 index, const GS::UniString& text)
{
    Strings ()[std::make_tuple (module, resID, index)] = text;
}
}  // namespace StandIn
