// The image text of "setIssueImage": any text is read or refused without a crash; what is read is
// the one base64 text of its bytes (written canonically it reads back to them, with or without
// the add-on's own data-address prefix).
#include "FuzzInput.hpp"
#include "bridge/IssueImageText.hpp"
#include "ext_Base64Routines.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes (data, size);
    const std::optional<std::string> bytes = velmora::bridge::ReadIssueImageText (text);
    if (!bytes)
        return 0;
    fuzz::Require (!bytes->empty (), "an image has bytes");
    const std::string canonical = Base64Routines::Encode64 (*bytes);
    fuzz::Require (velmora::bridge::ReadIssueImageText (canonical) == bytes, "the canonical text reads back");
    fuzz::Require (velmora::bridge::ReadIssueImageText ("data:image/png;base64, " + canonical) == bytes,
                   "the snapshot form reads back");
    std::string digits;
    for (const char c : text.substr (text.find (',') == std::string::npos ? 0 : text.find (',') + 1)) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            digits.push_back (c);
    }
    fuzz::Require (digits == canonical, "one image has one text: the accepted digits are the canonical ones");
    return 0;
}
