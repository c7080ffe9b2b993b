// Deployment values: the hosts the add-on talks to and its sign-in client. Compiled-in defaults,
// each overridable at run time by an environment variable.
#ifndef VELMORA_SERVICES_CONFIGDEPLOYMENT_HPP
#define VELMORA_SERVICES_CONFIGDEPLOYMENT_HPP

#include <functional>

#include "UniString.hpp"

namespace velmora {
namespace services {
namespace configuration {

// Environment variables that override the defaults. An unset or empty variable keeps the default;
// a value of the wrong form is ignored (with a line on the debug output that names the variable,
// never its value).
constexpr const char* ApiHostVariable = "CORVANTA_API_HOST";            // plain host name
constexpr const char* AuthHostVariable = "CORVANTA_AUTH_HOST";          // plain host name
constexpr const char* WebHostVariable = "CORVANTA_WEB_HOST";            // plain host name
constexpr const char* WebDomainVariable = "CORVANTA_WEB_DOMAIN";        // "." and a plain host name
constexpr const char* ClientIdVariable = "CORVANTA_CLIENT_ID";          // printable ASCII, no blanks
constexpr const char* ClientSecretVariable = "CORVANTA_CLIENT_SECRET";  // printable ASCII, no blanks
constexpr const char* BrowserVariable = "CORVANTA_BROWSER";             // a program name or path

struct DeploymentSettings {
    GS::UniString apiHost;          // the service's API host
    GS::UniString authHost;         // the identity provider's host
    GS::UniString webHost;          // the host that serves the window pages
    GS::UniString webDomainSuffix;  // ".domain" after a hub's name for the service's web site
    GS::UniString clientId;         // the sign-in client identifier
    GS::UniString clientSecret;     // the sign-in client secret; empty unless the deployment sets one
    GS::UniString browserProgram;   // the program that opens web addresses (the system browser)

    static DeploymentSettings Defaults ();

    // The defaults with the overrides that lookup finds; lookup answers null for an unset name.
    static DeploymentSettings FromEnvironment (const std::function<const char*(const char*)>& lookup);
    // The same from the process environment.
    static DeploymentSettings FromEnvironment ();

    // A host name alone: labels of letters, digits and "-" joined by dots (no scheme, port or path).
    static bool IsPlainHostName (const GS::UniString& text);
    // A web domain suffix: "." followed by a plain host name.
    static bool IsDomainSuffix (const GS::UniString& text);
    // A credential that travels in a form body: 1 to 512 printable ASCII characters, no blanks.
    static bool IsCredentialText (const GS::UniString& text);
    // A program to start: a name found on PATH or a path, 1 to 4096 characters, no control characters.
    static bool IsProgramText (const GS::UniString& text);
};

}  // namespace configuration
}  // namespace services
}  // namespace velmora

#endif
