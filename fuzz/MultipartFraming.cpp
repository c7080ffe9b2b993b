// The upload bodies' framing, as a property: whatever bytes a part's name, file name, type and
// contents hold, the body splits at its boundary into exactly the parts written, each with its
// header lines and its contents unchanged, and the name parameters read back (unquoted) as the
// caller's texts less CR, LF and NUL.
#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.hpp"
#include "connection/srv_CorvantaClientMultipart.hpp"

namespace multipart = velmora::services::multipart;

namespace {

struct Part {
    std::vector<std::string> headers;
    std::string contents;
};

// The parts of body as a receiver splits them at the delimiter lines; none when the framing is
// broken (no opening delimiter, a part without a header end, bytes after the close).
std::optional<std::vector<Part>> Split (const std::string& body, const std::string& boundary)
{
    const std::string delimiter = "--" + boundary;
    std::size_t at = body.compare (0, 2, "\r\n") == 0 ? 2 : 0;
    if (body.compare (at, delimiter.size () + 2, delimiter + "\r\n") != 0) {
        return std::nullopt;
    }
    at += delimiter.size () + 2;
    const std::string next = "\r\n" + delimiter;
    std::vector<Part> parts;
    for (;;) {
        const std::size_t end = body.find (next, at);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        const std::string text = body.substr (at, end - at);
        const std::size_t headerEnd = text.find ("\r\n\r\n");
        if (headerEnd == std::string::npos) {
            return std::nullopt;
        }
        Part part;
        for (std::size_t line = 0; line <= headerEnd;) {
            const std::size_t lineEnd = text.find ("\r\n", line);
            part.headers.push_back (text.substr (line, lineEnd - line));
            line = lineEnd + 2;
        }
        part.contents = text.substr (headerEnd + 4);
        parts.push_back (part);
        at = end + next.size ();
        if (body.compare (at, 4, "--\r\n") == 0) {
            return at + 4 == body.size () ? std::optional<std::vector<Part>> (parts) : std::nullopt;
        }
        if (body.compare (at, 2, "\r\n") != 0) {
            return std::nullopt;
        }
        at += 2;
    }
}

std::string Boundary (const multipart::Body& body)
{
    const std::string prefix = "multipart/form-data; boundary=";
    fuzz::Require (body.contentType.compare (0, prefix.size (), prefix) == 0, "the type names the boundary");
    return body.contentType.substr (prefix.size ());
}

// The caller's text as the body must carry it: its UTF-8 less CR, LF and NUL.
std::string Expected (const GS::UniString& text)
{
    std::string out;
    for (const char c : text.ToUtf8 ()) {
        if (c != '\r' && c != '\n' && c != '\0') {
            out += c;
        }
    }
    return out;
}

// The value of the quoted parameter name="..." in a header line, unescaped; none when the line
// does not hold it or the quoting is broken.
std::optional<std::string> Parameter (const std::string& line, const std::string& name, std::size_t& from)
{
    const std::string opening = name + "=\"";
    const std::size_t start = line.find (opening, from);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    std::string value;
    for (std::size_t i = start + opening.size (); i < line.size (); ++i) {
        if (line[i] == '\\' && i + 1 < line.size ()) {
            value += line[++i];
        } else if (line[i] == '"') {
            from = i + 1;
            return value;
        } else {
            value += line[i];
        }
    }
    return std::nullopt;
}

void CheckFilePart (const Part& part, const GS::UniString& fileName, const std::string& type, const std::string& file)
{
    fuzz::Require (part.headers.size () == 2 && part.headers[0] == "Content-Type: " + type,
                   "a file part has its type line and one disposition line");
    const std::string& disposition = part.headers[1];
    std::size_t from = 0;
    const auto name = Parameter (disposition, "name", from);
    const auto file_name = Parameter (disposition, "filename", from);
    fuzz::Require (name.has_value () && file_name.has_value () && from == disposition.size (),
                   "the disposition ends with its two quoted parameters");
    fuzz::Require (*name == Expected (fileName) && *file_name == Expected (fileName),
                   "the file name reads back unquoted");
    fuzz::Require (part.contents == file, "the file arrives unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input (data, size);
    const int kind = input.ConsumeIntegralInRange<int> (0, 2);
    const GS::UniString name (input.ConsumeRandomLengthString (64));
    const GS::UniString type (input.ConsumeRandomLengthString (64));
    const bool withJson = input.ConsumeBool ();
    const std::string json = input.ConsumeRandomLengthString (256);
    const std::string contents = input.ConsumeRemainingBytesAsString ();

    if (kind == 0) {
        const multipart::Body body = multipart::AttachmentBody (name, type, contents);
        const auto parts = Split (body.bytes, Boundary (body));
        fuzz::Require (parts.has_value () && parts->size () == 1, "an attachment body is one part");
        const Part& part = parts->front ();
        fuzz::Require (part.headers.size () == 2 && part.headers[1] == "Content-Type: " + Expected (type),
                       "the attachment has its disposition and its type line");
        std::size_t from = 0;
        const auto read = Parameter (part.headers[0], "name", from);
        fuzz::Require (read.has_value () && *read == Expected (name) && from == part.headers[0].size (),
                       "the attachment's name reads back unquoted and ends the line");
        fuzz::Require (part.contents == contents, "the attachment arrives unchanged");
        return 0;
    }
    const std::optional<std::string> jsonPart = withJson ? std::optional<std::string> (json) : std::nullopt;
    const multipart::Body body =
        kind == 1 ? multipart::ModelBody (jsonPart, name, contents) : multipart::SheetBody (jsonPart, name, contents);
    const auto parts = Split (body.bytes, Boundary (body));
    fuzz::Require (parts.has_value () && parts->size () == (withJson ? 2u : 1u), "a file body has its parts");
    if (withJson) {
        fuzz::Require (parts->front ().contents == json, "the JSON part arrives unchanged");
    }
    CheckFilePart (parts->back (), name, kind == 1 ? "application/ifc" : "application/pdf", contents);
    return 0;
}
