// The image that a create page hands over as text: base64, optionally written as a data address
// ("data:<type>;base64,") and with white space anywhere in the base64 part.
#ifndef VELMORA_BRIDGE_ISSUEIMAGETEXT_HPP
#define VELMORA_BRIDGE_ISSUEIMAGETEXT_HPP

#include <optional>
#include <string>

namespace velmora {
namespace bridge {

// The image's bytes, exactly as encoded; none for text that is not one image in base64: a
// character outside the alphabet, a fill that is missing, too long or not at the end, bits that
// the fill leaves over set, a data address of another form, or no bytes at all.
std::optional<std::string> ReadIssueImageText (const std::string& text);

}  // namespace bridge
}  // namespace velmora

#endif
