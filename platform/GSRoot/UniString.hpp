// Host Unicode text: UTF-16 code units, converted losslessly to and from UTF-8.
#ifndef GS_UNISTRING_HPP
#define GS_UNISTRING_HPP

#include <cstdarg>
#include <functional>
#include <string>

#include "Definitions.hpp"

enum GSCharCode { CC_Default = 0, CC_UTF8 = 1, CC_UTF16 = 2, CC_Legacy = 3 };

namespace GS {

class UniString {
public:
    enum CompareResult { Less = -1, Equal = 0, Greater = 1 };

    // The 8-bit text of a string, alive as long as this object; what ToCStr returns.
    class CStr {
    public:
        explicit CStr (std::string t) : text (std::move (t)) {}
        const char* Get () const { return text.c_str (); }
        operator const char* () const { return text.c_str (); }
        USize GetLength () const { return static_cast<USize> (text.size ()); }
        const std::string& Text () const { return text; }

    private:
        std::string text;
    };

    UniString () = default;
    // 8-bit text is read as UTF-8 whatever the code (this host knows no legacy code pages);
    // invalid sequences become U+FFFD.
    UniString (const char* text, GSCharCode charCode = CC_Default);
    UniString (const char* text, USize byteCount, GSCharCode charCode);
    UniString (const std::string& utf8);
    UniString (const char16_t* text);
    UniString (const std::u16string& utf16);

    CStr ToCStr (GSCharCode charCode = CC_UTF8) const;
    std::string ToUtf8 () const;
    // The byte length of ToUtf8 (), and its bytes written from destination on (no NUL added;
    // answers the end), without building the string.
    std::size_t GetUtf8Length () const;
    char* WriteUtf8 (char* destination) const;
    const std::u16string& ToUtf16 () const { return units; }

    USize GetLength () const { return static_cast<USize> (units.size ()); }
    bool IsEmpty () const { return units.empty (); }
    void Clear () { units.clear (); }
    char16_t operator[] (UIndex index) const { return units[index]; }
    char16_t GetLast () const { return units.back (); }

    UniString& Append (const UniString& other);
    UniString& Append (const char* utf8) { return Append (UniString (utf8)); }
    UniString& operator+= (const UniString& other) { return Append (other); }
    UniString& operator+= (const char* utf8) { return Append (UniString (utf8)); }
    UniString& operator+= (char16_t unit);

    UniString GetSubstring (UIndex from, USize length) const;
    UniString GetPrefix (USize length) const { return GetSubstring (0, length); }
    UniString GetSuffix (USize length) const;
    UIndex FindFirst (const UniString& sub, UIndex from = 0) const;  // MaxUIndex when absent
    UIndex FindLast (const UniString& sub) const;
    bool Contains (const UniString& sub) const { return FindFirst (sub) != MaxUIndex; }
    bool BeginsWith (const UniString& prefix) const;
    bool EndsWith (const UniString& suffix) const;
    USize ReplaceAll (const UniString& from, const UniString& to);
    void Trim ();
    void SetToLowerCase ();
    void SetToUpperCase ();
    UniString ToLowerCase () const;
    UniString ToUpperCase () const;

    // Case-insensitive modes fold ASCII, Latin-1 Supplement, Latin Extended-A, Greek and
    // Cyrillic letters to lower case unit by unit; other characters compare by code unit.
    bool IsEqual (const UniString& other, CaseSensitivity cs = CaseSensitive) const;
    CompareResult Compare (const UniString& other, CaseSensitivity cs = CaseSensitive) const;
    // IsEqual (UniString (utf8, byteCount, CC_UTF8), cs), without building that string.
    bool IsEqualToUtf8 (const char* utf8, USize byteCount, CaseSensitivity cs = CaseSensitive) const;

    bool operator== (const UniString& other) const { return units == other.units; }
    bool operator!= (const UniString& other) const { return units != other.units; }
    bool operator<(const UniString& other) const { return units < other.units; }
    bool operator== (const char* utf8) const { return *this == UniString (utf8); }
    bool operator!= (const char* utf8) const { return !(*this == UniString (utf8)); }

    // printf-style formatting; %s arguments are UTF-8 texts.
    static UniString Printf (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
    static UniString VPrintf (const char* format, std::va_list args) __attribute__ ((format (printf, 1, 0)));

    GS::UInt64 GenerateHashValue () const;

private:
    std::u16string units;
};

UniString operator+ (const UniString& a, const UniString& b);
UniString operator+ (const UniString& a, const char* b);
UniString operator+ (const char* a, const UniString& b);

// Case folding of one UTF-16 unit, as used by the case-insensitive comparisons.
char16_t FoldCase (char16_t unit);

}  // namespace GS

template <>
struct std::hash<GS::UniString> {
    std::size_t operator() (const GS::UniString& s) const noexcept
    {
        return std::hash<std::u16string> () (s.ToUtf16 ());
    }
};

#endif
