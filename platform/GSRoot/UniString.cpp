#include "UniString.hpp"

#include <cstdio>
#include <vector>

#include "GSException.hpp"

namespace GS {

namespace {

constexpr char16_t Replacement = 0xFFFD;

void AppendUtf8 (std::u16string& out, const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        char32_t cp = 0;
        std::size_t extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back (lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F; extra = 1; minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F; extra = 2; minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07; extra = 3; minimum = 0x10000;
        } else {
            out.push_back (Replacement);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k <= extra; ++k) {
            if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        if (k <= extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Malformed: replace the lead byte and resynchronise on the next byte.
            out.push_back (Replacement);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back (static_cast<char16_t> (0xD800 + (cp >> 10)));
            out.push_back (static_cast<char16_t> (0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back (static_cast<char16_t> (cp));
        }
        i += extra + 1;
    }
}

void PutUtf8 (std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back (static_cast<char> (cp));
    } else if (cp < 0x800) {
        out.push_back (static_cast<char> (0xC0 | (cp >> 6)));
        out.push_back (static_cast<char> (0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back (static_cast<char> (0xE0 | (cp >> 12)));
        out.push_back (static_cast<char> (0x80 | ((cp >> 6) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | (cp & 0x3F)));
    } else {
        out.push_back (static_cast<char> (0xF0 | (cp >> 18)));
        out.push_back (static_cast<char> (0x80 | ((cp >> 12) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | ((cp >> 6) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | (cp & 0x3F)));
    }
}

}  // namespace

char16_t FoldCase (char16_t u)
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? static_cast<char16_t> (u + 32) : u;
    if ((u >= 0xC0 && u <= 0xDE && u != 0xD7))  // Latin-1 capitals (not the multiplication sign)
        return static_cast<char16_t> (u + 32);
    if (u >= 0x100 && u <= 0x17F) {  // Latin Extended-A: mostly capital/small pairs
        if (u == 0x130 || u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F)
            return u;
        const bool oddPairs = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddPairs)
            return (u % 2 == 1) ? static_cast<char16_t> (u + 1) : u;
        if (u == 0x178)
            return 0xFF;
        return (u % 2 == 0) ? static_cast<char16_t> (u + 1) : u;
    }
    if (u >= 0x391 && u <= 0x3AB && u != 0x3A2)  // Greek capitals
        return static_cast<char16_t> (u + 32);
    if (u >= 0x410 && u <= 0x42F)  // Cyrillic basic capitals
        return static_cast<char16_t> (u + 32);
    if (u >= 0x400 && u <= 0x40F)  // Cyrillic capitals with marks
        return static_cast<char16_t> (u + 80);
    return u;
}

namespace {
char16_t UpperCase (char16_t u)
{
    for (char16_t candidate : {static_cast<char16_t> (u - 32), static_cast<char16_t> (u - 1), static_cast<char16_t> (u - 80)}) {
        if (candidate != u && FoldCase (candidate) == u)
            return candidate;
    }
    if (u == 0xFF)
        return 0x178;
    return u;
}
}  // namespace

UniString::UniString (const char* text, GSCharCode)
{
    if (text != nullptr)
        AppendUtf8 (units, text, std::char_traits<char>::length (text));
}

UniString::UniString (const char* text, USize byteCount, GSCharCode)
{
    if (text != nullptr)
        AppendUtf8 (units, text, byteCount);
}

UniString::UniString (const std::string& utf8)
{
    AppendUtf8 (units, utf8.data (), utf8.size ());
}

UniString::UniString (const char16_t* text) : units (text != nullptr ? text : u"") {}

UniString::UniString (const std::u16string& utf16) : units (utf16) {}

std::string UniString::ToUtf8 () const
{
    std::string out;
    out.reserve (units.size ());
    for (std::size_t i = 0; i < units.size (); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size () && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t> (u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            PutUtf8 (out, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            PutUtf8 (out, Replacement);  // a lone surrogate has no UTF-8 form
        } else {
            PutUtf8 (out, u);
        }
    }
    return out;
}

UniString::CStr UniString::ToCStr (GSCharCode) const
{
    return CStr (ToUtf8 ());
}

UniString& UniString::Append (const UniString& other)
{
    units += other.units;
    return *this;
}

UniString& UniString::operator+= (char16_t unit)
{
    units.push_back (unit);
    return *this;
}

UniString UniString::GetSubstring (UIndex from, USize length) const
{
    if (from >= units.size ())
        return UniString ();
    return UniString (units.substr (from, length));
}

UniString UniString::GetSuffix (USize length) const
{
    if (length >= units.size ())
        return *this;
    return UniString (units.substr (units.size () - length));
}

UIndex UniString::FindFirst (const UniString& sub, UIndex from) const
{
    const auto pos = units.find (sub.units, from);
    return pos == std::u16string::npos ? MaxUIndex : static_cast<UIndex> (pos);
}

UIndex UniString::FindLast (const UniString& sub) const
{
    const auto pos = units.rfind (sub.units);
    return pos == std::u16string::npos ? MaxUIndex : static_cast<UIndex> (pos);
}

bool UniString::BeginsWith (const UniString& prefix) const
{
    return units.compare (0, prefix.units.size (), prefix.units) == 0;
}

bool UniString::EndsWith (const UniString& suffix) const
{
    return units.size () >= suffix.units.size () &&
           units.compare (units.size () - suffix.units.size (), suffix.units.size (), suffix.units) == 0;
}

USize UniString::ReplaceAll (const UniString& from, const UniString& to)
{
    if (from.IsEmpty ())
        return 0;
    USize count = 0;
    std::u16string result;
    std::size_t pos = 0;
    for (;;) {
        const auto hit = units.find (from.units, pos);
        if (hit == std::u16string::npos)
            break;
        result.append (units, pos, hit - pos);
        result += to.units;
        pos = hit + from.units.size ();
        ++count;
    }
    result.append (units, pos, std::u16string::npos);
    units.swap (result);
    return count;
}

void UniString::Trim ()
{
    auto isSpace = [] (char16_t u) { return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == 0xA0; };
    std::size_t begin = 0;
    while (begin < units.size () && isSpace (units[begin]))
        ++begin;
    std::size_t end = units.size ();
    while (end > begin && isSpace (units[end - 1]))
        --end;
    units = units.substr (begin, end - begin);
}

void UniString::SetToLowerCase ()
{
    for (auto& u : units)
        u = FoldCase (u);
}

void UniString::SetToUpperCase ()
{
    for (auto& u : units)
        u = UpperCase (u);
}

UniString UniString::ToLowerCase () const
{
    UniString copy (*this);
    copy.SetToLowerCase ();
    return copy;
}

UniString UniString::ToUpperCase () const
{
    UniString copy (*this);
    copy.SetToUpperCase ();
    return copy;
}

bool UniString::IsEqual (const UniString& other, CaseSensitivity cs) const
{
    return Compare (other, cs) == Equal;
}

UniString::CompareResult UniString::Compare (const UniString& other, CaseSensitivity cs) const
{
    const std::size_t n = std::min (units.size (), other.units.size ());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t a = units[i];
        char16_t b = other.units[i];
        if (cs == CaseInsensitive) {
            a = FoldCase (a);
            b = FoldCase (b);
        }
        if (a != b)
            return a < b ? Less : Greater;
    }
    if (units.size () == other.units.size ())
        return Equal;
    return units.size () < other.units.size () ? Less : Greater;
}

UniString UniString::VPrintf (const char* format, std::va_list args)
{
    std::va_list copy;
    va_copy (copy, args);
    const int needed = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    if (needed <= 0)
        return UniString ();
    std::vector<char> buffer (static_cast<std::size_t> (needed) + 1);
    std::vsnprintf (buffer.data (), buffer.size (), format, args);
    return UniString (std::string (buffer.data (), static_cast<std::size_t> (needed)));
}

UniString UniString::Printf (const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    UniString result = VPrintf (format, args);
    va_end (args);
    return result;
}

GS::UInt64 UniString::GenerateHashValue () const
{
    return std::hash<std::u16string> () (units);
}

UniString operator+ (const UniString& a, const UniString& b)
{
    UniString r (a);
    r.Append (b);
    return r;
}

UniString operator+ (const UniString& a, const char* b)
{
    return a + UniString (b);
}

UniString operator+ (const char* a, const UniString& b)
{
    return UniString (a) + b;
}

GSException::GSException (const char* m) : message (m != nullptr ? m : "") {}
GSException::GSException (const std::string& m) : message (m) {}
GSException::GSException (const UniString& m) : message (m.ToUtf8 ()) {}

}  // namespace GS
