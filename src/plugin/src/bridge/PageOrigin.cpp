#include "bridge/PageOrigin.hpp"

#include "srv_Config.hpp"

namespace velmora {
namespace bridge {

GS::UniString OriginOf (const GS::UniString& url)
{
    const GS::UIndex schemeEnd = url.FindFirst ("://");
    if (schemeEnd == GS::MaxUIndex || schemeEnd == 0)
        return GS::UniString ();
    // A scheme is a letter and then letters, digits, "+", "-" or "."; anything else before "://"
    // (as in "data:...,https://") means that the address has no origin.
    for (GS::UIndex i = 0; i < schemeEnd; ++i) {
        const char16_t c = url[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
            return GS::UniString ();
    }
    GS::UIndex hostEnd = schemeEnd + 3;
    while (hostEnd < url.GetLength () && url[hostEnd] != u'/' && url[hostEnd] != u'?' && url[hostEnd] != u'#')
        ++hostEnd;
    if (hostEnd == schemeEnd + 3)
        return GS::UniString ();
    return url.GetPrefix (hostEnd).ToLowerCase ();
}

GS::UniString AllowedPageOrigin ()
{
    return OriginOf (services::ConfigService::getInstance ()->getIssuePage ());
}

bool IsOwnPage (const GS::UniString& pageUrl)
{
    const GS::UniString allowed = AllowedPageOrigin ();
    return allowed.BeginsWith ("https://") && OriginOf (pageUrl) == allowed;
}

}  // namespace bridge
}  // namespace velmora
