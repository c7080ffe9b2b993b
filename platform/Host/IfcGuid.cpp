#include "IfcGuid.hpp"

namespace Host {

namespace {

__extension__ typedef unsigned __int128 UInt128;

const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

int DigitValue (char c)
{
    static const auto values = [] {
        std::array<signed char, 256> table {};
        table.fill (-1);
        for (int i = 0; i < 64; ++i)
            table[static_cast<unsigned char> (Digits[i])] = static_cast<signed char> (i);
        return table;
    }();
    return values[static_cast<unsigned char> (c)];
}

}  // namespace

std::string CompressIfcGuid (const std::array<std::uint8_t, 16>& bytes)
{
    // The digits of the 128-bit number, least significant first from the end.
    UInt128 number = 0;
    for (std::uint8_t b : bytes)
        number = (number << 8) | b;
    std::string text (22, '0');
    for (int i = 21; i >= 0; --i) {
        text[static_cast<std::size_t> (i)] = Digits[static_cast<int> (number & 63u)];
        number >>= 6;
    }
    return text;
}

bool ExpandIfcGuid (const std::string& text, std::array<std::uint8_t, 16>* bytes)
{
    if (bytes == nullptr || text.size () != 22)
        return false;
    UInt128 number = 0;
    for (std::size_t i = 0; i < text.size (); ++i) {
        const int value = DigitValue (text[i]);
        if (value < 0 || (i == 0 && value > 3))
            return false;
        number = (number << 6) | static_cast<unsigned> (value);
    }
    for (int i = 15; i >= 0; --i) {
        (*bytes)[static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (number & 0xFFu);
        number >>= 8;
    }
    return true;
}

}  // namespace Host
