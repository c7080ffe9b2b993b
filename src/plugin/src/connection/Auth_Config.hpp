// Sign-in configuration and the identity provider's JSON answers (discovery document, token reply).
#ifndef SRC_PLUGIN_SRC_CONNECTION_AUTH_CONFIG_HPP
#define SRC_PLUGIN_SRC_CONNECTION_AUTH_CONFIG_HPP

#include "json/Json.hpp"

namespace velmora {
namespace authentication {

// What the sign-in needs to know about the identity provider and the add-on's client.
class oauthConfig : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> oAuthEndpoint;
    Velmora::Json::SimpleProperty<GS::UniString> clientId;
    // Never read from or written to JSON: the secret stays out of any text the add-on writes.
    // Empty for a public client.
    Velmora::Json::SimpleProperty<GS::UniString> clientSecret;
    Velmora::Json::SimpleProperty<unsigned int> loopbackPort;
    Velmora::Json::ArrayProperty<GS::UniString> scopes;
    Velmora::Json::SimpleProperty<GS::UniString> hint;

    oauthConfig ();

    // The deployment's configuration: discovery address on the configured identity host, the
    // configured client, the listener port 2346 and the scopes the add-on asks for.
    static oauthConfig GenerateDefault ();

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

namespace models {
namespace requests {

// The identity provider's OpenID Connect discovery document.
class wellKnow : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> issuer;
    Velmora::Json::SimpleProperty<GS::UniString> token_endpoint;
    Velmora::Json::SimpleProperty<GS::UniString> authorization_endpoint;
    Velmora::Json::SimpleProperty<GS::UniString> introspection_endpoint;
    Velmora::Json::SimpleProperty<GS::UniString> userinfo_endpoint;
    Velmora::Json::SimpleProperty<GS::UniString> end_session_endpoint;
    Velmora::Json::SimpleProperty<GS::UniString> jwks_uri;
    Velmora::Json::SimpleProperty<GS::UniString> check_session_iframe;
    Velmora::Json::SimpleProperty<GS::UniString> registration_endpoint;
    Velmora::Json::ArrayProperty<GS::UniString> grant_types_supported;
    Velmora::Json::ArrayProperty<GS::UniString> response_types_supported;
    Velmora::Json::ArrayProperty<GS::UniString> subject_types_supported;
    Velmora::Json::ArrayProperty<GS::UniString> id_token_signing_alg_values_supported;
    Velmora::Json::ArrayProperty<GS::UniString> id_token_encryption_enc_values_supported;
    Velmora::Json::ArrayProperty<GS::UniString> userinfo_signing_alg_values_supported;
    Velmora::Json::ArrayProperty<GS::UniString> request_object_signing_alg_values_supported;
    Velmora::Json::ArrayProperty<GS::UniString> response_modes_supported;
    Velmora::Json::ArrayProperty<GS::UniString> token_endpoint_auth_methods_supported;
    Velmora::Json::ArrayProperty<GS::UniString> token_endpoint_auth_signing_alg_values_supported;
    Velmora::Json::ArrayProperty<GS::UniString> claims_supported;
    Velmora::Json::ArrayProperty<GS::UniString> claim_types_supported;
    Velmora::Json::ArrayProperty<GS::UniString> scopes_supported;
    Velmora::Json::ArrayProperty<GS::UniString> code_challenge_methods_supported;
    Velmora::Json::SimpleProperty<bool> claims_parameter_supported;
    Velmora::Json::SimpleProperty<bool> request_parameter_supported;
    Velmora::Json::SimpleProperty<bool> request_uri_parameter_supported;
    Velmora::Json::SimpleProperty<bool> tls_client_certificate_bound_access_tokens;

    wellKnow ();

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The token endpoint's reply to a code exchange or a renewal.
class tokenResponse : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> access_token;
    Velmora::Json::SimpleProperty<GS::UniString> refresh_token;
    Velmora::Json::SimpleProperty<GS::UniString> token_type;
    Velmora::Json::SimpleProperty<GS::UniString> session_state;
    Velmora::Json::SimpleProperty<GS::UniString> scope;
    Velmora::Json::SimpleProperty<long> expires_in;
    Velmora::Json::SimpleProperty<long> refresh_expires_in;
    Velmora::Json::SimpleProperty<long> not_before_policy;  // JSON key "not-before-policy"
    // The OpenID Connect ID token; sign-out hands it back to the provider as id_token_hint.
    Velmora::Json::SimpleProperty<GS::UniString> id_token;

    tokenResponse ();

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace requests
}  // namespace models
}  // namespace authentication
}  // namespace velmora

#endif
