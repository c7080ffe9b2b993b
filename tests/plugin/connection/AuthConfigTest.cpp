// Sign-in configuration and the identity provider's JSON answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CloudPeer.hpp"
#include "SignInDeployment.hpp"
#include "connection/Auth_Config.hpp"
#include "srv_ConfigDeployment.hpp"

using velmora::authentication::oauthConfig;
using velmora::authentication::models::requests::tokenResponse;
using velmora::authentication::models::requests::wellKnow;

namespace {

// Joins with '|' and puts no separator before the first item: {"a","b"} gives "a|b" and an empty
// list gives "". The order is kept, so comparing the texts also checks the order.
std::string Texts (const GS::Array<GS::UniString>& list)
{
    std::string out;
    for (GS::UIndex i = 0; i < list.GetSize (); ++i)
        out += (i ? "|" : "") + list[i].ToUtf8 ();
    return out;
}

}  // namespace

// The configuration service is built once per process, from the deployment of SignInDeployment.cpp.
TEST (AuthConfig, DefaultTakesHostAndClientFromTheDeployment)
{
    const oauthConfig config = oauthConfig::GenerateDefault ();
    EXPECT_EQ (config.oAuthEndpoint.Get ().ToUtf8 (),
               std::string ("https://") + authtest::kDeployedHost + "/.well-known/openid-configuration");
    EXPECT_EQ (config.clientId.Get ().ToUtf8 (), testsupport::CloudPeer::kDefaultClientId);
    EXPECT_EQ (config.clientSecret.Get ().ToUtf8 (), authtest::kDeployedSecret);
    // ASSERT stops the test here, so Get is never called on an absent port.
    ASSERT_TRUE (config.loopbackPort.HasValue ());
    EXPECT_EQ (config.loopbackPort.Get (), 2346u);
    // The three scopes must come in this exact order.
    EXPECT_EQ (Texts (config.scopes.Get ()), "offline_access|Corvanta_Api|openid");
    // The default configuration leaves the hint unset.
    EXPECT_FALSE (config.hint.HasValue ());
}

TEST (AuthConfig, DefaultWithoutDeployedSecretIsAPublicClient)
{
    namespace cfg = velmora::services::configuration;
    // The lambda answers nullptr for every variable name, so the environment supplies nothing. The
    // secret comes out empty, yet the client id still has 32 characters.
    const cfg::DeploymentSettings deployment =
        cfg::DeploymentSettings::FromEnvironment ([] (const char*) -> const char* { return nullptr; });
    EXPECT_TRUE (deployment.clientSecret.IsEmpty ());
    EXPECT_EQ (deployment.clientId.GetLength (), 32u);
}

TEST (AuthConfig, JsonFormNeverCarriesTheSecret)
{
    oauthConfig config;
    config.oAuthEndpoint.Set ("https://idp/.well-known/openid-configuration");
    config.clientId.Set ("client");
    config.clientSecret.Set ("TopSecret");
    config.loopbackPort.Set (2346u);
    config.scopes.Add ("openid");
    // The secret was set but does not appear in the output, and the hint was not set and is left
    // out. The members come out in the order endpoint, clientId, loopbackPort, scopes.
    const std::string json = Velmora::Json::Converter<oauthConfig>::ToString (config, true).ToUtf8 ();
    EXPECT_EQ (json, "{\"oAuthEndpoint\":\"https://idp/.well-known/openid-configuration\",\"clientId\":\"client\","
                     "\"loopbackPort\":2346,\"scopes\":[\"openid\"]}");

    // Reading ignores a clientSecret in the input, while the other members, hint among them, are
    // read.
    const oauthConfig loaded = Velmora::Json::Converter<oauthConfig>::FromString (
        GS::UniString ("{\"clientId\":\"c\",\"clientSecret\":\"leak\",\"hint\":\"h\",\"loopbackPort\":1}"));
    EXPECT_FALSE (loaded.clientSecret.HasValue ());
    EXPECT_EQ (loaded.clientId.Get ().ToUtf8 (), "c");
    EXPECT_EQ (loaded.hint.Get ().ToUtf8 (), "h");
    EXPECT_EQ (loaded.loopbackPort.Get (), 1u);
}

TEST (AuthConfig, DiscoveryDocumentKeepsKnownMembersAndIgnoresOthers)
{
    // unknown_member holds a nested object and comes before code_challenge_methods_supported. The
    // later members are still read, so the unknown member is skipped without ending the parse.
    const wellKnow doc = Velmora::Json::Converter<wellKnow>::FromString (
        GS::UniString ("{\"issuer\":\"https://idp\",\"authorization_endpoint\":\"https://idp/connect/authorize\","
                       "\"token_endpoint\":\"https://idp/connect/token\",\"unknown_member\":{\"x\":1},"
                       "\"code_challenge_methods_supported\":[\"S256\"],\"claims_parameter_supported\":false,"
                       "\"backchannel_logout_supported\":true}"));
    EXPECT_EQ (doc.issuer.Get ().ToUtf8 (), "https://idp");
    EXPECT_EQ (doc.authorization_endpoint.Get ().ToUtf8 (), "https://idp/connect/authorize");
    EXPECT_EQ (doc.token_endpoint.Get ().ToUtf8 (), "https://idp/connect/token");
    EXPECT_EQ (Texts (doc.code_challenge_methods_supported.Get ()), "S256");
    // A false flag must be told apart from an absent one, so presence is checked first.
    ASSERT_TRUE (doc.claims_parameter_supported.HasValue ());
    EXPECT_FALSE (doc.claims_parameter_supported.Get ());
    // Members the document left out stay absent or empty.
    EXPECT_FALSE (doc.end_session_endpoint.HasValue ());
    // A missing list reads as an empty list, while a missing scalar reads as having no value.
    EXPECT_TRUE (doc.grant_types_supported.Get ().IsEmpty ());
    EXPECT_FALSE (doc.request_parameter_supported.HasValue ());
}

TEST (AuthConfig, DiscoveryDocumentWritesMembersInItsOrder)
{
    // The members are set in a different order from the expected text, so the output follows
    // wellKnow's own member order. Members left unset are omitted.
    wellKnow doc;
    doc.tls_client_certificate_bound_access_tokens.Set (true);
    doc.scopes_supported.Add ("openid");
    doc.issuer.Set ("i");
    doc.token_endpoint.Set ("t");
    EXPECT_EQ (Velmora::Json::Converter<wellKnow>::ToString (doc, true).ToUtf8 (),
               "{\"issuer\":\"i\",\"token_endpoint\":\"t\",\"scopes_supported\":[\"openid\"],"
               "\"tls_client_certificate_bound_access_tokens\":true}");
}

TEST (AuthConfig, TokenReplyReadsEveryMemberIncludingHyphenatedKey)
{
    // Both "not-before-policy":5 and "not_before_policy":9 are given, and the field gets 5, so the
    // hyphenated key is the one read into not_before_policy.
    const tokenResponse reply = Velmora::Json::Converter<tokenResponse>::FromString (
        "{\"access_token\":\"at\",\"refresh_token\":\"rt\",\"token_type\":\"Bearer\",\"session_state\":\"s\","
        "\"scope\":\"openid\",\"expires_in\":3600,\"refresh_expires_in\":7200,\"not-before-policy\":5,"
        "\"not_before_policy\":9,\"id_token\":\"a.b.c\"}");
    EXPECT_EQ (reply.access_token.Get ().ToUtf8 (), "at");
    EXPECT_EQ (reply.refresh_token.Get ().ToUtf8 (), "rt");
    EXPECT_EQ (reply.token_type.Get ().ToUtf8 (), "Bearer");
    EXPECT_EQ (reply.session_state.Get ().ToUtf8 (), "s");
    EXPECT_EQ (reply.scope.Get ().ToUtf8 (), "openid");
    EXPECT_EQ (reply.expires_in.Get (), 3600);
    EXPECT_EQ (reply.refresh_expires_in.Get (), 7200);
    EXPECT_EQ (reply.not_before_policy.Get (), 5);
    EXPECT_EQ (reply.id_token.Get ().ToUtf8 (), "a.b.c");
}

TEST (AuthConfig, TokenReplyThatIsNoObjectGivesAnEmptyRecord)
{
    // Empty text, an array, null, a cut-off object and a bare string are all read without
    // throwing. Each yields a record with nothing set.
    for (const char* text : {"", "[]", "null", "{\"access_token\":", "\"at\""}) {
        const tokenResponse reply = Velmora::Json::Converter<tokenResponse>::FromString (text);
        EXPECT_FALSE (reply.access_token.HasValue ()) << text;
        EXPECT_FALSE (reply.expires_in.HasValue ()) << text;
    }
}
