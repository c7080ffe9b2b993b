// The stand-in host running the add-on's main job: sign in through the system browser, read what
// the user sees at the service, sign out. Exit code 0 when every step succeeded.
#include <iostream>
#include <stdexcept>

#include "GSException.hpp"
#include "PluginVersionService.hpp"
#include "ServiceSummary.hpp"
#include "SignIn.hpp"
#include "StandInOptions.hpp"
#include "SystemBrowser.hpp"
#include "connection/srv_Authentication.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "srv_Config.hpp"

int main (int argc, char** argv)
{
    standin::Options options;
    try {
        options = standin::ParseOptions (argc, argv);
    } catch (const std::invalid_argument& e) {
        if (*e.what () != '\0') {
            std::cerr << "corvanta_standin: " << e.what () << "\n";
        }
        std::cerr << standin::kUsage;
        return *e.what () != '\0' ? 2 : 0;
    }

    try {
        velmora::services::PluginVersion::Generate ("Connector (stand-in host)");
        const auto configuration = velmora::services::ConfigService::getInstance ();
        std::cout << "Service " << configuration->getBaseUrl ().ToUtf8 () << ", identity provider "
                  << configuration->getBaseAuthUrl ().ToUtf8 () << "\n";

        standin::SignIn signIn;
        standin::SystemBrowser browser (options.browser);
        std::string failure;
        if (!signIn.Run (browser, options.signInTimeout, failure)) {
            std::cerr << "Sign-in failed: " << failure << "\n";
            return 1;
        }
        std::cout << "Signed in.\n\n";

        const bool listed =
            standin::PrintServiceSummary (*velmora::services::CorvantaClient::getInstance (), options,
                                          static_cast<long> (configuration->getPageSize ()), std::cout, std::cerr);

        const bool signedOut = velmora::services::authentication::CorvantaAuthenticator::getInstance ()->Logout ();
        std::cout << "\n"
                  << (signedOut ? "Signed out."
                                : "Signed out here; the identity provider did not confirm the sign-out.")
                  << "\n";
        return listed && signedOut ? 0 : 1;
    } catch (const GS::GSException& e) {
        std::cerr << "corvanta_standin: " << e.what () << "\n";
    } catch (const std::exception& e) {
        std::cerr << "corvanta_standin: " << e.what () << "\n";
    }
    return 1;
}
