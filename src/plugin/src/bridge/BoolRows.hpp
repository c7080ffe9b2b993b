// Rows of page functions whose handler answers a boolean, by the kind of the page's argument:
// none, an integer (an issue id) or text (a JSON request).
#ifndef VELMORA_BRIDGE_BOOLROWS_HPP
#define VELMORA_BRIDGE_BOOLROWS_HPP

#include "bridge/CallbackTable.hpp"

namespace velmora {
namespace bridge {

template <bool (*Handle) ()>
Body PlainRow (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (Handle ()); };
}

template <bool (*Handle) (long)>
Body IssueIdRow (const CallbackContext&)
{
    return WithInteger ([] (long issueId) { return BoolResult (Handle (issueId)); });
}

template <bool (*Handle) (const GS::UniString&)>
Body RequestRow (const CallbackContext&)
{
    return WithText ([] (const GS::UniString& text) { return BoolResult (Handle (text)); });
}

}  // namespace bridge
}  // namespace velmora

#endif
