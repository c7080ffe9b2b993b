#include "Guid.hpp"

#include <cstdio>
#include <random>
#include <string>

namespace GS {

const Guid NULLGuid;

namespace {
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
    if (s.size () == 38 && s.front () == '{' && s.back () == '}')
        s = s.substr (1, 36);
    if (s.size () != 36)
        return;
    std::array<UInt8, 16> parsed {};
    std::size_t out = 0;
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
        const unsigned int r = device ();
        for (std::size_t k = 0; k < 4; ++k)
            g.bytes[i + k] = static_cast<UInt8> (r >> (8 * k));
    }
    g.bytes[6] = static_cast<UInt8> ((g.bytes[6] & 0x0F) | 0x40);
    g.bytes[8] = static_cast<UInt8> ((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

UniString Guid::ToUniString () const
{
    char buffer[37];
    std::snprintf (buffer, sizeof buffer, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                   bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                   bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return UniString (buffer);
}

bool Guid::IsNull () const
{
    for (UInt8 b : bytes)
        if (b != 0)
            return false;
    return true;
}

}  // namespace GS
