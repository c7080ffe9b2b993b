/*
 * Builds the default sign-in configuration and gives three JSON records (the configuration, the
 * provider's discovery document and its token reply) their load, store and write operations. Each
 * constructor binds every property to its JSON key, and each record has one template that lists
 * its properties once. Loading, storing and writing all pass their visitor through that list, so
 * the three directions always cover the same members in the same order.
 */
#include "connection/Auth_Config.hpp"

#include "srv_Config.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace authentication {

// Each property's constructor argument is its JSON key, so renaming a member here changes nothing
// on the wire, while changing the text does.
oauthConfig::oauthConfig ()
    : oAuthEndpoint ("oAuthEndpoint"), clientId ("clientId"), clientSecret ("clientSecret"),
      loopbackPort ("loopbackPort"), scopes ("scopes"), hint ("hint")
{}

oauthConfig oauthConfig::GenerateDefault ()
{
    const auto config = velmora::services::ConfigService::getInstance ();
    oauthConfig result;
    result.oAuthEndpoint.Set ("https://" + config->getBaseAuthUrl () + "/.well-known/openid-configuration");
    result.clientId.Set (config->getClientId ());
    result.clientSecret.Set (config->getClientSecret ());
    // The literal is unsigned to match the property's unsigned int type.
    result.loopbackPort.Set (2346u);
    // GetByRef hands back the list in place, so the pushes land in result; the scopes are stored
    // in this order.
    auto& list = result.scopes.GetByRef ();
    list.Push ("offline_access");
    list.Push ("Corvanta_Api");
    list.Push ("openid");
    return result;
}

namespace {

// Taking Record as a template parameter lets one list serve both the non-const load and the const
// store and write.
template <typename Record, typename Visit>
void oauthConfigFields (Record& r, Visit&& visit)
{
    // clientSecret is missing from this list, so none of the three operations ever touches it.
    visit (r.oAuthEndpoint, r.clientId, r.loopbackPort, r.scopes, r.hint);
}

}  // namespace

void oauthConfig::LoadFromJsonValue (const rapidjson::Value* value)
{
    // Load assigns each listed property from the value.
    oauthConfigFields (*this, Load {value});
}

void oauthConfig::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    // Store adds each listed property to the object, using the allocator, and writeNulls decides
    // whether unset properties are included.
    oauthConfigFields (*this, Store {object, allocator, writeNulls});
}
void oauthConfig::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    // Write streams the same properties through the writer instead of building a DOM value.
    oauthConfigFields (*this, Write {writer, writeNulls});
}

namespace models {
namespace requests {

// The keys are the OpenID Connect discovery names and match the member names one for one.
wellKnow::wellKnow ()
    : issuer ("issuer"), token_endpoint ("token_endpoint"), authorization_endpoint ("authorization_endpoint"),
      introspection_endpoint ("introspection_endpoint"), userinfo_endpoint ("userinfo_endpoint"),
      end_session_endpoint ("end_session_endpoint"), jwks_uri ("jwks_uri"),
      check_session_iframe ("check_session_iframe"), registration_endpoint ("registration_endpoint"),
      grant_types_supported ("grant_types_supported"), response_types_supported ("response_types_supported"),
      subject_types_supported ("subject_types_supported"),
      id_token_signing_alg_values_supported ("id_token_signing_alg_values_supported"),
      id_token_encryption_enc_values_supported ("id_token_encryption_enc_values_supported"),
      userinfo_signing_alg_values_supported ("userinfo_signing_alg_values_supported"),
      request_object_signing_alg_values_supported ("request_object_signing_alg_values_supported"),
      response_modes_supported ("response_modes_supported"),
      token_endpoint_auth_methods_supported ("token_endpoint_auth_methods_supported"),
      token_endpoint_auth_signing_alg_values_supported ("token_endpoint_auth_signing_alg_values_supported"),
      claims_supported ("claims_supported"), claim_types_supported ("claim_types_supported"),
      scopes_supported ("scopes_supported"), code_challenge_methods_supported ("code_challenge_methods_supported"),
      claims_parameter_supported ("claims_parameter_supported"),
      request_parameter_supported ("request_parameter_supported"),
      request_uri_parameter_supported ("request_uri_parameter_supported"),
      tls_client_certificate_bound_access_tokens ("tls_client_certificate_bound_access_tokens")
{}

namespace {

template <typename Record, typename Visit>
void wellKnowFields (Record& r, Visit&& visit)
{
    // Every discovery member appears here; a member added to the class but not to this list is
    // never loaded, stored or written.
    visit (r.issuer, r.token_endpoint, r.authorization_endpoint, r.introspection_endpoint, r.userinfo_endpoint,
           r.end_session_endpoint, r.jwks_uri, r.check_session_iframe, r.registration_endpoint, r.grant_types_supported,
           r.response_types_supported, r.subject_types_supported, r.id_token_signing_alg_values_supported,
           r.id_token_encryption_enc_values_supported, r.userinfo_signing_alg_values_supported,
           r.request_object_signing_alg_values_supported, r.response_modes_supported,
           r.token_endpoint_auth_methods_supported, r.token_endpoint_auth_signing_alg_values_supported,
           r.claims_supported, r.claim_types_supported, r.scopes_supported, r.code_challenge_methods_supported,
           r.claims_parameter_supported, r.request_parameter_supported, r.request_uri_parameter_supported,
           r.tls_client_certificate_bound_access_tokens);
}

}  // namespace

void wellKnow::LoadFromJsonValue (const rapidjson::Value* value)
{
    wellKnowFields (*this, Load {value});
}

void wellKnow::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                      bool writeNulls) const
{
    wellKnowFields (*this, Store {object, allocator, writeNulls});
}
void wellKnow::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    wellKnowFields (*this, Write {writer, writeNulls});
}

// The member not_before_policy is bound to the key "not-before-policy" because a hyphen cannot
// appear in a C++ name.
tokenResponse::tokenResponse ()
    : access_token ("access_token"), refresh_token ("refresh_token"), token_type ("token_type"),
      session_state ("session_state"), scope ("scope"), expires_in ("expires_in"),
      refresh_expires_in ("refresh_expires_in"), not_before_policy ("not-before-policy"), id_token ("id_token")
{}

namespace {

template <typename Record, typename Visit>
void tokenResponseFields (Record& r, Visit&& visit)
{
    // id_token is in the list, so an ID token sent with a code exchange or a renewal is loaded
    // along with the access token.
    visit (r.access_token, r.refresh_token, r.token_type, r.session_state, r.scope, r.expires_in, r.refresh_expires_in,
           r.not_before_policy, r.id_token);
}

}  // namespace

void tokenResponse::LoadFromJsonValue (const rapidjson::Value* value)
{
    tokenResponseFields (*this, Load {value});
}

void tokenResponse::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                           bool writeNulls) const
{
    tokenResponseFields (*this, Store {object, allocator, writeNulls});
}
void tokenResponse::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    tokenResponseFields (*this, Write {writer, writeNulls});
}

}  // namespace requests
}  // namespace models
}  // namespace authentication
}  // namespace velmora
