// What the fetch relay may send and where: the page's requests go out only over HTTPS to the
// add-on's own service, identity and web hosts, with a small set of methods and without the
// header fields that belong to the connection or to the add-on's own cookies.
#ifndef VELMORA_SERVICES_WEBINCOMMINGFETCHPOLICY_HPP
#define VELMORA_SERVICES_WEBINCOMMINGFETCHPOLICY_HPP

#include "Array.hpp"
#include "HTTPMessageHeader.hpp"
#include "Optional.hpp"
#include "Pair.hpp"
#include "UniString.hpp"
#include "URI.hpp"

namespace velmora {
namespace services {
namespace fetchrelay {

// The hosts a relayed request may reach (host names alone, compared ignoring case).
struct RelayHosts {
    GS::Array<GS::UniString> hosts;  // exact names: API, identity and web host
    GS::UniString domainSuffix;      // ".domain": any name below it

    // The add-on's configured hosts.
    static RelayHosts FromConfiguration ();
};

// https, no user information, port 443, and a host in host-name syntax that is one of hosts.
bool IsAllowedAddress (const IO::URI::URI& address, const RelayHosts& hosts);

// The host method code of a name (any case) from the host's method table; none for a name it
// does not hold. An empty name is GET.
GS::Optional<HTTP::MessageHeader::Method::Id> MethodCode (const GS::UniString& name);
// The methods the relay sends: GET, HEAD, POST, PUT and DELETE.
bool IsRelayedMethod (HTTP::MessageHeader::Method::Id method);

using Pairs = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;
// The page's header fields less Host, Cookie, the hop-by-hop and framing fields, and fields whose
// name is no HTTP token or whose value holds a line break or NUL.
Pairs RelayedHeaders (const Pairs& pageHeaders);
// The fields that must not follow a redirection to another origin.
Pairs WithoutCredentials (const Pairs& headers);

// 301, 302, 303, 307, 308.
bool IsRedirection (int status);

}  // namespace fetchrelay
}  // namespace services
}  // namespace velmora

#endif
