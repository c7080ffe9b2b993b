#include "connection/Auth_Config.hpp"

#include "srv_Config.hpp"

namespace velmora {
namespace authentication {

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
    result.loopbackPort.Set (2346u);
    auto& list = result.scopes.GetByRef ();
    list.Push ("offline_access");
    list.Push ("Corvanta_Api");
    list.Push ("openid");
    return result;
}

void oauthConfig::LoadFromJsonValue (const rapidjson::Value* value)
{
    oAuthEndpoint.LoadFromJsonObject (value);
    clientId.LoadFromJsonObject (value);
    loopbackPort.LoadFromJsonObject (value);
    scopes.LoadFromJsonObject (value);
    hint.LoadFromJsonObject (value);
}

void oauthConfig::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    oAuthEndpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    clientId.StoreWithinJsonObject (object, allocator, writeNulls);
    loopbackPort.StoreWithinJsonObject (object, allocator, writeNulls);
    scopes.StoreWithinJsonObject (object, allocator, writeNulls);
    hint.StoreWithinJsonObject (object, allocator, writeNulls);
}

namespace models {
namespace requests {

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

void wellKnow::LoadFromJsonValue (const rapidjson::Value* value)
{
    issuer.LoadFromJsonObject (value);
    token_endpoint.LoadFromJsonObject (value);
    authorization_endpoint.LoadFromJsonObject (value);
    introspection_endpoint.LoadFromJsonObject (value);
    userinfo_endpoint.LoadFromJsonObject (value);
    end_session_endpoint.LoadFromJsonObject (value);
    jwks_uri.LoadFromJsonObject (value);
    check_session_iframe.LoadFromJsonObject (value);
    registration_endpoint.LoadFromJsonObject (value);
    grant_types_supported.LoadFromJsonObject (value);
    response_types_supported.LoadFromJsonObject (value);
    subject_types_supported.LoadFromJsonObject (value);
    id_token_signing_alg_values_supported.LoadFromJsonObject (value);
    id_token_encryption_enc_values_supported.LoadFromJsonObject (value);
    userinfo_signing_alg_values_supported.LoadFromJsonObject (value);
    request_object_signing_alg_values_supported.LoadFromJsonObject (value);
    response_modes_supported.LoadFromJsonObject (value);
    token_endpoint_auth_methods_supported.LoadFromJsonObject (value);
    token_endpoint_auth_signing_alg_values_supported.LoadFromJsonObject (value);
    claims_supported.LoadFromJsonObject (value);
    claim_types_supported.LoadFromJsonObject (value);
    scopes_supported.LoadFromJsonObject (value);
    code_challenge_methods_supported.LoadFromJsonObject (value);
    claims_parameter_supported.LoadFromJsonObject (value);
    request_parameter_supported.LoadFromJsonObject (value);
    request_uri_parameter_supported.LoadFromJsonObject (value);
    tls_client_certificate_bound_access_tokens.LoadFromJsonObject (value);
}

void wellKnow::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                      bool writeNulls) const
{
    issuer.StoreWithinJsonObject (object, allocator, writeNulls);
    token_endpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    authorization_endpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    introspection_endpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    userinfo_endpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    end_session_endpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    jwks_uri.StoreWithinJsonObject (object, allocator, writeNulls);
    check_session_iframe.StoreWithinJsonObject (object, allocator, writeNulls);
    registration_endpoint.StoreWithinJsonObject (object, allocator, writeNulls);
    grant_types_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    response_types_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    subject_types_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    id_token_signing_alg_values_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    id_token_encryption_enc_values_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    userinfo_signing_alg_values_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    request_object_signing_alg_values_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    response_modes_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    token_endpoint_auth_methods_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    token_endpoint_auth_signing_alg_values_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    claims_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    claim_types_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    scopes_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    code_challenge_methods_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    claims_parameter_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    request_parameter_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    request_uri_parameter_supported.StoreWithinJsonObject (object, allocator, writeNulls);
    tls_client_certificate_bound_access_tokens.StoreWithinJsonObject (object, allocator, writeNulls);
}

tokenResponse::tokenResponse ()
    : access_token ("access_token"), refresh_token ("refresh_token"), token_type ("token_type"),
      session_state ("session_state"), scope ("scope"), expires_in ("expires_in"),
      refresh_expires_in ("refresh_expires_in"), not_before_policy ("not-before-policy"), id_token ("id_token")
{}

void tokenResponse::LoadFromJsonValue (const rapidjson::Value* value)
{
    access_token.LoadFromJsonObject (value);
    refresh_token.LoadFromJsonObject (value);
    token_type.LoadFromJsonObject (value);
    session_state.LoadFromJsonObject (value);
    scope.LoadFromJsonObject (value);
    expires_in.LoadFromJsonObject (value);
    refresh_expires_in.LoadFromJsonObject (value);
    not_before_policy.LoadFromJsonObject (value);
    id_token.LoadFromJsonObject (value);
}

void tokenResponse::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                           bool writeNulls) const
{
    access_token.StoreWithinJsonObject (object, allocator, writeNulls);
    refresh_token.StoreWithinJsonObject (object, allocator, writeNulls);
    token_type.StoreWithinJsonObject (object, allocator, writeNulls);
    session_state.StoreWithinJsonObject (object, allocator, writeNulls);
    scope.StoreWithinJsonObject (object, allocator, writeNulls);
    expires_in.StoreWithinJsonObject (object, allocator, writeNulls);
    refresh_expires_in.StoreWithinJsonObject (object, allocator, writeNulls);
    not_before_policy.StoreWithinJsonObject (object, allocator, writeNulls);
    id_token.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace requests
}  // namespace models
}  // namespace authentication
}  // namespace velmora
