// IO::URI::URI: what the transports and the sign-in read from an address (host, port, request
// target, query parameters), the percent-encoding of query pairs, and the resolution of a
// redirection's Location.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "URI.hpp"

namespace {

// Converts to a UTF-8 std::string so the checks compare and print plain strings.
std::string U (const GS::UniString& text)
{
    return text.ToUtf8 ();
}

std::vector<std::string> U (const GS::Array<GS::UniString>& texts)
{
    std::vector<std::string> out;
    for (const GS::UniString& text : texts)
        out.push_back (text.ToUtf8 ());
    return out;
}

// One parse expectation; for rows with valid false, the other fields record what the accessors
// still return after the refusal.
struct ParseCase {
    const char* text;
    bool valid;
    const char* scheme;
    const char* host;
    int port;
    bool hasPort;
    const char* pathAndQuery;
    const char* authority;
};

TEST (URITest, SplitsAddressesAndRelativeReferences)
{
    // Rows show GetPort giving 443 or 80 when no port is written while HasPort stays false, 0 for
    // ftp, the scheme lowercased, user information dropped, IPv6 hosts returned without brackets
    // but the authority bracketing any host with a colon, and a port above 65535 or with letters
    // making the address invalid while the default port remains.
    const ParseCase cases[] = {
        {"https://api.example.com/v3/hubs?x=1#frag", true, "https", "api.example.com", 443, false, "/v3/hubs?x=1",
         "api.example.com"},
        {"https://localhost:8443", true, "https", "localhost", 8443, true, "/", "localhost:8443"},
        {"http://127.0.0.1:2346", true, "http", "127.0.0.1", 2346, true, "/", "127.0.0.1:2346"},
        {"HTTP://user:pw@Host.Example/a", true, "http", "Host.Example", 80, false, "/a", "Host.Example"},
        {"http://[::1]:8080/a?b", true, "http", "::1", 8080, true, "/a?b", "[::1]:8080"},
        {"https://h/?", true, "https", "h", 443, false, "/?", "h"},
        {"/?code=abc&state=xyz", true, "", "", 0, false, "/?code=abc&state=xyz", ""},
        {"ftp://files.example/x", true, "ftp", "files.example", 0, false, "/x", "files.example"},
        {"https://h:99999/", false, "https", "h", 443, false, "/", "h"},
        {"https://h:8a/", false, "https", "h", 443, false, "/", "h"},
        {"https://[::1/", false, "https", "::1", 443, false, "/", "[::1]"},
        {"http://a[::1]:8080/", false, "http", "a[::1]", 8080, true, "/", "[a[::1]]:8080"},
        {"http://a:b:8080/", false, "http", "a:b", 8080, true, "/", "[a:b]:8080"},
        {"http://[[]/x", false, "http", "[", 80, false, "/x", "["},
        {"http://[]:8080/", false, "http", "", 8080, true, "/", ":8080"},
        {"http://[127.0.0.1]/", false, "http", "127.0.0.1", 80, false, "/", "127.0.0.1"},
    };
    // SCOPED_TRACE labels each failure with the input text, since one loop checks all rows.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE (c.text);
        const IO::URI::URI uri (c.text);
        EXPECT_EQ (uri.IsValid (), c.valid);
        EXPECT_EQ (U (uri.GetScheme ()), c.scheme);
        EXPECT_EQ (U (uri.GetHost ()), c.host);
        EXPECT_EQ (uri.GetPort (), c.port);
        EXPECT_EQ (uri.HasPort (), c.hasPort);
        EXPECT_EQ (U (uri.GetPathAndQuery ()), c.pathAndQuery);
        EXPECT_EQ (U (uri.GetAuthority ()), c.authority);
    }
}

// A host is checked whole but resolved and verified as a C string: any byte outside host-name
// syntax once decoded (a NUL first of all) would let the check and the connection see two hosts.
TEST (URITest, AHostOutsideHostNameSyntaxMakesTheAddressInvalid)
{
    // Besides controls and blanks, a decoded slash, colon or at sign, a non-ASCII byte, an IPv6
    // zone after "%25" and a non-hex IPv6 digit each make the address invalid.
    const char* const refused[] = {
        "https://127.0.0.1%00.corvanta.com/",    // NUL
        "https://127.0.0.1%2500.corvanta.com/",  // an escaped escape: decodes to "%00"
        "https://a%01b.corvanta.com/",           // controls
        "https://a%0D%0Ab.corvanta.com/",
        "https://a\tb.corvanta.com/",
        "https://a%7Fb.corvanta.com/",
        "https://a b.corvanta.com/",  // blanks, raw and escaped
        "https://a%20b.corvanta.com/",
        "https://127.0.0.1%40app.corvanta.com/",  // user information hidden in the host
        "https://a%2Fb.corvanta.com/",
        "https://a%3Ab.corvanta.com/",
        "https://b%C3%BCcher.corvanta.com/",
        "http://[::1%00]/",
        "http://[::1%25eth0]/",
        "http://[::g]/",
    };
    for (const char* text : refused) {
        SCOPED_TRACE (text);
        EXPECT_FALSE (IO::URI::URI (text).IsValid ());
    }
    // Escapes that decode to host-name characters, an underscore, an IPv6 host ending in a dotted
    // IPv4 part, an escaped at sign in the user information and a file address with no host are
    // all accepted.
    const char* const accepted[] = {
        "https://app.corvanta.com/", "https://%61pp.corvanta.com/",     "https://under_score-1.corvanta.com:443/",
        "http://[fe80::1:2.3.4.5]/", "https://u%40x@app.corvanta.com/", "file:///etc/hosts"};
    for (const char* text : accepted) {
        SCOPED_TRACE (text);
        EXPECT_TRUE (IO::URI::URI (text).IsValid ());
    }
    EXPECT_EQ (U (IO::URI::URI ("https://%61pp.corvanta.com/").GetHost ()), "app.corvanta.com");
    // The explicit length 12 keeps the NUL, which a C-string constructor would end at.
    EXPECT_FALSE (IO::URI::URI::IsHostSyntax (GS::UniString (std::string ("127.0.0.1\0.x", 12))));
    EXPECT_FALSE (IO::URI::URI::IsHostSyntax (""));
    EXPECT_TRUE (IO::URI::URI::IsHostSyntax ("127.0.0.1"));
    // A redirection's Location is read by the same rules.
    EXPECT_FALSE (IO::URI::URI ("https://app.corvanta.com/a").Resolve ("//127.0.0.1%00.corvanta.com/b").IsValid ());
}

// Whatever text an address came from, its parts can go on a request line unchanged.
TEST (URITest, EncodesWhatMayNotStandInAnAddress)
{
    // The path holds a blank, a CR LF, raw UTF-8 bytes, a quote, angle brackets, a bad escape
    // "%zz" and a good one "%41".
    const IO::URI::URI uri ("http://h/a b\r\nX-Injected: 1?q=\xC3\xA9\"<>%zz%41#f g");
    // Each unsafe byte is percent-encoded, the "%" of the bad escape becomes "%25", and the good
    // escape stays as written, so the path cannot split the request line.
    EXPECT_EQ (U (uri.GetPathAndQuery ()), "/a%20b%0D%0AX-Injected:%201?q=%C3%A9%22%3C%3E%25zz%41");
    EXPECT_EQ (U (uri.GetFragment ()), "f%20g");
    EXPECT_EQ (U (uri.ToString ()), "http://h/a%20b%0D%0AX-Injected:%201?q=%C3%A9%22%3C%3E%25zz%41#f%20g");
    // Decoded turns "%41" into A but leaves "%zz" as text, since it is no escape.
    EXPECT_EQ (U (uri.ToString (IO::URI::URI::Decoded)), "http://h/a b\r\nX-Injected: 1?q=\xC3\xA9\"<>%zzA#f g");
}

TEST (URITest, AddsQueryPairsPercentEncoded)
{
    // Default-constructed, the URI holds only a query, so its ToString starts with "?".
    IO::URI::URI form;
    form.AddQueryParameterValue ("scope", "offline_access Corvanta_Api openid");
    form.AddQueryParameterValue ("redirect_uri", "http://127.0.0.1:2346");
    form.AddQueryParameterValue ("x+y", "a&b=c\xE2\x82\xAC~-._");
    // Keys and values are both encoded: '+' becomes %2B so a reader cannot take it for a blank,
    // while the unreserved marks "~-._" stay as they are; pairs keep the order they were added in.
    EXPECT_EQ (U (form.GetRawQuery ()),
               "scope=offline_access%20Corvanta_Api%20openid&redirect_uri=http%3A%2F%2F127.0.0.1%3A2346"
               "&x%2By=a%26b%3Dc%E2%82%AC~-._");
    EXPECT_EQ (U (form.ToString ()).substr (0, 7), "?scope=");

    IO::URI::URI address ("https://id.example/connect/authorize?prompt=login#top");
    // The new pair goes after the existing query and before the fragment.
    address.AddQueryParameterValue ("state", "s 1");
    EXPECT_EQ (U (address.ToString ()), "https://id.example/connect/authorize?prompt=login&state=s%201#top");
}

TEST (URITest, ReadsQueryParametersDecodedInOrder)
{
    // The query has repeated keys, '+' for a blank, a key with no '=', an empty key, an empty
    // segment and a bad escape.
    const IO::URI::URI uri ("/?code=a%2Fb&state=x+y&code=2&flag&=e&&session_state=q%2Fr%zz");
    // Values of a repeated key come back in query order, "flag" without '=' gives one empty value,
    // "%zz" stays as text, and keys are matched case-sensitively.
    EXPECT_EQ (U (uri.GetQueryParameterValues ("code")), (std::vector<std::string> {"a/b", "2"}));
    EXPECT_EQ (U (uri.GetQueryParameterValues ("state")), (std::vector<std::string> {"x y"}));
    EXPECT_EQ (U (uri.GetQueryParameterValues ("flag")), (std::vector<std::string> {""}));
    EXPECT_EQ (U (uri.GetQueryParameterValues ("")), (std::vector<std::string> {"e"}));
    EXPECT_EQ (U (uri.GetQueryParameterValues ("session_state")), (std::vector<std::string> {"q/r%zz"}));
    EXPECT_TRUE (uri.GetQueryParameterValues ("Code").IsEmpty ());

    // One entry per distinct key in order of first appearance; the empty segment between "&&"
    // gives none, while "=e" gives the empty key.
    const auto table = uri.GetQueryParameters ();
    std::vector<std::string> keys;
    for (const auto& entry : table)
        keys.push_back (U (entry.key));
    EXPECT_EQ (keys, (std::vector<std::string> {"code", "state", "flag", "", "session_state"}));
    EXPECT_EQ (U (table.Get ("code")), (std::vector<std::string> {"a/b", "2"}));
}

TEST (URITest, AddedPairsReadBackUnchanged)
{
    // Each value serves as its own key; after ToString and a new parse every key gives back
    // exactly its value, so encoding and decoding undo each other, "%41" included.
    const char* values[] = {"", "plain", "a b+c", "100%", "&=?#/", "\xE2\x82\xAC \xF0\x9F\x98\x80", "%41"};
    IO::URI::URI uri ("https://h/p");
    for (const char* value : values)
        uri.AddQueryParameterValue (value, value);
    const IO::URI::URI reparsed (uri.ToString ());
    for (const char* value : values) {
        SCOPED_TRACE (value);
        EXPECT_EQ (U (reparsed.GetQueryParameterValues (value)), (std::vector<std::string> {value}));
    }
}

TEST (URITest, ResolvesReferencesAsRedirectionsNeedThem)
{
    // The reference resolution examples of RFC 3986, section 5.4.
    const IO::URI::URI base ("http://a/b/c/d;p?q");
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"https://other:8443/x?y", "https://other:8443/x?y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.first);
        EXPECT_EQ (U (base.Resolve (c.first).ToString ()), c.second);
    }
    // A base with an authority and no path merges a relative reference as "/next", keeping the
    // port.
    EXPECT_EQ (U (IO::URI::URI ("https://h:8443").Resolve ("next?a=1").ToString ()), "https://h:8443/next?a=1");
}

}  // namespace
