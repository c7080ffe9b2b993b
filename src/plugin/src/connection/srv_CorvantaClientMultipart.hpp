// The "multipart/form-data" bodies of the uploads: one fixed boundary, parts laid out byte for
// byte as the service expects them, lines ending in CRLF.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SRV_CORVANTACLIENTMULTIPART_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SRV_CORVANTACLIENTMULTIPART_HPP

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "UniString.hpp"

namespace velmora {
namespace services {
namespace multipart {

// The boundary of every upload: 29 dashes and the digits.
extern const char* const kBoundary;

struct Body {
    std::string bytes;
    std::string contentType;  // "multipart/form-data; boundary=" + the boundary used
};

// kBoundary, unless one of the contents holds it: a part's content must never hold its body's
// delimiter (the service would end the part there and lose or misread the rest), so such a body
// gets kBoundary followed by a random suffix that none of the contents holds.
std::string ChooseBoundary (std::initializer_list<std::string_view> contents);

// The bytes of a host memory handle (empty for a null handle); valid while the handle is.
std::string_view HandleBytes (char** handle);

// A caller's text as the inside of a quoted header parameter (name="..."): UTF-8, with "\" and
// '"' escaped by a backslash and CR, LF and NUL removed, so the text cannot end the parameter,
// the header line or the part.
std::string QuotedParameter (const GS::UniString& text);
// A caller's text as a header value: UTF-8 with CR, LF and NUL removed.
std::string HeaderValue (const GS::UniString& text);

// The JSON part "viewpointInput", then the PNG part "viewpoint.png" when an image is given.
Body ViewpointBody (const std::string& viewpointJson, std::optional<std::string_view> image);
// One part named name (no file name) of the given type; the body begins with an empty line.
Body AttachmentBody (const GS::UniString& name, const GS::UniString& contentType, std::string_view data);
// The JSON part "disciplines_definition" when given, then the IFC file part.
Body ModelBody (const std::optional<std::string>& disciplinesJson, const GS::UniString& fileName,
                std::string_view file);
// The JSON part "sheetInformation" when given, then the PDF file part.
Body SheetBody (const std::optional<std::string>& sheetJson, const GS::UniString& fileName, std::string_view file);

}  // namespace multipart
}  // namespace services
}  // namespace velmora

#endif
