// The 22-character IFC text form of a 128-bit GUID: the GUID's bytes, in the order of its text
// form, read as one number and written in base 64 with the digits 0-9, A-Z, a-z, _ and $, most
// significant first (the first character holds only two bits, so it is 0 to 3).
#ifndef HOST_IFCGUID_HPP
#define HOST_IFCGUID_HPP

#include <array>
#include <cstdint>
#include <string>

namespace Host {

std::string CompressIfcGuid (const std::array<std::uint8_t, 16>& bytes);
// False for text that is not 22 such digits or whose first digit is above 3.
bool ExpandIfcGuid (const std::string& text, std::array<std::uint8_t, 16>* bytes);

}  // namespace Host

#endif
