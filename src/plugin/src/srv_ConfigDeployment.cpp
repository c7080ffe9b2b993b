/*
 * Builds the deployment settings by starting from built-in defaults and letting environment
 * variables replace individual values. Each replacement must pass a format check for its kind:
 * host name, domain suffix, credential or program. An unset or empty variable keeps the default
 * without comment; a malformed one keeps it and prints a debug note. The lookup can be passed in,
 * so the same path runs against a table instead of the real environment.
 */
#include "srv_ConfigDeployment.hpp"

#include <cstdlib>
#include <string>

#include "GSDebug.hpp"

namespace velmora {
namespace services {
namespace configuration {

namespace {

bool IsLabelCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

void Override (GS::UniString& target, const std::function<const char*(const char*)>& lookup, const char* variable,
               bool (*isValid) (const GS::UniString&))
{
    // Unset and empty are treated alike: both keep the built-in value.
    const char* value = lookup (variable);
    if (value == nullptr || value[0] == '\0')
        return;
    const GS::UniString text (value);
    if (!isValid (text)) {
        DBPrintf ("%s is not of the expected form; the built-in value is used\n", variable);
        return;
    }
    target = text;
}

}  // namespace

DeploymentSettings DeploymentSettings::Defaults ()
{
    DeploymentSettings settings;
    settings.apiHost = "api.corvanta.com";
    settings.authHost = "identity.corvanta.com";
    settings.webHost = "app.corvanta.com";
    settings.webDomainSuffix = ".corvanta.com";
    settings.clientId = "3f6c0e2a9b7d4158a0c2e9f1d4b86a07";
    settings.browserProgram = "xdg-open";
    // No secret is built in: a deployment whose identity provider wants one supplies it.
    return settings;
}

DeploymentSettings DeploymentSettings::FromEnvironment (const std::function<const char*(const char*)>& lookup)
{
    DeploymentSettings settings = Defaults ();
    // An empty lookup function yields the defaults untouched.
    if (!lookup)
        return settings;
    Override (settings.apiHost, lookup, ApiHostVariable, &IsPlainHostName);
    Override (settings.authHost, lookup, AuthHostVariable, &IsPlainHostName);
    Override (settings.webHost, lookup, WebHostVariable, &IsPlainHostName);
    Override (settings.webDomainSuffix, lookup, WebDomainVariable, &IsDomainSuffix);
    Override (settings.clientId, lookup, ClientIdVariable, &IsCredentialText);
    Override (settings.clientSecret, lookup, ClientSecretVariable, &IsCredentialText);
    Override (settings.browserProgram, lookup, BrowserVariable, &IsProgramText);
    return settings;
}

DeploymentSettings DeploymentSettings::FromEnvironment ()
{
    // The real process environment serves as the lookup.
    return FromEnvironment ([] (const char* name) -> const char* { return std::getenv (name); });
}

bool DeploymentSettings::IsPlainHostName (const GS::UniString& text)
{
    const std::string host = text.ToUtf8 ();
    // 253 characters is the longest host name allowed; the empty text is refused.
    if (host.empty () || host.size () > 253)
        return false;
    std::size_t labelStart = 0;
    // The loop walks one dot-separated label at a time. For "ab.cd", "ab" ends at 2, the next
    // label starts at 3 and ends at 5, and labelStart then becomes 6 > 5, which stops the loop. A
    // trailing dot leaves a last label of length 0, so it is refused.
    while (labelStart <= host.size ()) {
        std::size_t labelEnd = host.find ('.', labelStart);
        if (labelEnd == std::string::npos)
            labelEnd = host.size ();
        const std::size_t length = labelEnd - labelStart;
        // The length test runs before the hyphen tests, so host[labelEnd - 1] is never read for an
        // empty label; a label may not start or end with a hyphen, or exceed 63 characters.
        if (length == 0 || length > 63 || host[labelStart] == '-' || host[labelEnd - 1] == '-')
            return false;
        for (std::size_t i = labelStart; i < labelEnd; ++i) {
            if (!IsLabelCharacter (host[i]))
                return false;
        }
        labelStart = labelEnd + 1;
    }
    return true;
}

bool DeploymentSettings::IsDomainSuffix (const GS::UniString& text)
{
    // For ".ab.cd" the leading dot is dropped and "ab.cd" must be a plain host name; "." alone or
    // text without the dot is refused.
    return text.GetLength () > 1 && text[0] == u'.' && IsPlainHostName (text.GetSubstring (1, text.GetLength () - 1));
}

bool DeploymentSettings::IsCredentialText (const GS::UniString& text)
{
    const std::u16string& units = text.ToUtf16 ();
    if (units.empty () || units.size () > 512)
        return false;
    for (const char16_t unit : units) {
        // Only visible ASCII passes: space, control characters, DEL and anything outside ASCII are
        // refused, in at most 512 UTF-16 units.
        if (unit <= 0x20 || unit >= 0x7F)
            return false;
    }
    return true;
}

bool DeploymentSettings::IsProgramText (const GS::UniString& text)
{
    const std::u16string units = text.ToUtf16 ();
    if (units.empty () || units.size () > 4096)
        return false;
    for (const char16_t unit : units) {
        // Unlike credentials, spaces and non-ASCII text are allowed here; only units below 0x20
        // and DEL are refused.
        if (unit < 0x20 || unit == 0x7f)
            return false;
    }
    return true;
}

}  // namespace configuration
}  // namespace services
}  // namespace velmora
