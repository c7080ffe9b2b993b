/*
 * Builds the multipart/form-data request bodies for viewpoint, attachment, model and sheet
 * uploads. Each builder picks a boundary from the contents it will carry, then drives a Writer
 * that appends delimiter lines, CRLF-ended part headers and raw data into one string. It finally
 * closes the body and returns the bytes with the matching content type. Caller text for part names
 * and header values goes through QuotedParameter or HeaderValue before it reaches a header line.
 */
#include "connection/srv_CorvantaClientMultipart.hpp"

#include <random>

#include "BM.hpp"

namespace velmora {
namespace services {
namespace multipart {

const char* const kBoundary = "-----------------------------28947758029299";

namespace {

constexpr const char* kCrLf = "\r\n";

// Builds one body in memory. Close moves the bytes out, so a Writer serves a single body and is
// not used again after Close.
class Writer {
public:
    explicit Writer (const std::string& boundary, std::size_t expectedSize)
        : delimiter ("--" + boundary), contentType ("multipart/form-data; boundary=" + boundary)
    {
        // The extra 512 bytes leave room for the delimiters and part headers beyond the content
        // sizes.
        bytes.reserve (expectedSize + 512);
    }

    Writer& Text (const std::string& text)
    {
        bytes += text;
        return *this;
    }
    // Line always ends with CRLF, while Text and Data add none, so the caller decides where line
    // ends fall around content.
    Writer& Line (const std::string& text)
    {
        bytes += text;
        bytes += kCrLf;
        return *this;
    }
    Writer& Delimiter () { return Line (delimiter); }
    Writer& Data (std::string_view data)
    {
        bytes.append (data.data (), data.size ());
        return *this;
    }
    // CRLF, the delimiter and "--", CRLF.
    Body Close ()
    {
        bytes += kCrLf;
        bytes += delimiter;
        bytes += "--";
        bytes += kCrLf;
        return Body {std::move (bytes), contentType};
    }

private:
    std::string delimiter;
    std::string contentType;
    std::string bytes;
};

// Model and sheet bodies: optional JSON part, then the file named fileName, type line first.
Body FileUploadBody (const char* jsonPartName, const std::optional<std::string>& json, const char* fileType,
                     const GS::UniString& fileName, std::string_view file)
{
    const std::string name = QuotedParameter (fileName);
    const std::string_view jsonText = json.has_value () ? std::string_view (*json) : std::string_view ();
    // The boundary is chosen against both the JSON and the file, so neither can contain the
    // delimiter.
    Writer body (ChooseBoundary ({jsonText, file}), file.size () + jsonText.size ());
    if (json.has_value ()) {
        body.Delimiter ()
            .Line ("Content-Type: application/json")
            .Line (std::string ("Content-Disposition: form-data; name=\"") + jsonPartName + "\"")
            .Line ("")
            .Line (*json);
    }
    // The file name is used as both name and filename, quoted the same way in each.
    return body.Delimiter ()
        .Line (std::string ("Content-Type: ") + fileType)
        .Line ("Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name + "\"")
        .Line ("")
        .Data (file)
        .Close ();
}

// std::string_view::find is a plain byte search, so binary image or file data is checked as well.
bool AnyHolds (std::initializer_list<std::string_view> contents, const std::string& boundary)
{
    for (const std::string_view content : contents) {
        if (content.find (boundary) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ChooseBoundary (std::initializer_list<std::string_view> contents)
{
    std::string boundary = kBoundary;
    if (!AnyHolds (contents, boundary)) {
        return boundary;
    }
    // The random path runs only when some content holds the fixed boundary.
    static const char kHex[] = "0123456789abcdef";
    std::random_device entropy;
    std::mt19937_64 random (entropy ());
    // Each try appends "-" and 24 hex digits to kBoundary and repeats until no content holds the
    // result.
    do {
        boundary = std::string (kBoundary) + "-";
        for (int i = 0; i < 24; ++i) {
            boundary += kHex[random () % 16];
        }
    } while (AnyHolds (contents, boundary));
    return boundary;
}

std::string_view HandleBytes (char** handle)
{
    if (handle == nullptr || *handle == nullptr) {
        return {};
    }
    return std::string_view (*handle, static_cast<std::size_t> (BMGetHandleSize (handle)));
}

std::string QuotedParameter (const GS::UniString& text)
{
    const std::string utf8 = text.ToUtf8 ();
    std::string quoted;
    quoted.reserve (utf8.size ());
    for (const char c : utf8) {
        // Works on UTF-8 bytes. These ASCII bytes never occur inside a multi-byte sequence, so
        // other characters pass unchanged. For example, a"b\c becomes a\"b\\c.
        if (c == '\r' || c == '\n' || c == '\0') {
            continue;
        }
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted;
}

std::string HeaderValue (const GS::UniString& text)
{
    const std::string utf8 = text.ToUtf8 ();
    std::string value;
    value.reserve (utf8.size ());
    for (const char c : utf8) {
        if (c != '\r' && c != '\n' && c != '\0') {
            value += c;
        }
    }
    return value;
}

Body ViewpointBody (const std::string& viewpointJson, std::optional<std::string_view> image)
{
    const std::string_view imageBytes = image.value_or (std::string_view ());
    Writer body (ChooseBoundary ({viewpointJson, imageBytes}), viewpointJson.size () + imageBytes.size ());
    body.Delimiter ()
        .Line ("Content-Type: application/json")
        .Line ("Content-Disposition: form-data; name=\"viewpointInput\"")
        .Line ("")
        .Text (viewpointJson);
    // Without an image, Close's CRLF ends the JSON. With an image, Line("") ends it before the
    // next delimiter.
    if (image.has_value ()) {
        body.Line ("")
            .Delimiter ()
            .Line ("Content-Disposition: form-data; name=\"viewpoint.png\"; filename=\"viewpoint.png\"")
            .Line ("Content-Type: image/png")
            .Line ("")
            .Data (*image);
    }
    return body.Close ();
}

Body AttachmentBody (const GS::UniString& name, const GS::UniString& contentType, std::string_view data)
{
    Writer body (ChooseBoundary ({data}), data.size ());
    return body.Line ("")
        .Delimiter ()
        .Line ("Content-Disposition: form-data; name=\"" + QuotedParameter (name) + "\"")
        .Line ("Content-Type: " + HeaderValue (contentType))
        .Line ("")
        .Data (data)
        .Close ();
}

Body ModelBody (const std::optional<std::string>& disciplinesJson, const GS::UniString& fileName, std::string_view file)
{
    return FileUploadBody ("disciplines_definition", disciplinesJson, "application/ifc", fileName, file);
}

Body SheetBody (const std::optional<std::string>& sheetJson, const GS::UniString& fileName, std::string_view file)
{
    return FileUploadBody ("sheetInformation", sheetJson, "application/pdf", fileName, file);
}

}  // namespace multipart
}  // namespace services
}  // namespace velmora
