// The 22-character IFC text form of a 128-bit GUID: the GUID's bytes, in the order of its text
// form, read as one number and written in base 64 with the digits 0-9, A-Z, a-z, _ and $, most
// significant first (the first character holds only two bits, so it is 0 to 3).
#ifndef HOST_IFCGUID_HPP
#define HOST_IFCGUID_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Host {

constexpr std::size_t IfcGuidLength = 22;

std::string CompressIfcGuid (const std::array<std::uint8_t, 16>& bytes);
// The same digits as UTF-16 units into text[0..21], with a terminating 0 at text[22].
void CompressIfcGuid (const std::array<std::uint8_t, 16>& bytes, char16_t (&text)[IfcGuidLength + 1]);
// False for text that is not 22 such digits or whose first digit is above 3.
bool ExpandIfcGuid (const std::string& text, std::array<std::uint8_t, 16>* bytes);
bool ExpandIfcGuid (const std::u16string& text, std::array<std::uint8_t, 16>* bytes);

}  // namespace Host

#endif
