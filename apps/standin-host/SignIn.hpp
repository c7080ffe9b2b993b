// The add-on's sign-in as the host runs it: the loopback listener that receives the identity
// provider's redirect, the discovery document, the login address opened in the system browser.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "SystemBrowser.hpp"
#include "connection/Server.hpp"

namespace standin {

class SignIn {
public:
    // Creates the listener, fetches the discovery document of the configured identity provider and
    // starts the listener on the configured loopback port. Throws GS::GSException with the
    // start-up text when the discovery document cannot be fetched, std::runtime_error when the
    // listener does not start.
    SignIn ();
    // Stops the listener.
    ~SignIn ();

    SignIn (const SignIn&) = delete;
    SignIn& operator= (const SignIn&) = delete;

    // Opens a new login address in the browser and waits up to timeout for the redirect to bring a
    // token. On failure, why goes to failure.
    bool Run (SystemBrowser& browser, std::chrono::seconds timeout, std::string& failure);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool signedIn = false;
        int redirects = 0;
        std::string listenerError;
    };

    std::shared_ptr<State> state_;
    velmora::riVuzode::qVserverImpl listener_;
};

}  // namespace standin
