/*
 * Turns display names into file base names, hands out file names unique within an order, and
 * derives a model name from a project path. FileBaseName feeds Claim. Claim tests the plain name
 * against the set of given names and, on a clash, counts up from the number remembered for that
 * base name and extension. ModelNameFromPath applies LastPart once for each separator kind.
 */
#include "srv_PublishNames.hpp"

#include <string>
#include <vector>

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
    // Trailing separators are trimmed first: for "a/b/" end becomes 3, the last "/" at or before
    // index 2 is at 1, so the part starts at 2 and is "b".
    while (end > 0 && units[end - 1] == separator)
        --end;
    const std::size_t start = units.find_last_of (separator, end == 0 ? 0 : end - 1);
    // An empty text, or one made only of separators, leaves end at 0 and so gives an empty part.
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
        // When the last kept unit, index 79 at the default limit, opens a surrogate pair, the cut
        // moves to 79 units so the pair is dropped whole.
        if (IsHighSurrogate (kept[length - 1]))
            --length;
        kept.resize (length);
    }
    if (kept.empty () || kept == u"." || kept == u"..")
        return "export";
    return GS::UniString (kept);
}

bool OrderFileNames::IgnoringCase::operator() (const GS::UniString& a, const GS::UniString& b) const
{
    return a.Compare (b, GS::CaseInsensitive) == GS::UniString::Less;
}

bool OrderFileNames::IgnoringCase::operator() (const std::pair<GS::UniString, GS::UniString>& a,
                                               const std::pair<GS::UniString, GS::UniString>& b) const
{
    const GS::UniString::CompareResult first = a.first.Compare (b.first, GS::CaseInsensitive);
    if (first != GS::UniString::Equal)
        return first == GS::UniString::Less;
    return a.second.Compare (b.second, GS::CaseInsensitive) == GS::UniString::Less;
}

void OrderFileNames::Clear ()
{
    // The count of names tried is not reset, so NamesTried keeps counting across orders.
    given.clear ();
    nextNumber.clear ();
}

GS::UniString OrderFileNames::Claim (const GS::UniString& displayName, const char* extension)
{
    const GS::UniString base = FileBaseName (displayName);
    const GS::UniString suffix (extension);
    GS::UniString fileName = base + suffix;
    ++tried;
    // Example: after "A.pdf" is given, the next claim of "A" finds it taken, starts at 2 and gets
    // "A (2).pdf"; the claim after that resumes at 3 and gets "A (3).pdf".
    if (given.count (fileName) != 0) {
        // emplace keeps a number already stored, so 2 is only the start for the first clash of
        // this base name and extension.
        int& number = nextNumber.emplace (std::make_pair (base, suffix), 2).first->second;
        do {
            fileName = base + " (" + GS::UniString (std::to_string (number++).c_str ()) + ")" + suffix;
            ++tried;
        } while (given.count (fileName) != 0);
    }
    given.insert (fileName);
    return fileName;
}

GS::UniString ModelNameFromPath (const GS::UniString& path)
{
    // Example: "C:\dir\Proj.v2.pln" gives "Proj.v2.pln" after both cuts, parts "Proj", "v2",
    // "pln", and so "Projv2.ifc".
    const GS::UniString name = LastPart (LastPart (path, u'/'), u'\\');
    // The parts between dots, empty ones skipped; all but the last are kept, joined.
    std::vector<std::u16string> parts (1);
    for (const char16_t unit : name.ToUtf16 ()) {
        if (unit != u'.')
            parts.back () += unit;
        else if (!parts.back ().empty ())
            parts.emplace_back ();
    }
    if (parts.back ().empty ())
        parts.pop_back ();
    std::u16string joined;
    for (std::size_t i = 0; i + 1 < parts.size (); ++i)
        joined += parts[i];
    return (joined.empty () ? name : GS::UniString (joined)) + ".ifc";
}

}  // namespace velmora::services::RawExporterns
