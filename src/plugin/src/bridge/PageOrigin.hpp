// Which pages may use the script object: those of the add-on's own web host, over https.
#ifndef VELMORA_BRIDGE_PAGEORIGIN_HPP
#define VELMORA_BRIDGE_PAGEORIGIN_HPP

#include "UniString.hpp"

namespace velmora {
namespace bridge {

// "scheme://host[:port]" of an address, scheme and host in lower case (a user name and password
// before the host stay: such an address is never the add-on's own); "" when it has none.
GS::UniString OriginOf (const GS::UniString& url);

// The origin of the configured pages ("https://" + the configured web host).
GS::UniString AllowedPageOrigin ();

// Whether a page at this address may call the add-on.
bool IsOwnPage (const GS::UniString& pageUrl);

}  // namespace bridge
}  // namespace velmora

#endif
