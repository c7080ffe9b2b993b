/*
 * Runs the add-on's sign-in through a loopback listener. The constructor gives the shared
 * authenticator its default configuration and starts a one-thread listener on that configuration's
 * loopback port; the listener's handler passes each incoming request's URL to the authenticator. A
 * State held by shared_ptr is shared between the listener's callbacks, on the listener's thread,
 * and Run, on the caller's thread, guarded by its mutex and signalled through its condition
 * variable. Run opens the login address in the browser, then waits on that state until a token, a
 * listener error, a failing browser exit or the deadline, and names the cause.
 */
#include "SignIn.hpp"

#include <stdexcept>

#include "connection/Auth_Authenticator.hpp"
#include "connection/Auth_Config.hpp"

namespace standin {

namespace {

using velmora::authentication::Authenticator;

}  // namespace

SignIn::SignIn () : state_ (std::make_shared<State> ())
{
    // The listener's port is taken from this same configuration, so it listens where the
    // authenticator expects the redirect.
    const velmora::authentication::oauthConfig configuration = velmora::authentication::oauthConfig::GenerateDefault ();
    Authenticator::getInstance ()->Initialise (configuration);

    velmora::riVuzode::serverConfiguration listenerConfiguration;
    listenerConfiguration.setThreadCount (1);
    listenerConfiguration.setPortNumber (static_cast<int> (configuration.loopbackPort.Get ()));
    listener_.SetConfiguration (listenerConfiguration);

    // The callbacks capture their own reference to the state rather than this.
    const std::shared_ptr<State> state = state_;
    auto onError = std::make_shared<velmora::riVuzode::IqVserver::ErrorCallback> ([state] (const std::string& text) {
        std::lock_guard<std::mutex> lock (state->mutex);
        state->listenerError = text;
        state->changed.notify_all ();
    });
    // Runs on the listener's thread: the code exchange happens there, as in the host.
    auto handler = std::make_shared<velmora::riVuzode::IqVserver::RequestHandler> (
        [state] (const velmora::riVuzode::IRoutedHttpRequest& request) {
            // The authenticator reads the redirect's raw URL and answers whether it yielded a
            // token.
            const bool gotToken =
                Authenticator::getInstance ()->HandleLoginResponse (GS::UniString (request.getRawUrl ()));
            std::lock_guard<std::mutex> lock (state->mutex);
            // Counted whether or not a token came, so Run can tell a redirect without a token from
            // no redirect at all.
            ++state->redirects;
            // Once a token has come, a later redirect without one does not clear it.
            state->signedIn = state->signedIn || gotToken;
            state->changed.notify_all ();
        });
    // Throwing here means ~SignIn, and so its StopServer, never runs for this object.
    if (!listener_.StartServer (onError, handler)) {
        throw std::runtime_error ("the sign-in listener is already running");
    }
}

SignIn::~SignIn ()
{
    listener_.StopServer ();
}

bool SignIn::Run (SystemBrowser& browser, std::chrono::seconds timeout, std::string& failure)
{
    // Asked anew on each Run; an empty answer means there is nothing to open.
    const std::string loginAddress = Authenticator::getInstance ()->GetLoginUrl ().ToUtf8 ();
    if (loginAddress.empty ()) {
        failure = "no login address (discovery document without an authorization endpoint)";
        return false;
    }
    if (!browser.Open (loginAddress)) {
        failure = "the system browser could not be started";
        return false;
    }
    // The browser stand-in may give up (a refused sign-in); a real browser's opener ends at once
    // with 0, so only a failure code ends the wait early.
    const auto deadline = std::chrono::steady_clock::now () + timeout;
    int browserExit = 0;
    bool browserFailed = false;
    std::unique_lock<std::mutex> lock (state_->mutex);
    // Checked under the lock; the 200 ms wait also wakes the loop to poll the browser when nothing
    // notifies.
    while (!state_->signedIn && state_->listenerError.empty () && std::chrono::steady_clock::now () < deadline) {
        state_->changed.wait_for (lock, std::chrono::milliseconds (200));
        // An exit of 0 keeps the wait going, since a real browser's opener ends at once with 0.
        if (browser.HasEnded (browserExit) && browserExit != 0) {
            browserFailed = true;
            break;
        }
    }
    // Checked first, so a token that came in the same round as a browser failure still counts as
    // success.
    if (state_->signedIn) {
        return true;
    }
    if (browserFailed) {
        failure = "the system browser ended with code " + std::to_string (browserExit);
    } else if (!state_->listenerError.empty ()) {
        failure = "the sign-in listener failed: " + state_->listenerError;
    } else if (state_->redirects > 0) {
        failure = "the identity provider's redirect brought no token";
    } else {
        failure = "no redirect from the identity provider within " + std::to_string (timeout.count ()) + " s";
    }
    return false;
}

}  // namespace standin
