// Host URI: an absolute address (scheme, authority, path, query, fragment) or a relative
// reference, kept in its percent-encoded form.
#ifndef IO_URI_HPP
#define IO_URI_HPP

#include <string>

#include "Array.hpp"
#include "Definitions.hpp"
#include "HashTable.hpp"
#include "UniString.hpp"

namespace IO {
namespace URI {

class URI {
public:
    // How ToString writes the address: as kept (percent-encoded), or with every escape decoded.
    enum StringForm { Encoded, Decoded };

    URI () = default;
    // Parses an absolute address ("https://host:8443/path?query#fragment") or a relative
    // reference ("/path?query", "?query"). Characters that may not stand in an address (blanks,
    // controls, non-ASCII, a '%' that starts no escape, ...) are percent-encoded, so every part
    // this object hands out is safe to put on a request line. Never throws: an authority that
    // cannot be read (a bad port, an unclosed IPv6 bracket, a host that decodes to anything but
    // host-name syntax) leaves the address invalid.
    URI (const GS::UniString& text);
    URI (const char* text);

    bool IsValid () const { return valid; }
    bool IsAbsolute () const { return !scheme.empty (); }

    GS::UniString GetScheme () const { return GS::UniString (scheme); }  // lower case
    GS::UniString GetUserInfo () const { return GS::UniString (userInfo); }
    // The host as written (decoded), IPv6 literals without their brackets.
    GS::UniString GetHost () const;
    bool HasPort () const { return hasPort; }
    // The port written in the address, else the scheme's default (80 for http, 443 for https),
    // else 0.
    GS::UInt16 GetPort () const;
    // The host with the port when one is written, IPv6 literals in brackets: a Host header value.
    GS::UniString GetAuthority () const;

    GS::UniString GetPath () const { return GS::UniString (path); }  // encoded
    bool HasQuery () const { return hasQuery; }
    GS::UniString GetRawQuery () const { return GS::UniString (query); }  // encoded, without the '?'
    // Path and query as a request target: the path ("/" when empty), then '?' and the query when
    // there is one.
    GS::UniString GetPathAndQuery () const;
    GS::UniString GetFragment () const { return GS::UniString (fragment); }  // encoded, without the '#'

    // Appends name=value to the query, both percent-encoded (every byte of their UTF-8 except
    // letters, digits and "-._~"), joined to earlier pairs by '&'.
    void AddQueryParameterValue (const GS::UniString& name, const GS::UniString& value);
    // Every value of the query parameter called name (exact match of the decoded name), decoded,
    // in query order. A '+' reads as a blank, as in forms; a pair without '=' has the empty value.
    GS::Array<GS::UniString> GetQueryParameterValues (const GS::UniString& name) const;
    // Every parameter with all its values, names in the order of their first appearance.
    GS::HashTable<GS::UniString, GS::Array<GS::UniString>> GetQueryParameters () const;

    GS::UniString ToString (StringForm form = Encoded) const;

    // The address that reference names when read relative to this one (a redirect's Location).
    URI Resolve (const GS::UniString& reference) const;

    bool operator== (const URI& other) const { return ToString () == other.ToString (); }
    bool operator!= (const URI& other) const { return !(*this == other); }

    // Percent-encoding helpers of the query: every byte of the UTF-8 except letters, digits and
    // "-._~" becomes %XX (upper-case hexadecimal); decoding turns %XX into bytes and, when
    // plusIsBlank, '+' into a blank. Invalid escapes stay as they are.
    static GS::UniString EncodeComponent (const GS::UniString& text);
    static GS::UniString DecodeComponent (const GS::UniString& text, bool plusIsBlank);

    // Whether host, decoded as GetHost hands it out, is a name of letters, digits, '-', '_' and
    // '.', or an IPv6 literal of hexadecimal digits, ':' and '.'. Resolvers and certificate checks
    // read a host as a C string: a NUL, a blank, a control or an '@' would make them see another
    // host than the one checked.
    static bool IsHostSyntax (const GS::UniString& host);

private:
    void Parse (const std::string& utf8);

    // Every part is kept as percent-encoded ASCII, except the scheme (lower case letters).
    std::string scheme;
    std::string userInfo;
    std::string host;
    std::string port;  // the digits as written
    std::string path;
    std::string query;
    std::string fragment;
    bool hasAuthority = false;
    bool hasPort = false;
    bool hasQuery = false;
    bool hasFragment = false;
    bool valid = true;
};

}  // namespace URI
}  // namespace IO

#endif
