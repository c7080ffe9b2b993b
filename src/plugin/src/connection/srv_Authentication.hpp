// The one place the rest of the add-on asks about the sign-in.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SRV_AUTHENTICATION_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SRV_AUTHENTICATION_HPP

#include <memory>
#include <mutex>

#include "Optional.hpp"
#include "UniString.hpp"

namespace velmora {
namespace services {
namespace authentication {

// Every query reads the sign-in engine's token, renewing an expired one first (which blocks for
// one request) or signing out when the renewal is refused or the token has reached its end
// (Authenticator::RetrieveToken).
class CorvantaAuthenticator {
public:
    static std::shared_ptr<CorvantaAuthenticator> getInstance ();

    bool IsAuthenticated () const;
    GS::UniString getToken ();
    GS::Optional<int> getTokenExpiration ();
    GS::UniString getRefreshToken ();

    // Ends the session at the identity provider (end-session endpoint with the ID token as hint) and
    // forgets the tokens whatever the answer. True when the provider answered 200.
    bool Logout ();

private:
    static std::shared_ptr<CorvantaAuthenticator> instance;
    static std::mutex instancelock;
};

}  // namespace authentication
}  // namespace services
}  // namespace velmora

#endif
