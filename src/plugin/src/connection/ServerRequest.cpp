/*
 * Turns the sign-in listener's request target into path, segments and query arguments, and stores
 * a request's body. The query, cut off at the first "?", is split with Split and read by
 * extractParameters, which decodes values with Decode; the rest of the target loses one leading
 * "/" and is split on "/".
 */
#include "connection/ServerRequest.hpp"

#include <cstdio>

namespace velmora {
namespace riVuzode {

namespace {

// Splits on every separator, keeping empty pieces: "x&" gives "x" and "", "" gives "".
std::vector<std::string> Split (const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find (separator, start);
        if (end == std::string::npos) {
            pieces.push_back (text.substr (start));
            return pieces;
        }
        pieces.push_back (text.substr (start, end - start));
        start = end + 1;
    }
}

}  // namespace

void RoutedHttpRequest::SetBody (void* data, unsigned long length)
{
    // A null pointer gives an empty body, whatever length says.
    if (data == nullptr) {
        body.clear ();
        return;
    }
    body.assign (static_cast<const char*> (data), length);
}

ParsedTarget parseUrlArgumentDefinition (const std::string& target)
{
    ParsedTarget parsed;
    std::string url = target;
    const std::size_t question = url.find ('?');
    if (question != std::string::npos) {
        std::vector<std::string> pieces;
        // For "/cb?code=a%20b&x?y" the pieces are "code=a%20b", "x" and "y", giving code "a b", x
        // "1" and y "1", path "cb" and segments ["cb"].
        for (const std::string& piece : Split (url.substr (question + 1), '&')) {
            for (const std::string& part : Split (piece, '?')) {
                pieces.push_back (part);
            }
        }
        parsed.arguments = extractParameters (pieces);
        url.erase (question);
    }
    // A target of "/" gives path "" and one empty segment, as Split keeps empty pieces.
    if (!url.empty () && url[0] == '/') {
        url.erase (0, 1);
    }
    parsed.path = url;
    parsed.segments = Split (url, '/');
    return parsed;
}

std::map<std::string, std::string> extractParameters (const std::vector<std::string>& pieces)
{
    std::map<std::string, std::string> arguments;
    for (const std::string& piece : pieces) {
        const std::size_t equals = piece.find ('=');
        if (equals != std::string::npos) {
            arguments.emplace (piece.substr (0, equals), Decode (piece.substr (equals + 1)));
        } else if (!piece.empty () && piece[0] == '!') {
            arguments.emplace (piece.substr (1), "0");
        } else {
            // An empty piece, as from a trailing "&", gives the key "" with "1".
            arguments.emplace (piece, "1");
        }
    }
    return arguments;
}

std::string Decode (const std::string& text)
{
    std::string decoded;
    decoded.reserve (text.size ());
    for (std::size_t i = 0; i < text.size (); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Near the end fewer than two characters are taken: "%4" gives the byte 4, and a lone
        // trailing "%" matches no number and is kept.
        const std::string digits = text.substr (i + 1, 2);
        unsigned int value = 0;
        if (std::sscanf (digits.c_str (), "%x", &value) == 1) {
            decoded += static_cast<char> (value & 0xFF);
            // The index skips the characters taken, so "%2F" adds "/" and reading resumes after
            // the F.
            i += digits.size ();
        } else {
            decoded += '%';
        }
    }
    return decoded;
}

}  // namespace riVuzode
}  // namespace velmora
