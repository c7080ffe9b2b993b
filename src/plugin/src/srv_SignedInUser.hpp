// Who is signed in, as the service knows them: the numeric subject of the sign-in's ID token.
#ifndef VELMORA_SERVICES_SIGNEDINUSER_HPP
#define VELMORA_SERVICES_SIGNEDINUSER_HPP

#include "Definitions.hpp"
#include "Optional.hpp"
#include "UniString.hpp"

namespace velmora {
namespace services {

// The "sub" claim of a compact JWT when it is a decimal number that fits 64 bits (as a JSON
// number or text); none for anything else. The token's signature is not checked: it came from
// the identity provider's token endpoint over verified TLS. Claims nested deeper than the JSON
// layer's bound (Velmora::Json::Detail::MaxNestingDepth) give none.
GS::Optional<GS::Int64> NumericSubjectOfIdToken (const GS::UniString& idToken);

// The subject of the current sign-in's ID token; none when signed out.
GS::Optional<GS::Int64> SignedInUserId ();

}  // namespace services
}  // namespace velmora

#endif
