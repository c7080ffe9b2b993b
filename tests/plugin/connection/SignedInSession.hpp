#pragma once

// Signs the add-on in against the cloud peer the way a user does: the add-on's sign-in listener
// on 127.0.0.1:2346 hands the redirect to Authenticator::HandleLoginResponse, and
// browser-driver.js plays the system browser on the address from Authenticator::GetLoginUrl.
// Use it in NETNS tests with a testsupport::CloudPeer running:
//
//   testsupport::CloudPeer peer;
//   authtest::SignedInSession session(peer);
//   ASSERT_TRUE(session.SignIn()) << session.LastBrowser().output;
//   ... CorvantaAuthenticator::getInstance()->getToken() now holds a token of the provider ...
//
// Build: LIBS ... signin_testsupport.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CloudPeer.hpp"
#include "connection/Server.hpp"

namespace authtest {

// Points the add-on's configuration at the peer through the deployment's environment variables:
// identity and API host 127.0.0.1, the peer's client id, the given client secret (none: a public
// client) and the peer's test CA as an extra trust anchor. Call it before anything builds the
// configuration service (the first call of ConfigService::getInstance reads them).
void PointAddOnAt (const testsupport::CloudPeer& peer, const std::string& clientSecret = "");

// The add-on's sign-in listener on port 2346 whose handler passes each request's raw target to
// the sign-in engine, as the add-on shell does. Records what each call answered.
class SignInListener {
public:
    SignInListener ();
    ~SignInListener ();

    SignInListener (const SignInListener&) = delete;
    SignInListener& operator= (const SignInListener&) = delete;

    // HandleLoginResponse's answers, one per request the listener received, in order.
    std::vector<bool> Results () const;
    // The raw targets the listener received, in order.
    std::vector<std::string> RawUrls () const;
    // A start-up failure reported by the listener, empty when none.
    std::string StartError () const;

private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<bool> results;
        std::vector<std::string> rawUrls;
        std::string startError;
    };
    std::shared_ptr<Shared> shared_;
    velmora::riVuzode::qVserverImpl server_;
};

// PointAddOnAt + Authenticator::Initialise with the default configuration + a SignInListener.
// Throws std::runtime_error when the discovery document cannot be fetched.
class SignedInSession {
public:
    explicit SignedInSession (const testsupport::CloudPeer& peer, const std::string& clientSecret = "");

    // Opens a new login address in the browser driver; true when the redirect gave a token (the
    // listener's handler answered true for the browser's first request).
    bool SignIn (const testsupport::BrowserOptions& options = {});
    // Runs the browser driver on an address of the caller's (e.g. an earlier login address).
    testsupport::BrowserResult Browse (const std::string& loginUrl, const testsupport::BrowserOptions& options = {});

    const testsupport::BrowserResult& LastBrowser () const { return lastBrowser_; }
    const SignInListener& Listener () const { return listener_; }

private:
    const testsupport::CloudPeer& peer_;
    SignInListener listener_;
    testsupport::BrowserResult lastBrowser_;
};

}  // namespace authtest
