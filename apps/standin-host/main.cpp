// The stand-in host: loads the add-on module, starts it, plays the user from a script on the main
// thread's event loop and unloads the add-on. Exit code 0 when every step succeeded.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "ChromiumEngine.hpp"
#include "Host/AddOnHost.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "StandIn/PrintableLine.hpp"
#include "StandInOptions.hpp"
#include "UserSession.hpp"
#include "UserScript.hpp"

namespace {

std::vector<standin::Action> LoadScript (const standin::Options& options)
{
    if (options.script.empty ()) {
        std::istringstream script (options.engine == "chromium" ? standin::kBrowserUserScript
                                                                : standin::kDefaultUserScript);
        std::vector<standin::Action> actions = standin::ParseUserScript (script);
        for (standin::Action& action : actions)
            if (action.kind == standin::Action::Kind::WaitFor && action.condition == "signed-in")
                action.bound = options.signInTimeout;
        return actions;
    }
    std::ifstream in (options.script);
    if (!in)
        throw std::invalid_argument ("cannot read the script " + options.script);
    return standin::ParseUserScript (in);
}

// The add-on's debug output since the last call, one line per text, its control characters
// escaped: a text may quote what a page or a peer sent.
void PrintDebugOutput ()
{
    static std::size_t printed = 0;
    const std::vector<std::string> lines = StandIn::DebugOutput ();
    for (std::size_t i = printed; i < lines.size (); ++i)
        std::cerr << "  debug: " << StandIn::PrintableLineOf (lines[i]) << "\n";
    printed = lines.size ();
}

}  // namespace

int main (int argc, char** argv)
{
    // Every line reaches a pipe or file as it is written: a host killed or cut by a time-out keeps
    // what it said (standard error is unbuffered already).
    std::setvbuf (stdout, nullptr, _IOLBF, BUFSIZ);
    standin::Options options;
    std::vector<standin::Action> actions;
    try {
        options = standin::ParseOptions (argc, argv);
        standin::ReadTestHooks (options);
        if (options.module.empty ())
            options.module = CORVANTA_ADDON_MODULE;
        actions = LoadScript (options);
    } catch (const std::invalid_argument& e) {
        if (*e.what () != '\0')
            std::cerr << "corvanta_standin: " << e.what () << "\n";
        std::cerr << standin::kUsage;
        return *e.what () != '\0' ? 2 : 0;
    }
    StandIn::SetDebugEcho (options.debugEcho);
    // The add-on's alerts and report window lines, as the host's user sees them.
    StandIn::SetReportEcho (true);
    if (options.engine == "chromium") {
        // Before the add-on makes its windows: their browser controls get the real engine.
        StandIn::ChromiumSettings browser;
        browser.trustedCertificates = options.trustCertificates;
        StandIn::UseChromium (browser);
    }

    try {
        Host::LoadedModule addOn (options.module);
        API_EnvirParams envir;
        if (addOn.CheckEnvironment (&envir) == APIAddon_DontRegister) {
            std::cerr << "corvanta_standin: the add-on declined to register\n";
            return 1;
        }
        std::cout << "Loaded " << envir.addOnInfo.name.ToUtf8 () << " (" << envir.addOnInfo.description.ToUtf8 ()
                  << ")\n";
        if (addOn.RegisterInterface () != NoError) {
            std::cerr << "corvanta_standin: the add-on did not register its menu and commands\n";
            PrintDebugOutput ();
            return 1;
        }
        // A failed start-up ends neither the host nor the session: the add-on stays loaded with
        // what it installed before the failure (its menu handler, say), as the host keeps it.
        if (const GSErrCode started = addOn.Initialize (); started != NoError) {
            std::cerr << "corvanta_standin: the add-on's start-up failed (error 0x" << std::hex
                      << static_cast<std::uint32_t> (started) << std::dec
                      << "); it stays loaded with what it installed\n";
            PrintDebugOutput ();
        }
        StandIn::RunPending ();
        if (!options.projectFile.empty ()) {
            std::string error;
            if (!StandIn::Model::OpenProject (options.projectFile, &error)) {
                std::cerr << "corvanta_standin: " << StandIn::PrintableLine (error) << "\n";
                return 2;
            }
            if (!options.embeddedLibrary.empty ())
                StandIn::Model::SetEmbeddedLibrary (options.embeddedLibrary);
            // The user's own path, on one line however it is named.
            std::cout << "Opened " << StandIn::PrintableLine (options.projectFile) << " ("
                      << StandIn::Model::ElementCount () << " elements)\n";
            StandIn::RunPending ();
        }

        standin::UserSession session (options);
        bool played = session.Play (actions, std::cout, std::cerr);
        if (!played)
            PrintDebugOutput ();
        StandIn::Model::CloseProject ();
        StandIn::RunPending ();
        // A dialog that work left after the script opened, and nobody answered or whose block
        // failed, fails the run too, as does a block whose dialog never opened.
        played = session.End (std::cerr) && played;
        return played ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "corvanta_standin: " << e.what () << "\n";
    }
    return 1;
}
