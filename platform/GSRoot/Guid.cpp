/*
 * Parses, generates and formats the 16 GUID bytes. Parsing fills a scratch array and commits it
 * only when the whole text is valid, so any failure leaves the null GUID. Generate fills the bytes
 * from std::random_device and then stamps the version and variant bits.
 */
#include "Guid.hpp"

#include <random>
#include <string>

namespace GS {

const Guid NULLGuid;

namespace {
// Answers the digit's value, or -1 for any character that is not a hex digit.
int HexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

Guid::Guid (const char* text)
{
    if (text == nullptr)
        return;
    std::string s (text);
    // A braced form is 38 characters; once the braces are stripped it must be exactly 36, dashes
    // included.
    if (s.size () == 38 && s.front () == '{' && s.back () == '}')
        s = s.substr (1, 36);
    if (s.size () != 36)
        return;
    std::array<UInt8, 16> parsed {};
    std::size_t out = 0;
    // Dashes must sit at 8, 13, 18 and 23, and the other 32 characters are read in pairs, giving
    // exactly 16 bytes. The last pair starts at 34, so s[i + 1] stays in range.
    for (std::size_t i = 0; i < s.size ();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-')
                return;
            ++i;
            continue;
        }
        const int hi = HexValue (s[i]);
        const int lo = HexValue (s[i + 1]);
        if (hi < 0 || lo < 0)
            return;
        parsed[out++] = static_cast<UInt8> (hi * 16 + lo);
        i += 2;
    }
    bytes = parsed;
}

Guid::Guid (const UniString& text) : Guid (text.ToCStr ().Get ()) {}

Guid Guid::Generate ()
{
    // std::random_device reads the kernel's random source on this platform.
    static thread_local std::random_device device;
    Guid g;
    for (std::size_t i = 0; i < 16; i += 4) {
        // Each draw supplies four bytes, low byte first, so four draws fill the GUID.
        const unsigned int r = device ();
        for (std::size_t k = 0; k < 4; ++k)
            g.bytes[i + k] = static_cast<UInt8> (r >> (8 * k));
    }
    // The high nibble of byte 6 becomes 4 (version); the top two bits of byte 8 become binary 10
    // (variant).
    g.bytes[6] = static_cast<UInt8> ((g.bytes[6] & 0x0F) | 0x40);
    g.bytes[8] = static_cast<UInt8> ((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

UniString Guid::ToUniString () const
{
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case hexadecimal digits; written directly, as
    // element lists turn thousands of GUIDs into text.
    static const char hex[] = "0123456789ABCDEF";
    char16_t text[37];
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size (); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits: 32 digits, 4 dashes
        // and the terminator fill all 37 units.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = u'-';
        text[at++] = static_cast<char16_t> (hex[bytes[i] >> 4]);
        text[at++] = static_cast<char16_t> (hex[bytes[i] & 0x0F]);
    }
    text[at] = 0;
    return UniString (text);
}

bool Guid::IsNull () const
{
    for (UInt8 b : bytes)
        if (b != 0)
            return false;
    return true;
}

}  // namespace GS
