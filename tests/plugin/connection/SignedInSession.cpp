/*
 * Drives a sign-in against a local cloud peer. PointAddOnAt sets the hosts, client id, secret and
 * CA file through scoped environment variables. SignInListener serves HTTP on port 2346 and passes
 * each request's raw URL to the authenticator singleton's HandleLoginResponse, recording the URLs
 * and results under a mutex. SignedInSession holds those switches, initialises the authenticator
 * with the peer's client, opens the login URL in the peer's browser and reads the listener's
 * results; its destructor releases the token and restores the real clock.
 */
#include "SignedInSession.hpp"

#include <cstdlib>
#include <stdexcept>

#include "GSException.hpp"
#include "GSTime.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/Auth_Config.hpp"
#include "connection/TlsTrust.hpp"
#include "srv_ConfigDeployment.hpp"

namespace authtest {

DeploymentSwitches PointAddOnAt (const testsupport::CloudPeer& peer, const std::string& clientSecret)
{
    namespace cfg = velmora::services::configuration;
    // An empty value becomes nullopt rather than an empty string, e.g. a peer without a CA path.
    const auto orNone = [] (const std::string& value) {
        return value.empty () ? std::nullopt : std::optional<std::string> (value);
    };
    DeploymentSwitches switches;
    switches.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::AuthHostVariable, "127.0.0.1"));
    switches.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::ApiHostVariable, "127.0.0.1"));
    switches.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::ClientIdVariable, orNone (peer.ClientId ())));
    switches.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::ClientSecretVariable, orNone (clientSecret)));
    switches.push_back (
        std::make_unique<testsupport::ScopedEnv> (velmora::httpClient::tls::kCaFileVariable, orNone (peer.CaPath ())));
    // The host's HTTP client trusts what OpenSSL's standard variable names.
    switches.push_back (std::make_unique<testsupport::ScopedEnv> ("SSL_CERT_FILE", orNone (peer.CaPath ())));
    return switches;
}

SignInListener::SignInListener () : shared_ (std::make_shared<Shared> ())
{
    velmora::riVuzode::serverConfiguration configuration;
    configuration.setThreadCount (1);
    configuration.setPortNumber (2346);
    configuration.setRequestSize (524288);
    server_.SetConfiguration (configuration);

    // The callbacks capture this shared_ptr copy, not this, so the recorded state stays alive for
    // as long as the server holds the callbacks.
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
            // The authenticator is called before the lock is taken; only the recording is
            // serialised against the readers below.
            std::lock_guard<std::mutex> lock (shared->mutex);
            shared->rawUrls.push_back (rawUrl);
            shared->results.push_back (result);
        });
    // A false return from StartServer becomes an exception, so no session exists without a started
    // listener.
    if (!server_.StartServer (onError, handler))
        throw std::runtime_error ("SignInListener: a sign-in listener already runs in this process");
}

SignInListener::~SignInListener ()
{
    server_.StopServer ();
}

bool SignInListener::Listening () const
{
    return server_.WaitUntilListening ();
}

std::vector<bool> SignInListener::Results () const
{
    // Returns a copy taken under the lock, so the caller gets a snapshot while the handler may
    // keep appending.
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

// Runs before the listener is made. The client's id and secret are this peer's: the configuration
// service may have been built by an earlier case of the same process.
const testsupport::CloudPeer& Initialised (const testsupport::CloudPeer& peer, const std::string& clientSecret)
{
    // Starts from the defaults and overrides only the client id and secret.
    velmora::authentication::oauthConfig config = velmora::authentication::oauthConfig::GenerateDefault ();
    config.clientId.Set (GS::UniString (peer.ClientId ()));
    config.clientSecret.Set (GS::UniString (clientSecret));
    try {
        velmora::authentication::Authenticator::getInstance ()->Initialise (config);
    } catch (const GS::GSException& e) {
        // Rethrown as std::runtime_error with a prefix, so the failure reaches the test as a
        // standard exception.
        throw std::runtime_error (std::string ("SignedInSession: ") + e.what ());
    }
    // Returning the peer lets this call run inside the constructor's initialiser list as peer_ is
    // bound.
    return peer;
}

}  // namespace

SignedInSession::SignedInSession (const testsupport::CloudPeer& peer, const std::string& clientSecret)
    : deployment_ (PointAddOnAt (peer, clientSecret)), peer_ (Initialised (peer, clientSecret))
{}

SignedInSession::~SignedInSession ()
{
    const auto engine = velmora::authentication::Authenticator::getInstance ();
    // Drops the token and puts back the real clock, so a clock set by a case does not carry over
    // to later cases.
    engine->ReleaseToken ();
    engine->SetClock ([] { return TIGetTime (); });
}

bool SignedInSession::SignIn (const testsupport::BrowserOptions& options)
{
    const std::string loginUrl = velmora::authentication::Authenticator::getInstance ()->GetLoginUrl ().ToUtf8 ();
    if (loginUrl.empty ())
        return false;
    // Counting first means only a response to this browse counts. For example, with 2 results
    // before and 3 after, results[2] decides; if the handler never ran, the size stays 2 and the
    // result is false.
    const size_t before = listener_.Results ().size ();
    Browse (loginUrl, options);
    const std::vector<bool> results = listener_.Results ();
    return results.size () > before && results[before];
}

testsupport::BrowserResult SignedInSession::Browse (const std::string& loginUrl,
                                                    const testsupport::BrowserOptions& options)
{
    // The listener binds on a thread of its own: a browser sent before it listens finds the port
    // closed, as the add-on's own start-up knows (it too waits before it offers the sign-in).
    if (!listener_.Listening ()) {
        // A fresh result whose output carries the start error, so the caller can see why the
        // browser was not run.
        lastBrowser_ = testsupport::BrowserResult ();
        lastBrowser_.output = "the sign-in listener does not listen: " + listener_.StartError ();
        lastBrowser_.lines = {lastBrowser_.output};
        return lastBrowser_;
    }
    // Kept in lastBrowser_ so a case can inspect the browser's output after SignIn, which discards
    // it.
    lastBrowser_ = peer_.RunBrowser (loginUrl, options);
    return lastBrowser_;
}

}  // namespace authtest
