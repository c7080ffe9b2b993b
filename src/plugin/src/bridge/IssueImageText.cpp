#include "bridge/IssueImageText.hpp"

#include <cctype>

#include "GSException.hpp"
#include "ext_Base64Routines.hpp"

namespace velmora {
namespace bridge {

namespace {

bool IsSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool StartsWithIgnoringCase (const std::string& text, std::size_t at, const char* word)
{
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (at + i >= text.size () ||
            std::tolower (static_cast<unsigned char> (text[at + i])) != static_cast<unsigned char> (word[i]))
            return false;
    }
    return true;
}

// A media type's name or sub-type: the token characters of a data address.
bool IsTokenCharacter (char c)
{
    return std::isalnum (static_cast<unsigned char> (c)) || std::string ("!#$&^_.+-").find (c) != std::string::npos;
}

// Where the base64 part starts: after "data:<type>/<subtype>;base64," when the text is a data
// address, else at the first character. npos for a data address of any other form.
std::size_t Base64Start (const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size () && IsSpace (text[at]))
        ++at;
    if (!StartsWithIgnoringCase (text, at, "data:"))
        return 0;
    at += 5;
    for (const char separator : {'/', ';'}) {
        const std::size_t begin = at;
        while (at < text.size () && IsTokenCharacter (text[at]))
            ++at;
        if (at == begin || at >= text.size () || text[at] != separator)
            return std::string::npos;
        ++at;
    }
    if (!StartsWithIgnoringCase (text, at, "base64,"))
        return std::string::npos;
    return at + 7;
}

int DigitValue (char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

}  // namespace

std::optional<std::string> ReadIssueImageText (const std::string& text)
{
    const std::size_t start = Base64Start (text);
    if (start == std::string::npos)
        return std::nullopt;
    std::string digits;
    digits.reserve (text.size () - start);
    for (std::size_t i = start; i < text.size (); ++i) {
        if (!IsSpace (text[i]))
            digits.push_back (text[i]);
    }
    // Whole groups of four, the fill included: a text cut short is not taken for a smaller image.
    if (digits.empty () || digits.size () % 4 != 0)
        return std::nullopt;
    std::size_t fill = 0;
    while (fill < digits.size () && digits[digits.size () - 1 - fill] == '=')
        ++fill;
    if (fill > 2)
        return std::nullopt;
    // The bits of the last digit that the fill leaves over must be zero: one image, one text.
    const int last = DigitValue (digits[digits.size () - 1 - fill]);
    if (last < 0 || (fill == 1 && (last & 0x3) != 0) || (fill == 2 && (last & 0xf) != 0))
        return std::nullopt;
    try {
        return Base64Routines::Decode64 (digits);
    } catch (const GS::GSException&) {
        return std::nullopt;
    }
}

}  // namespace bridge
}  // namespace velmora
