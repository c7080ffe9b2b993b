#ifndef TESTS_PLUGIN_CONNECTION_SIGNEDINSESSION_HPP
#define TESTS_PLUGIN_CONNECTION_SIGNEDINSESSION_HPP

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
#include "ScratchFiles.hpp"
#include "connection/Server.hpp"

namespace authtest {

// Environment switches that put every variable back when they go.
using DeploymentSwitches = std::vector<std::unique_ptr<testsupport::ScopedEnv>>;

// Points the add-on's configuration at the peer through the deployment's environment variables:
// identity and API host 127.0.0.1, the peer's client id, the given client secret (none: a public
// client) and the peer's test CA as an extra trust anchor, until the switches go. The configuration
// service reads the hosts once per process, at its first getInstance: a program whose cases run in
// one process builds it once from one deployment (see SignInDeployment.cpp).
DeploymentSwitches PointAddOnAt (const testsupport::CloudPeer& peer, const std::string& clientSecret = "");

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
    // Waits for the outcome of the listener's start: true when it listens.
    bool Listening () const;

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

// PointAddOnAt + Authenticator::Initialise with the default configuration for this peer's client
// (its id and the given secret) + a SignInListener.
// Throws std::runtime_error when the discovery document cannot be fetched.
class SignedInSession {
public:
    explicit SignedInSession (const testsupport::CloudPeer& peer, const std::string& clientSecret = "");
    // The engine is a process-wide singleton: it forgets this session's token and goes back to the
    // host clock, so the next case of the process starts signed out.
    ~SignedInSession ();

    // Opens a new login address in the browser driver; true when the redirect gave a token (the
    // listener's handler answered true for the browser's first request).
    bool SignIn (const testsupport::BrowserOptions& options = {});
    // Runs the browser driver on an address of the caller's (e.g. an earlier login address), once
    // the listener listens; when its start failed, runs nothing and the result's output says why.
    testsupport::BrowserResult Browse (const std::string& loginUrl, const testsupport::BrowserOptions& options = {});

    const testsupport::BrowserResult& LastBrowser () const { return lastBrowser_; }
    const SignInListener& Listener () const { return listener_; }

private:
    DeploymentSwitches deployment_;
    const testsupport::CloudPeer& peer_;
    SignInListener listener_;
    testsupport::BrowserResult lastBrowser_;
};

}  // namespace authtest

#endif
