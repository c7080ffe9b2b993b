#include "SignedInSession.hpp"

#include <cstdlib>
#include <stdexcept>

#include "GSException.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/Auth_Config.hpp"
#include "connection/TlsTrust.hpp"
#include "srv_ConfigDeployment.hpp"

namespace authtest {

namespace {

void SetVariable (const char* name, const std::string& value)
{
    if (value.empty ())
        ::unsetenv (name);
    else
        ::setenv (name, value.c_str (), 1);
}

}  // namespace

void PointAddOnAt (const testsupport::CloudPeer& peer, const std::string& clientSecret)
{
    namespace cfg = velmora::services::configuration;
    SetVariable (cfg::AuthHostVariable, "127.0.0.1");
    SetVariable (cfg::ApiHostVariable, "127.0.0.1");
    SetVariable (cfg::ClientIdVariable, peer.ClientId ());
    SetVariable (cfg::ClientSecretVariable, clientSecret);
    SetVariable (velmora::httpClient::tls::kCaFileVariable, peer.CaPath ());
}

SignInListener::SignInListener () : shared_ (std::make_shared<Shared> ())
{
    velmora::riVuzode::serverConfiguration configuration;
    configuration.setThreadCount (1);
    configuration.setPortNumber (2346);
    configuration.setRequestSize (524288);
    server_.SetConfiguration (configuration);

    const std::shared_ptr<Shared> shared = shared_;
    auto onError = std::make_shared<velmora::riVuzode::IqVserver::ErrorCallback> ([shared] (const std::string& text) {
        std::lock_guard<std::mutex> lock (shared->mutex);
        shared->startError = text;
    });
    auto handler = std::make_shared<velmora::riVuzode::IqVserver::RequestHandler> (
        [shared] (const velmora::riVuzode::IRoutedHttpRequest& request) {
            const std::string rawUrl = request.getRawUrl ();
            const bool result =
                velmora::authentication::Authenticator::getInstance ()->HandleLoginResponse (GS::UniString (rawUrl));
            std::lock_guard<std::mutex> lock (shared->mutex);
            shared->rawUrls.push_back (rawUrl);
            shared->results.push_back (result);
        });
    if (!server_.StartServer (onError, handler))
        throw std::runtime_error ("SignInListener: a sign-in listener already runs in this process");
}

SignInListener::~SignInListener ()
{
    server_.StopServer ();
}

std::vector<bool> SignInListener::Results () const
{
    std::lock_guard<std::mutex> lock (shared_->mutex);
    return shared_->results;
}

std::vector<std::string> SignInListener::RawUrls () const
{
    std::lock_guard<std::mutex> lock (shared_->mutex);
    return shared_->rawUrls;
}

std::string SignInListener::StartError () const
{
    std::lock_guard<std::mutex> lock (shared_->mutex);
    return shared_->startError;
}

namespace {

// Runs before the listener is made: the configuration must see the peer's settings first.
const testsupport::CloudPeer& Initialised (const testsupport::CloudPeer& peer, const std::string& clientSecret)
{
    PointAddOnAt (peer, clientSecret);
    try {
        velmora::authentication::Authenticator::getInstance ()->Initialise (
            velmora::authentication::oauthConfig::GenerateDefault ());
    } catch (const GS::GSException& e) {
        throw std::runtime_error (std::string ("SignedInSession: ") + e.what ());
    }
    return peer;
}

}  // namespace

SignedInSession::SignedInSession (const testsupport::CloudPeer& peer, const std::string& clientSecret)
    : peer_ (Initialised (peer, clientSecret))
{}

bool SignedInSession::SignIn (const testsupport::BrowserOptions& options)
{
    const std::string loginUrl = velmora::authentication::Authenticator::getInstance ()->GetLoginUrl ().ToUtf8 ();
    if (loginUrl.empty ())
        return false;
    const size_t before = listener_.Results ().size ();
    Browse (loginUrl, options);
    const std::vector<bool> results = listener_.Results ();
    return results.size () > before && results[before];
}

testsupport::BrowserResult SignedInSession::Browse (const std::string& loginUrl,
                                                    const testsupport::BrowserOptions& options)
{
    lastBrowser_ = peer_.RunBrowser (loginUrl, options);
    return lastBrowser_;
}

}  // namespace authtest
