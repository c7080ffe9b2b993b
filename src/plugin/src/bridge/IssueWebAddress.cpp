/*
 * Builds an issue's web address from the hub name, domain suffix and ids. Any hub name that is not
 * one DNS label is refused, so the name cannot change the host.
 */
#include "bridge/IssueWebAddress.hpp"

#include <string>

namespace velmora {
namespace bridge {

namespace {

bool IsLetterOrDigit (char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

bool IsDnsLabel (const GS::UniString& text)
{
    const std::u16string& units = text.ToUtf16 ();
    // The length counts UTF-16 units; any non-ASCII unit fails the character test below, so 63
    // units means 63 characters.
    if (units.empty () || units.size () > 63 || units.front () == u'-' || units.back () == u'-')
        return false;
    for (const char16_t unit : units) {
        if (!IsLetterOrDigit (unit) && unit != u'-')
            return false;
    }
    return true;
}

GS::Optional<GS::UniString> IssueWebAddress (const GS::UniString& hubName, const GS::UniString& domainSuffix,
                                             long projectId, long issueNumber)
{
    if (!IsDnsLabel (hubName))
        return GS::NoValue;
    return GS::UniString ("https://") + hubName + domainSuffix + "/Projects/" +
           GS::UniString (std::to_string (projectId).c_str ()) + "/Issues/" +
           GS::UniString (std::to_string (issueNumber).c_str ());
}

}  // namespace bridge
}  // namespace velmora
