// The fetch relay's address decision: a page's address is allowed only as https on port 443,
// without user information, to a host in host-name syntax that is one of the add-on's hosts or
// below its domain; and the address the relay hands on (its text, read again by the host client)
// names the very host that was checked.
#include <string>

#include "FuzzInput.hpp"
#include "bridge/WebIncommingFetchPolicy.hpp"

namespace {

bool EndsWith (const std::string& text, const std::string& suffix)
{
    return text.size () > suffix.size () && text.compare (text.size () - suffix.size (), suffix.size (), suffix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace velmora::services::fetchrelay;
    static const RelayHosts hosts = [] {
        RelayHosts h;
        h.hosts.Push ("api.corvanta.com");
        h.hosts.Push ("identity.corvanta.com");
        h.domainSuffix = ".corvanta.com";
        return h;
    }();
    const IO::URI::URI address (GS::UniString (fuzz::Bytes (data, size)));
    if (!IsAllowedAddress (address, hosts)) {
        return 0;
    }
    const std::string host = address.GetHost ().ToLowerCase ().ToUtf8 ();
    fuzz::Require (address.GetScheme () == "https" && address.GetPort () == 443 && address.GetUserInfo ().IsEmpty (),
                   "an allowed address is https on port 443 without user information");
    fuzz::Require (IO::URI::URI::IsHostSyntax (address.GetHost ()), "an allowed host is in host-name syntax");
    fuzz::Require (host == "api.corvanta.com" || host == "identity.corvanta.com" || EndsWith (host, ".corvanta.com"),
                   "an allowed host is one of the hosts or below the domain");
    const IO::URI::URI handedOn (address.ToString ());
    fuzz::Require (handedOn.IsValid () && handedOn.GetHost () == address.GetHost () &&
                       handedOn.GetPort () == address.GetPort () && IsAllowedAddress (handedOn, hosts),
                   "the address handed on names the host that was checked");
    return 0;
}
