// The stand-in host's command line.
#ifndef APPS_STANDIN_HOST_STANDINOPTIONS_HPP
#define APPS_STANDIN_HOST_STANDINOPTIONS_HPP

#include <chrono>
#include <optional>
#include <string>

namespace standin {

// A test hook: the step that chooses this menu item goes on until this many modal dialogs have
// opened in it (at most its bound), so that work the choice queues runs inside the step.
struct HeldMenuStep {
    short menu = 0;
    short item = 0;
    int dialogs = 0;  // 0: no step is held
};

struct Options {
    // The add-on module to load; its resource file lies next to it.
    std::string module;
    // The user script to play; the default script when empty.
    std::string script;
    // Echo the host's debug output to standard error.
    bool debugEcho = false;
    // How long the default script waits for the sign-in once the menu item is chosen.
    std::chrono::seconds signInTimeout {120};
    // The hub and project to list; the first of each when not given.
    std::optional<std::string> hub;
    std::optional<long> project;
    // The browser engine behind the host's browser controls: "scripted" (in process, shows
    // nothing) or "chromium" (headless Chromium over its DevTools pipe).
    std::string engine = "scripted";
    // PEM certificates whose keys the real browser trusts in a server's chain (the test CA).
    std::string trustCertificates;
    // The folder for the pictures of the pages shown (screenshot actions); none when empty.
    std::string screenshots;
    // The project file the host opens once the add-on has started (and closes before it stops).
    std::string projectFile;
    // The test module that asks the add-on's commands as another add-on (ask-selection).
    std::string callerModule;
    // The opened project's embedded library folder, where the add-on keeps the library parts it
    // makes (as every project has one); the project file's own when empty.
    std::string embeddedLibrary;
    // From STANDIN_HOLD_MENU_STEP="MENU ITEM DIALOGS", for tests.
    HeldMenuStep heldMenuStep;
};

// Reads --module PATH, --script FILE, --debug-echo, --timeout SECONDS, --hub ID,
// --project ID, --project-file FILE, --engine scripted|chromium, --trust-certificates FILE,
// --screenshots FOLDER. Throws std::invalid_argument
// with a message for anything else, and with an empty message for --help.
Options ParseOptions (int argc, char** argv);
// Reads the test hook STANDIN_HOLD_MENU_STEP into options; throws std::invalid_argument when it
// is not three whole numbers.
void ReadTestHooks (Options& options);

extern const char* const kUsage;

}  // namespace standin

#endif
