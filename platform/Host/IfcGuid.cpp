/*
 * Converts 16 GUID bytes to and from their 22-digit base-64 text, for both char and char16_t text.
 * Compression reads the bytes as one 128-bit number and takes six bits per digit, working from the
 * end. Expansion looks each unit up in a compile-time table built from the same digit string and
 * rebuilds the number.
 */
#include "IfcGuid.hpp"

#include <cstring>
#include <type_traits>

namespace Host {

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// Maps every ASCII code to its digit value, or to -1 for codes outside the 64 digits, so a lookup
// needs no search.
struct DigitTable {
    signed char values[128];

    constexpr DigitTable () : values {}
    {
        for (signed char& v : values)
            v = -1;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char> (Digits[i])] = static_cast<signed char> (i);
    }
};
constexpr DigitTable DigitValues;

// The digit's value, or -1; any unit beyond ASCII is no digit (it must not wrap onto one).
template <typename Unit>
int DigitValue (Unit unit)
{
    // Going through the unsigned type turns a negative char such as -23 into 233, which is then
    // refused instead of indexing below the table.
    const auto code = static_cast<std::make_unsigned_t<Unit>> (unit);
    return code < 128 ? DigitValues.values[code] : -1;
}

UInt128 Number (const std::array<std::uint8_t, 16>& bytes)
{
    UInt128 number = 0;
    for (std::uint8_t b : bytes)
        number = (number << 8) | b;
    return number;
}

// The digits of the 128-bit number, least significant first from the end.
template <typename Unit>
void WriteDigits (UInt128 number, Unit* text)
{
    // Twenty-two digits hold 132 bits, so text[0] gets only the top 2 of the 128 bits and stays
    // within 0 to 3.
    for (int i = static_cast<int> (IfcGuidLength) - 1; i >= 0; --i) {
        text[i] = static_cast<Unit> (Digits[static_cast<int> (number & 63u)]);
        number >>= 6;
    }
}

template <typename Text>
bool Expand (const Text& text, std::array<std::uint8_t, 16>* bytes)
{
    if (bytes == nullptr || text.size () != IfcGuidLength)
        return false;
    UInt128 number = 0;
    for (std::size_t i = 0; i < IfcGuidLength; ++i) {
        const int value = DigitValue (text[i]);
        // A first digit above 3 would set bits beyond 128 that the shifts drop, so two different
        // texts would expand to the same bytes.
        if (value < 0 || (i == 0 && value > 3))
            return false;
        number = (number << 6) | static_cast<unsigned> (value);
    }
    // Most significant byte first.
    const std::uint64_t halves[2] = {__builtin_bswap64 (static_cast<std::uint64_t> (number >> 64)),
                                     __builtin_bswap64 (static_cast<std::uint64_t> (number))};
    std::memcpy (bytes->data (), halves, sizeof halves);
    return true;
}

}  // namespace

std::string CompressIfcGuid (const std::array<std::uint8_t, 16>& bytes)
{
    std::string text (IfcGuidLength, '0');
    WriteDigits (Number (bytes), text.data ());
    return text;
}

void CompressIfcGuid (const std::array<std::uint8_t, 16>& bytes, char16_t (&text)[IfcGuidLength + 1])
{
    WriteDigits (Number (bytes), text);
    text[IfcGuidLength] = 0;
}

bool ExpandIfcGuid (const std::string& text, std::array<std::uint8_t, 16>* bytes)
{
    return Expand (text, bytes);
}

bool ExpandIfcGuid (const std::u16string& text, std::array<std::uint8_t, 16>* bytes)
{
    return Expand (text, bytes);
}

}  // namespace Host
