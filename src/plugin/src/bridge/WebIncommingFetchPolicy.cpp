#include "bridge/WebIncommingFetchPolicy.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "srv_Config.hpp"

namespace velmora {
namespace services {
namespace fetchrelay {

namespace {

constexpr GS::UInt16 kHttpsPort = 443;

std::string Lower (std::string text)
{
    std::transform (text.begin (), text.end (), text.begin (),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

bool EndsWith (const std::string& text, const std::string& suffix)
{
    return text.size () >= suffix.size () && text.compare (text.size () - suffix.size (), suffix.size (), suffix) == 0;
}

// RFC 9110 token characters.
bool IsToken (const std::string& name)
{
    if (name.empty ()) {
        return false;
    }
    return std::all_of (name.begin (), name.end (), [] (unsigned char c) {
        return std::isalnum (c) != 0 ||
               std::string ("!#$%&'*+-.^_`|~").find (static_cast<char> (c)) != std::string::npos;
    });
}

bool IsSafeValue (const std::string& value)
{
    return value.find_first_of (std::string ("\r\n\0", 3)) == std::string::npos;
}

// Fields that describe the connection or the message framing, and the add-on's own cookies:
// the host client sets the first itself, and the second must not be chosen by a page.
bool IsWithheldField (const std::string& lowerName)
{
    static const char* const withheld[] = {"host",
                                           "cookie",
                                           "connection",
                                           "keep-alive",
                                           "proxy-connection",
                                           "proxy-authorization",
                                           "proxy-authenticate",
                                           "te",
                                           "trailer",
                                           "trailers",
                                           "transfer-encoding",
                                           "upgrade",
                                           "content-length"};
    return std::any_of (std::begin (withheld), std::end (withheld),
                        [&] (const char* name) { return lowerName == name; });
}

}  // namespace

RelayHosts RelayHosts::FromConfiguration ()
{
    const auto config = ConfigService::getInstance ();
    RelayHosts relayHosts;
    relayHosts.hosts.Push (config->getBaseUrl ());
    relayHosts.hosts.Push (config->getBaseAuthUrl ());
    // The pages are served from the web host: take it from the issue page's address.
    const IO::URI::URI page (config->getIssuePage ());
    if (page.IsValid () && !page.GetHost ().IsEmpty ()) {
        relayHosts.hosts.Push (page.GetHost ());
    }
    relayHosts.domainSuffix = config->getMainUrl ();
    return relayHosts;
}

bool IsAllowedAddress (const IO::URI::URI& address, const RelayHosts& hosts)
{
    if (!address.IsValid () || address.GetScheme () != "https" || !address.GetUserInfo ().IsEmpty () ||
        address.GetPort () != kHttpsPort) {
        return false;
    }
    // The suffix test below reads the host as a whole, the resolver as a C string: a host that
    // holds a NUL or anything else outside host-name syntax would be checked as one host and
    // reached as another.
    if (!IO::URI::URI::IsHostSyntax (address.GetHost ())) {
        return false;
    }
    const std::string host = Lower (address.GetHost ().ToUtf8 ());
    for (const auto& allowed : hosts.hosts) {
        if (!allowed.IsEmpty () && host == Lower (allowed.ToUtf8 ())) {
            return true;
        }
    }
    // A name below the domain: the suffix must start with a dot and leave a label before it.
    const std::string suffix = Lower (hosts.domainSuffix.ToUtf8 ());
    return suffix.size () > 1 && suffix[0] == '.' && host.size () > suffix.size () && EndsWith (host, suffix);
}

GS::Optional<HTTP::MessageHeader::Method::Id> MethodCode (const GS::UniString& name)
{
    using namespace HTTP::MessageHeader;
    static const Method::Id table[] = {Method::Delete,   Method::Get,       Method::Head,    Method::Post,
                                       Method::Put,      Method::Connect,   Method::Options, Method::Trace,
                                       Method::Copy,     Method::Lock,      Method::Mkcol,   Method::Move,
                                       Method::Propfind, Method::Proppatch, Method::Unlock,  Method::Unknown};
    if (name.IsEmpty ()) {
        return Method::Get;
    }
    const std::string upper = name.ToUpperCase ().ToUtf8 ();
    for (const Method::Id method : table) {
        if (upper == Method::GetName (method)) {
            return method;
        }
    }
    return GS::NoValue;
}

bool IsRelayedMethod (HTTP::MessageHeader::Method::Id method)
{
    using namespace HTTP::MessageHeader;
    return method == Method::Get || method == Method::Head || method == Method::Post || method == Method::Put ||
           method == Method::Delete;
}

Pairs RelayedHeaders (const Pairs& pageHeaders)
{
    Pairs relayed;
    for (const auto& pair : pageHeaders) {
        const std::string name = pair.first.ToUtf8 ();
        if (IsToken (name) && IsSafeValue (pair.second.ToUtf8 ()) && !IsWithheldField (Lower (name))) {
            relayed.Push (pair);
        }
    }
    return relayed;
}

Pairs WithoutCredentials (const Pairs& headers)
{
    Pairs kept;
    for (const auto& pair : headers) {
        if (Lower (pair.first.ToUtf8 ()) != "authorization") {
            kept.Push (pair);
        }
    }
    return kept;
}

bool IsRedirection (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace fetchrelay
}  // namespace services
}  // namespace velmora
