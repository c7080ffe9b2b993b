#include "UserSession.hpp"

#include <algorithm>

#include "ServiceSummary.hpp"
#include "StandIn/Host.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "srv_Config.hpp"

namespace standin {

namespace {

std::size_t SignInHandOvers ()
{
    const auto calls = StandIn::CommandCalls ();
    return static_cast<std::size_t> (
        std::count_if (calls.begin (), calls.end (), [] (const StandIn::CommandCall& call) {
            return call.command == "KQ10 1" && call.onMainThread;
        }));
}

}  // namespace

UserSession::UserSession (const Options& options) : options_ (options), browser_ (options.browser) {}

bool UserSession::WaitFor (const Action& action, std::ostream& out, std::ostream& errors)
{
    if (action.condition == "idle") {
        StandIn::RunPending ();
        return true;
    }
    const std::size_t before = SignInHandOvers ();
    int browserExit = 0;
    bool browserFailed = false;
    const bool signedIn = StandIn::RunUntil (
        [&] {
            if (SignInHandOvers () > before)
                return true;
            // A browser stand-in that gives up (a refused sign-in) ends the wait; a real browser's
            // opener ends at once with 0.
            browserFailed = browser_.HasEnded (browserExit) && browserExit != 0;
            return browserFailed;
        },
        action.bound);
    if (signedIn && !browserFailed) {
        out << "Signed in (the add-on's re-entry command ran on the main thread).\n\n";
        return true;
    }
    if (browserFailed)
        errors << "Sign-in failed: the system browser ended with code " << browserExit << "\n";
    else
        errors << "Sign-in failed: no completed sign-in within " << action.bound.count () << " s\n";
    return false;
}

bool UserSession::Play (const std::vector<Action>& actions, std::ostream& out, std::ostream& errors)
{
    for (const Action& action : actions) {
        switch (action.kind) {
        case Action::Kind::ChooseMenuItem:
            if (!StandIn::ChooseMenuItem (action.menu, action.item)) {
                errors << "line " << action.line << ": the add-on serves no menu item " << action.menu << "/"
                       << action.item << "\n";
                return false;
            }
            StandIn::RunPending ();
            break;
        case Action::Kind::OpenLoginInBrowser: {
            const std::string address =
                velmora::authentication::Authenticator::getInstance ()->GetLoginUrl ().ToUtf8 ();
            if (address.empty () || !browser_.Open (address)) {
                errors << "line " << action.line << ": the login address could not be opened\n";
                return false;
            }
            break;
        }
        case Action::Kind::WaitFor:
            if (!WaitFor (action, out, errors))
                return false;
            break;
        case Action::Kind::ListService:
            if (!PrintServiceSummary (
                    *velmora::services::CorvantaClient::getInstance (), options_,
                    static_cast<long> (velmora::services::ConfigService::getInstance ()->getPageSize ()), out, errors))
                return false;
            break;
        case Action::Kind::SignOut: {
            const bool confirmed = velmora::services::authentication::CorvantaAuthenticator::getInstance ()->Logout ();
            out << "\n"
                << (confirmed ? "Signed out." : "Signed out here; the identity provider did not confirm the sign-out.")
                << "\n";
            if (!confirmed)
                return false;
            break;
        }
        }
    }
    return true;
}

}  // namespace standin
