// Base64 decoding of the images pages send: any text decodes or is refused with the documented
// exception, and what decodes encodes back to a text that decodes to the same bytes.
#include "FuzzInput.hpp"
#include "GSException.hpp"
#include "ext_Base64Routines.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes (data, size);
    std::string bytes;
    try {
        bytes = Base64Routines::Decode64 (text);
    } catch (const GS::IllegalArgumentException&) {
        return 0;
    }
    fuzz::Require (Base64Routines::Decode64 (Base64Routines::Encode64 (bytes)) == bytes,
                   "decoded bytes encode to a text that decodes to them");
    fuzz::Require (Base64Routines::Decode64 (Base64Routines::Encode64 (text)) == text, "any bytes survive encoding");
    return 0;
}
