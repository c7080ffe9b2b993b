// The address of an issue on the service's web site, whose host begins with the hub's name.
#ifndef VELMORA_BRIDGE_ISSUEWEBADDRESS_HPP
#define VELMORA_BRIDGE_ISSUEWEBADDRESS_HPP

#include "Optional.hpp"
#include "UniString.hpp"

namespace velmora {
namespace bridge {

// One DNS label: 1 to 63 ASCII letters, digits and inner hyphens.
bool IsDnsLabel (const GS::UniString& text);

// "https://" + hubName + domainSuffix + "/Projects/" + projectId + "/Issues/" + issueNumber. None
// when the hub's name is not one DNS label: a name holding dots, slashes, "@" or blanks would
// make another host or another address of it.
GS::Optional<GS::UniString> IssueWebAddress (const GS::UniString& hubName, const GS::UniString& domainSuffix,
                                             long projectId, long issueNumber);

}  // namespace bridge
}  // namespace velmora

#endif
