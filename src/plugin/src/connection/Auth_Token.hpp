// The signed-in user's token, kept in memory only and never turned into JSON.
#ifndef SRC_PLUGIN_SRC_CONNECTION_AUTH_TOKEN_HPP
#define SRC_PLUGIN_SRC_CONNECTION_AUTH_TOKEN_HPP

#include "UniString.hpp"
#include "json/Json.hpp"

namespace velmora {
namespace authentication {

class Token {
public:
    // The access token, sent as the "Bearer" credential.
    Velmora::Json::SimpleProperty<GS::UniString> bearerToken {GS::UniString ("bearerToken")};
    // The refresh token used for renewal.
    Velmora::Json::SimpleProperty<GS::UniString> refreshToken {GS::UniString ("refreshToken")};
    // Host time in seconds from which the token counts as expired and is renewed: a margin before
    // the provider's end, counted from when the token was asked for (Auth_Authenticator.cpp). A
    // token whose renewal failed within that margin is still handed out, with this time passed.
    Velmora::Json::SimpleProperty<int> validity {GS::UniString ("validity")};
};

}  // namespace authentication
}  // namespace velmora

#endif
