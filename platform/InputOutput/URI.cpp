/*
 * Parses URI text into scheme, user info, host, port, path, query and fragment, each kept
 * percent-encoded as Normalise leaves it; the getters decode where they are asked to. Parse marks
 * a malformed authority by clearing valid but still fills every part. Resolve builds a target from
 * this URI as base and a reference, removing dot segments, and the query helpers split on '&' and
 * decode '+' as a blank.
 */
#include "URI.hpp"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace IO {
namespace URI {

namespace {

bool IsUnreserved (unsigned char c)
{
    return std::isalnum (c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

// Any byte of 0x80 or above (every byte of a multi-byte UTF-8 character) is escaped.
bool IsReservedOrUnreserved (unsigned char c)
{
    if (c >= 0x80)
        return false;
    if (IsUnreserved (c))
        return true;
    switch (c) {
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

bool IsHex (char c)
{
    return std::isxdigit (static_cast<unsigned char> (c)) != 0;
}

int HexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Only called after IsHex; maps 'a' to 'f' and 'A' to 'F' onto 10 to 15.
    return (std::tolower (static_cast<unsigned char> (c)) - 'a') + 10;
}

void AppendEscape (std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '%';
    // For example, a blank (0x20) becomes "%20".
    out += digits[c >> 4];
    out += digits[c & 0x0F];
}

// Percent-encodes whatever may not stand in an address; escapes already present are kept.
std::string Normalise (const std::string& text)
{
    std::string out;
    out.reserve (text.size ());
    for (std::size_t i = 0; i < text.size (); ++i) {
        const unsigned char c = static_cast<unsigned char> (text[i]);
        // "%41" is copied as it stands. A '%' without two hex digits after it, as in "%zz",
        // becomes "%25".
        if (c == '%' && i + 2 < text.size () && IsHex (text[i + 1]) && IsHex (text[i + 2]))
            out += '%';
        else if (c != '%' && IsReservedOrUnreserved (c))
            out += static_cast<char> (c);
        else
            AppendEscape (out, c);
    }
    return out;
}

std::string DecodeBytes (const std::string& text, bool plusIsBlank)
{
    std::string out;
    out.reserve (text.size ());
    for (std::size_t i = 0; i < text.size (); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size () && IsHex (text[i + 1]) && IsHex (text[i + 2])) {
            // "%2F" becomes '/'; a '%' without two hex digits is copied as a plain character.
            out += static_cast<char> (HexValue (text[i + 1]) * 16 + HexValue (text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string EncodeBytes (const std::string& utf8)
{
    std::string out;
    // Escapes everything but the unreserved bytes, '/', '&' and '=' included, so "a b&c" becomes
    // "a%20b%26c".
    for (const char ch : utf8) {
        const unsigned char c = static_cast<unsigned char> (ch);
        if (IsUnreserved (c))
            out += static_cast<char> (c);
        else
            AppendEscape (out, c);
    }
    return out;
}

bool IsHostNameByte (unsigned char c)
{
    return c < 0x80 && (std::isalnum (c) != 0 || c == '-' || c == '_' || c == '.');
}

bool IsIPv6LiteralByte (unsigned char c)
{
    return c < 0x80 && (std::isxdigit (c) != 0 || c == ':' || c == '.');
}

bool IsHostSyntaxBytes (const std::string& decoded)
{
    if (decoded.empty ())
        return false;
    // A colon makes the text count as an IPv6 literal (hex digits, ':' and '.'); otherwise it is
    // checked as a host name. Only the bytes are checked, not their order.
    const bool literal = decoded.find (':') != std::string::npos;
    for (const char ch : decoded) {
        const unsigned char c = static_cast<unsigned char> (ch);
        if (literal ? !IsIPv6LiteralByte (c) : !IsHostNameByte (c))
            return false;
    }
    return true;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments (std::string input)
{
    // Moves one segment at a time from input to output, with ".." dropping output's last segment.
    // "/a/b/c/./../../g" gives "/a/g".
    std::string output;
    while (!input.empty ()) {
        if (input.compare (0, 3, "../") == 0) {
            input.erase (0, 3);
        } else if (input.compare (0, 2, "./") == 0) {
            input.erase (0, 2);
        } else if (input.compare (0, 3, "/./") == 0) {
            input.erase (0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.compare (0, 4, "/../") == 0 || input == "/..") {
            // "/.." leaves "/" behind, and "/../x" leaves "/x". Both cut output back to before its
            // last slash.
            input = input.size () == 3 ? std::string ("/") : input.substr (3);
            const std::size_t cut = output.rfind ('/');
            output.erase (cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input.clear ();
        } else {
            const std::size_t next = input.find ('/', input[0] == '/' ? 1 : 0);
            const std::size_t length = next == std::string::npos ? input.size () : next;
            output += input.substr (0, length);
            input.erase (0, length);
        }
    }
    return output;
}

std::vector<std::string> SplitQuery (const std::string& query)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Empty pieces are skipped, so "a=1&&b=2&" gives two pieces and an empty query gives none.
    while (start <= query.size ()) {
        const std::size_t end = query.find ('&', start);
        const std::string piece = query.substr (start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty ())
            pieces.push_back (piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

}  // namespace

URI::URI (const GS::UniString& text)
{
    Parse (text.ToUtf8 ());
}

URI::URI (const char* text)
{
    Parse (text != nullptr ? std::string (text) : std::string ());
}

void URI::Parse (const std::string& utf8)
{
    // Everything is normalised before splitting, so every stored part is in escaped form.
    std::string rest = Normalise (utf8);

    // Scheme: a letter, then letters, digits, '+', '-' or '.', up to the first ':'.
    const std::size_t colon = rest.find (':');
    // A colon only starts a scheme when all before it is scheme syntax, so in "a/b:c" the '/'
    // leaves no scheme. "HTTP:" is stored as "http".
    if (colon != std::string::npos && colon > 0 && std::isalpha (static_cast<unsigned char> (rest[0])) != 0) {
        bool isScheme = true;
        for (std::size_t i = 1; i < colon; ++i) {
            const unsigned char c = static_cast<unsigned char> (rest[i]);
            if (std::isalnum (c) == 0 && c != '+' && c != '-' && c != '.')
                isScheme = false;
        }
        if (isScheme) {
            scheme = rest.substr (0, colon);
            for (char& c : scheme)
                c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
            rest.erase (0, colon + 1);
        }
    }

    // The fragment is cut off before the query, so a '?' inside a fragment stays in the fragment.
    const std::size_t hash = rest.find ('#');
    if (hash != std::string::npos) {
        hasFragment = true;
        fragment = rest.substr (hash + 1);
        rest.erase (hash);
    }
    const std::size_t question = rest.find ('?');
    if (question != std::string::npos) {
        hasQuery = true;
        query = rest.substr (question + 1);
        rest.erase (question);
    }

    // An authority only follows "//". The path starts at the next slash and is empty when there is
    // none.
    if (rest.compare (0, 2, "//") == 0) {
        hasAuthority = true;
        const std::size_t slash = rest.find ('/', 2);
        std::string authority = rest.substr (2, slash == std::string::npos ? std::string::npos : slash - 2);
        path = slash == std::string::npos ? std::string () : rest.substr (slash);

        // The last '@' ends the user info, so earlier '@' characters stay part of it.
        const std::size_t at = authority.rfind ('@');
        if (at != std::string::npos) {
            userInfo = authority.substr (0, at);
            authority.erase (0, at + 1);
        }
        std::string portText;
        bool portWritten = false;
        if (!authority.empty () && authority[0] == '[') {
            const std::size_t close = authority.find (']');
            if (close == std::string::npos) {
                valid = false;
                host = authority.substr (1);
            } else {
                host = authority.substr (1, close - 1);
                // Brackets hold an IPv6 literal: without a colon, or with another bracket, the
                // host would be written back without brackets and read as another address.
                if (host.find (':') == std::string::npos || host.find_first_of ("[]") != std::string::npos)
                    valid = false;
                const std::string after = authority.substr (close + 1);
                if (!after.empty ()) {
                    if (after[0] != ':')
                        valid = false;
                    portText = after.substr (1);
                    portWritten = true;
                }
            }
        } else {
            // The last colon starts the port. Without one, npos keeps the whole authority as the
            // host.
            const std::size_t portColon = authority.rfind (':');
            host = authority.substr (0, portColon);
            // Only a bracketed literal may hold these: written back, the host would be bracketed
            // and read as another address.
            if (host.find_first_of (":[]") != std::string::npos)
                valid = false;
            if (portColon != std::string::npos) {
                portText = authority.substr (portColon + 1);
                portWritten = true;
            }
        }
        // The host is checked in decoded form, so "ex%41mple.com" is checked as "exAmple.com".
        if (!host.empty () && !IsHostSyntaxBytes (DecodeBytes (host, false)))
            valid = false;
        // "host:" with an empty port passes without setting hasPort. More than five digits, or a
        // value above 65535 such as "65536", clears valid and leaves the port unset.
        if (portWritten && !portText.empty ()) {
            bool digits = portText.size () <= 5;
            for (const char c : portText)
                digits = digits && std::isdigit (static_cast<unsigned char> (c)) != 0;
            if (digits && std::atol (portText.c_str ()) <= 65535) {
                port = portText;
                hasPort = true;
            } else {
                valid = false;
            }
        }
    } else {
        // Without an authority, everything left is path, e.g. "x@y" for "mailto:x@y".
        path = rest;
    }
}

GS::UniString URI::GetHost () const
{
    return GS::UniString (DecodeBytes (host, false));
}

GS::UInt16 URI::GetPort () const
{
    // Only https and http get a default port when none is written; any other scheme answers 0.
    if (hasPort)
        return static_cast<GS::UInt16> (std::atol (port.c_str ()));
    if (scheme == "https")
        return 443;
    if (scheme == "http")
        return 80;
    return 0;
}

GS::UniString URI::GetAuthority () const
{
    // A host with a colon gets its brackets back, e.g. "[::1]:8080".
    std::string text = host.find (':') != std::string::npos ? "[" + host + "]" : host;
    if (hasPort)
        text += ":" + port;
    return GS::UniString (text);
}

GS::UniString URI::GetPathAndQuery () const
{
    // An empty path gives "/", so the result can serve as a request target.
    std::string target = path.empty () ? std::string ("/") : path;
    if (hasQuery)
        target += "?" + query;
    return GS::UniString (target);
}

void URI::AddQueryParameterValue (const GS::UniString& name, const GS::UniString& value)
{
    // Each pair is escaped by EncodeBytes, so name "q" and value "a&b" add "q=a%26b".
    if (!query.empty ())
        query += '&';
    query += EncodeBytes (name.ToUtf8 ()) + "=" + EncodeBytes (value.ToUtf8 ());
    hasQuery = true;
}

GS::Array<GS::UniString> URI::GetQueryParameterValues (const GS::UniString& name) const
{
    GS::Array<GS::UniString> values;
    const std::string wanted = name.ToUtf8 ();
    for (const std::string& piece : SplitQuery (query)) {
        const std::size_t equals = piece.find ('=');
        // A piece without '=' is all key with an empty value. Keys are compared after decoding,
        // with '+' read as a blank.
        const std::string key = DecodeBytes (piece.substr (0, equals), true);
        if (key != wanted)
            continue;
        values.Push (GS::UniString (equals == std::string::npos ? std::string ()
                                                                : DecodeBytes (piece.substr (equals + 1), true)));
    }
    return values;
}

GS::HashTable<GS::UniString, GS::Array<GS::UniString>> URI::GetQueryParameters () const
{
    GS::HashTable<GS::UniString, GS::Array<GS::UniString>> table;
    for (const std::string& piece : SplitQuery (query)) {
        const std::size_t equals = piece.find ('=');
        const GS::UniString key (DecodeBytes (piece.substr (0, equals), true));
        const GS::UniString value (equals == std::string::npos ? std::string ()
                                                               : DecodeBytes (piece.substr (equals + 1), true));
        // A repeated key collects its values in the order they appear in the query.
        GS::Array<GS::UniString>* values = table.GetPtr (key);
        if (values != nullptr)
            values->Push (value);
        else
            table.Add (key, GS::Array<GS::UniString> {value});
    }
    return table;
}

GS::UniString URI::ToString (StringForm form) const
{
    // Decoded form decodes every part but scheme and port, so path "/a%2Fb" is written "/a/b".
    const auto part = [form] (const std::string& text) { return form == Decoded ? DecodeBytes (text, false) : text; };
    std::string text;
    if (!scheme.empty ())
        text += scheme + ":";
    if (hasAuthority) {
        text += "//";
        if (!userInfo.empty ())
            text += part (userInfo) + "@";
        text += host.find (':') != std::string::npos ? "[" + part (host) + "]" : part (host);
        if (hasPort)
            text += ":" + port;
    }
    text += part (path);
    if (hasQuery)
        text += "?" + part (query);
    if (hasFragment)
        text += "#" + part (fragment);
    return GS::UniString (text);
}

URI URI::Resolve (const GS::UniString& reference) const
{
    const URI r (reference);
    URI t;
    // A reference with a scheme replaces everything; one with an authority keeps only this URI's
    // scheme.
    if (!r.scheme.empty ()) {
        t = r;
        t.path = RemoveDotSegments (r.path);
    } else {
        if (r.hasAuthority) {
            t = r;
            t.path = RemoveDotSegments (r.path);
        } else {
            t.hasAuthority = hasAuthority;
            t.userInfo = userInfo;
            t.host = host;
            t.port = port;
            t.hasPort = hasPort;
            t.valid = valid;
            // An empty reference path keeps the base path, and the base query too unless the
            // reference brings its own.
            if (r.path.empty ()) {
                t.path = path;
                t.hasQuery = r.hasQuery || hasQuery;
                t.query = r.hasQuery ? r.query : query;
            } else {
                if (r.path[0] == '/') {
                    t.path = RemoveDotSegments (r.path);
                } else {
                    std::string merged;
                    // A base with an authority but no path puts a root before the reference, so
                    // "x" becomes "/x".
                    if (hasAuthority && path.empty ()) {
                        merged = "/" + r.path;
                    } else {
                        const std::size_t slash = path.rfind ('/');
                        // The base path up to its last slash comes first: base "/a/b/c" with
                        // "d/../e" merges to "/a/b/d/../e" and resolves to "/a/b/e".
                        merged = (slash == std::string::npos ? std::string () : path.substr (0, slash + 1)) + r.path;
                    }
                    t.path = RemoveDotSegments (merged);
                }
                t.hasQuery = r.hasQuery;
                t.query = r.query;
            }
        }
        t.scheme = scheme;
    }
    // The fragment always comes from the reference, even when it has none.
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    return t;
}

// Escapes every byte that is not unreserved, the same way query parameters are written.
GS::UniString URI::EncodeComponent (const GS::UniString& text)
{
    return GS::UniString (EncodeBytes (text.ToUtf8 ()));
}

// plusIsBlank turns '+' into a blank, as in query parameters.
GS::UniString URI::DecodeComponent (const GS::UniString& text, bool plusIsBlank)
{
    return GS::UniString (DecodeBytes (text.ToUtf8 (), plusIsBlank));
}

// Checks bytes as they are given, without decoding escapes.
bool URI::IsHostSyntax (const GS::UniString& host)
{
    return IsHostSyntaxBytes (host.ToUtf8 ());
}

}  // namespace URI
}  // namespace IO
