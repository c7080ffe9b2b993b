#include "srv_PublishNames.hpp"

namespace velmora::services::RawExporterns {

namespace {

bool IsHighSurrogate (char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The last part of text after separator, empty parts skipped (so "a/b/" gives "b").
GS::UniString LastPart (const GS::UniString& text, char16_t separator)
{
    const std::u16string& units = text.ToUtf16 ();
    std::size_t end = units.size ();
    while (end > 0 && units[end - 1] == separator)
        --end;
    const std::size_t start = units.find_last_of (separator, end == 0 ? 0 : end - 1);
    const std::size_t from = start == std::u16string::npos || end == 0 ? 0 : start + 1;
    return GS::UniString (units.substr (from, end - from));
}

}  // namespace

GS::UniString FileBaseName (const GS::UniString& displayName)
{
    std::u16string kept;
    for (const char16_t unit : displayName.ToUtf16 ()) {
        if (unit == u'/' || unit == u'\\' || unit < 0x20 || unit == 0x7F)
            continue;
        kept += unit;
    }
    if (kept.size () > MaxFileBaseLength) {
        std::size_t length = MaxFileBaseLength;
        if (IsHighSurrogate (kept[length - 1]))
            --length;
        kept.resize (length);
    }
    if (kept.empty () || kept == u"." || kept == u"..")
        return "export";
    return GS::UniString (kept);
}

GS::UniString ModelNameFromPath (const GS::UniString& path)
{
    const GS::UniString name = LastPart (LastPart (path, u'/'), u'\\');
    const std::u16string& units = name.ToUtf16 ();
    const std::size_t dot = units.find_last_of (u'.');
    const GS::UniString stem = dot == std::u16string::npos || dot == 0 ? name : GS::UniString (units.substr (0, dot));
    return stem + ".ifc";
}

}  // namespace velmora::services::RawExporterns
