/*
 * Implements the UTF-16 string: text arrives as UTF-8 and is decoded into the units member, and
 * leaves as UTF-8. Output takes a length pass, then an encoding pass that must agree with it byte
 * for byte. Conversion in both directions consumes the leading ASCII run of what remains, in SSE2
 * blocks when available, then handles one non-ASCII sequence or unit, and repeats. Malformed UTF-8
 * and lone surrogates become U+FFFD. Case operations rest on FoldCase's small fixed mapping, while
 * searches and comparisons work on raw unit values.
 */
#include "UniString.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GSException.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GS {

namespace {

// Stands in for malformed UTF-8 input and for lone surrogates on output.
constexpr char16_t Replacement = 0xFFFD;

// One UTF-8 sequence: its code point and how many bytes it takes.
struct Sequence {
    char32_t codePoint;
    std::size_t length;
};

// Reads the sequence starting with the non-ASCII byte bytes[i]. A malformed sequence (bad lead or
// continuation byte, truncated, overlong, surrogate, above U+10FFFF) reads as U+FFFD taking only
// its lead byte, so that decoding resynchronises on the next byte.
inline Sequence DecodeSequence (const unsigned char* bytes, std::size_t size, std::size_t i)
{
    const unsigned char lead = bytes[i];
    char32_t cp = 0;
    std::size_t extra = 0;
    char32_t minimum = 0;
    // Lead patterns are 110xxxxx, 1110xxxx and 11110xxx for two, three and four bytes. Example: C3
    // A9 starts with cp = 3, then (3 << 6) | 0x29 gives U+00E9, which meets the minimum 0x80. A
    // stray continuation byte lands in the else branch.
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        extra = 1;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        extra = 2;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        extra = 3;
        minimum = 0x10000;
    } else {
        return {Replacement, 1};
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        // A truncated sequence (end of input) or a byte that is not 10xxxxxx rejects the whole
        // sequence.
        if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80)
            return {Replacement, 1};
        cp = (cp << 6) | (bytes[i + k] & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. Leads F5-F7 pass the
    // mask but exceed 0x10FFFF.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {Replacement, 1};
    return {cp, extra + 1};
}

// The UTF-16 units of a code point (one, or a surrogate pair); answers how many were written.
inline std::size_t ToUnits (char32_t cp, char16_t* out)
{
    if (cp < 0x10000) {
        out[0] = static_cast<char16_t> (cp);
        return 1;
    }
    // Example: U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D, and the
    // low unit is 0xDC00 + 0x200 = 0xDE00.
    cp -= 0x10000;
    out[0] = static_cast<char16_t> (0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t> (0xDC00 + (cp & 0x3FF));
    return 2;
}

inline bool IsHighSurrogate (char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

inline bool IsLowSurrogate (char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The bulk of the texts exchanged is ASCII: the three helpers below handle the leading ASCII run
// of their input in blocks and answer its length.

inline std::size_t WidenAsciiRun (const unsigned char* bytes, std::size_t size, char16_t* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128 ();
    // Any set sign bit in the mask means a byte of 0x80 or more, so the block is left to the
    // scalar loop below, which stops at the first such byte.
    while (i + 16 <= size) {
        const __m128i block = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + i));
        if (_mm_movemask_epi8 (block) != 0)
            break;
        // Interleaving with zero widens each byte into a 16-bit unit, eight units per store.
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), _mm_unpacklo_epi8 (block, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i + 8), _mm_unpackhi_epi8 (block, zero));
        i += 16;
    }
#endif
    while (i < size && bytes[i] < 0x80) {
        out[i] = bytes[i];
        ++i;
    }
    return i;
}

#if defined(__SSE2__)
inline bool EightAsciiUnits (const char16_t* units, __m128i& block)
{
    block = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (units));
    // A unit is ASCII when none of the bits 0xFF80 are set. The 16-bit equality sets two mask bits
    // per lane, so all eight lanes pass only when the mask is 0xFFFF.
    const __m128i high = _mm_and_si128 (block, _mm_set1_epi16 (static_cast<short> (0xFF80)));
    return _mm_movemask_epi8 (_mm_cmpeq_epi16 (high, _mm_setzero_si128 ())) == 0xFFFF;
}
#endif

inline std::size_t NarrowAsciiRun (const char16_t* units, std::size_t count, char* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i block;
    while (i + 8 <= count && EightAsciiUnits (units + i, block)) {
        // All eight units are below 0x80, so packing with saturation is exact; only the low eight
        // bytes are stored.
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + i), _mm_packus_epi16 (block, block));
        i += 8;
    }
#endif
    while (i < count && units[i] < 0x80) {
        out[i] = static_cast<char> (units[i]);
        ++i;
    }
    return i;
}

inline std::size_t AsciiRunLength (const char16_t* units, std::size_t count)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i block;
    while (i + 8 <= count && EightAsciiUnits (units + i, block))
        i += 8;
#endif
    while (i < count && units[i] < 0x80)
        ++i;
    return i;
}

// Decodes the bytes into out, which has room for size units (no byte gives more than one unit);
// answers the number of units written.
std::size_t DecodeUtf8 (const unsigned char* bytes, std::size_t size, char16_t* out)
{
    char16_t* next = out;
    std::size_t i = 0;
    for (;;) {
        // Alternates an ASCII run with one non-ASCII sequence until the input ends. No sequence
        // yields more units than bytes: only four-byte sequences give two units, and a rejected
        // lead byte gives one.
        const std::size_t run = WidenAsciiRun (bytes + i, size - i, next);
        i += run;
        next += run;
        if (i == size)
            break;
        const Sequence sequence = DecodeSequence (bytes, size, i);
        next += ToUnits (sequence.codePoint, next);
        i += sequence.length;
    }
    return static_cast<std::size_t> (next - out);
}

void AppendUtf8 (std::u16string& out, const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    // Decoded on the stack a piece at a time and appended: a long text (a whole JSON page) is
    // written into the string once, never zero-filled first. Room for the most units the bytes can
    // give is reserved at once; a piece never ends inside a sequence.
    constexpr std::size_t PieceBytes = 4096;
    constexpr std::size_t MaxSequenceTail = 3;
    // Reserving the byte count is enough because units never outnumber bytes; short texts skip the
    // reserve.
    if (size > PieceBytes)
        out.reserve (out.size () + size);
    // Room for one piece plus the continuation bytes that may extend it, at one unit per byte at
    // most.
    char16_t decoded[PieceBytes + MaxSequenceTail];
    std::size_t from = 0;
    while (from < size) {
        std::size_t to = std::min (size, from + PieceBytes);
        // Moves the piece end past up to three continuation bytes, so a valid sequence, which has
        // at most three, is never split between pieces.
        for (std::size_t tail = 0; tail < MaxSequenceTail && to < size && (bytes[to] & 0xC0) == 0x80; ++tail)
            ++to;
        out.append (decoded, DecodeUtf8 (bytes + from, to - from, decoded));
        from = to;
    }
}

// The UTF-8 length of the units as ToUtf8 writes them (a lone surrogate as U+FFFD).
std::size_t Utf8Length (const char16_t* units, std::size_t count)
{
    std::size_t length = 0;
    std::size_t i = 0;
    for (;;) {
        const std::size_t run = AsciiRunLength (units + i, count - i);
        i += run;
        length += run;
        if (i == count)
            break;
        const char16_t u = units[i];
        // ASCII was consumed by the run, so a unit below 0x800 takes 2 bytes. A valid surrogate
        // pair takes 4. Anything else takes 3, including a lone surrogate, whose U+FFFD also takes
        // 3. This must match EncodeUtf8, because ToUtf8 sizes its buffer from it.
        if (u < 0x800) {
            length += 2;
        } else if (IsHighSurrogate (u) && i + 1 < count && IsLowSurrogate (units[i + 1])) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
        ++i;
    }
    return length;
}

char* PutUtf8 (char* out, char32_t cp)
{
    // Example: U+00E9 is written as C3 A9, and U+1F600 as F0 9F 98 80.
    if (cp < 0x80) {
        *out++ = static_cast<char> (cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char> (0xC0 | (cp >> 6));
        *out++ = static_cast<char> (0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char> (0xE0 | (cp >> 12));
        *out++ = static_cast<char> (0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char> (0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char> (0xF0 | (cp >> 18));
        *out++ = static_cast<char> (0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char> (0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char> (0x80 | (cp & 0x3F));
    }
    return out;
}

char* EncodeUtf8 (const char16_t* units, std::size_t count, char* out)
{
    std::size_t i = 0;
    for (;;) {
        const std::size_t run = NarrowAsciiRun (units + i, count - i, out);
        i += run;
        out += run;
        if (i == count)
            break;
        const char16_t u = units[i];
        if (IsHighSurrogate (u) && i + 1 < count && IsLowSurrogate (units[i + 1])) {
            // Example: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
            const char32_t cp = 0x10000 + ((static_cast<char32_t> (u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            out = PutUtf8 (out, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out = PutUtf8 (out, Replacement);  // a lone surrogate has no UTF-8 form
        } else {
            out = PutUtf8 (out, u);
        }
        ++i;
    }
    return out;
}

}  // namespace

// Lower-cases only ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic capitals; every
// other unit is answered unchanged. The mapping never changes string length.
char16_t FoldCase (char16_t u)
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? static_cast<char16_t> (u + 32) : u;
    if ((u >= 0xC0 && u <= 0xDE && u != 0xD7))  // Latin-1 capitals (not the multiplication sign)
        return static_cast<char16_t> (u + 32);
    if (u >= 0x100 && u <= 0x17F) {  // Latin Extended-A: mostly capital/small pairs
        // These five units have no single-unit partner in this scheme and stay as they are.
        if (u == 0x130 || u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F)
            return u;
        // In these two ranges the capital has the odd code (0x141 becomes 0x142). Elsewhere in the
        // block the capital is even (0x100 becomes 0x101).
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
    // Maps 0x400-0x40F onto 0x450-0x45F.
    if (u >= 0x400 && u <= 0x40F)  // Cyrillic capitals with marks
        return static_cast<char16_t> (u + 80);
    return u;
}

namespace {
char16_t UpperCase (char16_t u)
{
    // Inverts FoldCase by trying its three offsets; the first candidate that differs from u and
    // folds back to it wins. Example: for 'a', 0x41 folds to 0x61, giving 'A'. Units FoldCase
    // never produces come back unchanged, and 0xFF has no offset partner, so it is special-cased.
    for (char16_t candidate :
         {static_cast<char16_t> (u - 32), static_cast<char16_t> (u - 1), static_cast<char16_t> (u - 80)}) {
        if (candidate != u && FoldCase (candidate) == u)
            return candidate;
    }
    if (u == 0xFF)
        return 0x178;
    return u;
}
}  // namespace

// The character code is ignored: the bytes are always read as UTF-8, and a null text gives an
// empty string.
UniString::UniString (const char* text, GSCharCode)
{
    if (text != nullptr)
        AppendUtf8 (units, text, std::char_traits<char>::length (text));
}

// Exactly byteCount bytes are decoded, so a zero byte inside becomes a U+0000 unit.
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
    // Sized once by GetUtf8Length, then encoded straight into the string's buffer.
    std::string out (GetUtf8Length (), '\0');
    if (!out.empty ())
        WriteUtf8 (&out[0]);
    return out;
}

std::size_t UniString::GetUtf8Length () const
{
    return Utf8Length (units.data (), units.size ());
}

// The destination needs GetUtf8Length bytes. No terminator is written, and the answer is the
// pointer past the last byte.
char* UniString::WriteUtf8 (char* destination) const
{
    return EncodeUtf8 (units.data (), units.size (), destination);
}

bool UniString::IsEqualToUtf8 (const char* utf8, USize byteCount, CaseSensitivity cs) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (utf8);
    // A null pointer counts as zero bytes, so it matches only an empty string.
    const std::size_t size = bytes != nullptr ? byteCount : 0;
    const std::size_t count = units.size ();
    // A byte decodes to at most one unit and a unit takes at most three bytes.
    if (size < count || size > 3 * count)
        return false;
    const auto same = [cs] (char16_t a, char16_t b) {
        // Case-insensitive matching folds both sides per unit with FoldCase, which keeps the unit
        // count, so positions still line up.
        return a == b || (cs == CaseInsensitive && FoldCase (a) == FoldCase (b));
    };
    std::size_t i = 0;
    std::size_t k = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            if (k == count || !same (bytes[i], units[k]))
                return false;
            ++i;
            ++k;
            continue;
        }
        const Sequence sequence = DecodeSequence (bytes, size, i);
        char16_t decoded[2];
        const std::size_t n = ToUnits (sequence.codePoint, decoded);
        for (std::size_t d = 0; d < n; ++d, ++k) {
            if (k == count || !same (decoded[d], units[k]))
                return false;
        }
        i += sequence.length;
    }
    // Every byte matched, and every unit must be used as well; a shorter decoding is not equal.
    return k == count;
}

UniString::CStr UniString::ToCStr (GSCharCode) const
{
    // The character code is ignored; the C string always holds UTF-8.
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
    // A start past the end gives an empty string; substr clips a length that runs past the end.
    if (from >= units.size ())
        return UniString ();
    return UniString (units.substr (from, length));
}

UniString UniString::GetSuffix (USize length) const
{
    // A length of at least the size answers the whole string.
    if (length >= units.size ())
        return *this;
    return UniString (units.substr (units.size () - length));
}

UIndex UniString::FindFirst (const UniString& sub, UIndex from) const
{
    // Answers MaxUIndex when there is no match, including when from lies past the end.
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
    // When the prefix is longer than the string, compare sees unequal lengths and fails. An empty
    // prefix always matches.
    return units.compare (0, prefix.units.size (), prefix.units) == 0;
}

bool UniString::EndsWith (const UniString& suffix) const
{
    return units.size () >= suffix.units.size () &&
           units.compare (units.size () - suffix.units.size (), suffix.units.size (), suffix.units) == 0;
}

USize UniString::ReplaceAll (const UniString& from, const UniString& to)
{
    // An empty pattern would match at every position without advancing, so nothing is replaced.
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
        // The search resumes after the match, so matches never overlap and replaced text is never
        // rescanned. Example: "aaa" with "aa" replaced by "b" gives "ba" and answers 1.
        pos = hit + from.units.size ();
        ++count;
    }
    result.append (units, pos, std::u16string::npos);
    units.swap (result);
    return count;
}

void UniString::Trim ()
{
    // Space, tab, CR, LF and the no-break space 0xA0.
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

// Ordinal comparison by unit value, optionally after FoldCase, with no locale rules. When one
// string is a prefix of the other, the shorter is Less: "ab" is Less than "abc".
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
    // The first call only measures, on a copy, because vsnprintf consumes its va_list. A result of
    // zero or less covers both empty output and a format error.
    const int needed = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    if (needed <= 0)
        return UniString ();
    std::vector<char> buffer (static_cast<std::size_t> (needed) + 1);
    std::vsnprintf (buffer.data (), buffer.size (), format, args);
    // The formatted bytes are decoded as UTF-8, like every other 8-bit input.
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
    // Hashes the units case-sensitively, so strings equal only under CaseInsensitive may hash
    // differently.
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

// A null message is stored as empty text.
GSException::GSException (const char* m) : message (m != nullptr ? m : "") {}
GSException::GSException (const std::string& m) : message (m) {}
// Stored as UTF-8, which GetMessage and what answer.
GSException::GSException (const UniString& m) : message (m.ToUtf8 ()) {}

}  // namespace GS
