/*
 * Turns the command line into Options and reads the one test hook from the environment. Every
 * rejected input becomes a std::invalid_argument whose text names the option and the bad value;
 * --help also throws one, with an empty text. Options not given keep their defaults from the
 * Options struct.
 */
#include "StandInOptions.hpp"

#include "WholeNumber.hpp"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace standin {

const char* const kUsage =
    "usage: corvanta_standin [--module PATH] [--script FILE] [--debug-echo] [--timeout SECONDS]\n"
    "                        [--hub ID] [--project ID] [--project-file FILE]\n"
    "                        [--engine scripted|chromium] [--trust-certificates FILE] [--screenshots FOLDER]\n"
    "                        [--caller-module PATH] [--embedded-library FOLDER]\n"
    "  Loads the add-on module, starts it, opens the project FILE (e.g. samples/harbour-office.json)\n"
    "  when given, and plays the user from the script, only through what a user touches: the add-on's\n"
    "  menu, its pages and their script object. By default it chooses the add-on's menu item 1 (the\n"
    "  add-on opens the login address with its system browser, CORVANTA_BROWSER), waits SECONDS for\n"
    "  the sign-in, lists through the page's script object the hubs, the projects of a hub and the\n"
    "  first page of a project's issues, and signs out there. With --engine chromium the browser\n"
    "  controls show real pages in headless Chromium (trusting the certificates' keys given with\n"
    "  --trust-certificates) and the default script works in the issue page instead, saving a\n"
    "  picture of each page into the --screenshots folder and the 3D window's picture where the\n"
    "  script asks for it. --caller-module names the test module that asks the add-on's commands\n"
    "  as another add-on would (the one built with the tests by default). --embedded-library gives\n"
    "  the opened project its embedded library folder (the add-on's marker part is made there).\n"
    "  The hosts and trust anchors come from CORVANTA_API_HOST, CORVANTA_AUTH_HOST, CORVANTA_WEB_HOST,\n"
    "  CORVANTA_CA_FILE (the add-on's own HTTPS) and SSL_CERT_FILE (the host's HTTP client); the\n"
    "  host's settings folder from XDG_CONFIG_HOME. The add-on's reports are printed as its user sees\n"
    "  them: \"Alert: <text>\" for an alert, \"Report window: <text>\" for a line of the report window.\n"
    "  A test hook: STANDIN_HOLD_MENU_STEP=\"MENU ITEM DIALOGS\" holds the step that chooses that menu\n"
    "  item until that many modal dialogs have opened in it.\n";

namespace {

// Accepts any whole number that fits a long; the caller applies its own range, as --timeout does.
long Number (const std::string& name, const std::string& text)
{
    if (const std::optional<long> value =
            ReadWholeNumber (text, std::numeric_limits<long>::min (), std::numeric_limits<long>::max ())) {
        return *value;
    }
    throw std::invalid_argument (name + " needs a whole number, not \"" + text + "\"");
}

}  // namespace

Options ParseOptions (int argc, char** argv)
{
    // The caller module defaults to the build's macro when it is defined; --caller-module replaces
    // it.
    Options options;
#ifdef CORVANTA_CALLER_MODULE
    options.callerModule = CORVANTA_CALLER_MODULE;
#endif
    // Options are read left to right, so one given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // --help stops parsing at once, even after other options.
        if (name == "--help") {
            throw std::invalid_argument ("");
        }
        // The only option that takes no value.
        if (name == "--debug-echo") {
            options.debugEcho = true;
            continue;
        }
        // Every other name needs a following word, checked before the name is known, so an unknown
        // name as the last word reports that it needs a value, not that it is unknown.
        if (i + 1 >= argc) {
            throw std::invalid_argument (name + " needs a value");
        }
        // Consumes the value, so the loop's ++i moves past it to the next name.
        const std::string value = argv[++i];
        if (name == "--module") {
            options.module = value;
        } else if (name == "--script") {
            // A folder opens as a stream that reads nothing: it would play an empty session.
            std::error_code ignored;
            // The error_code form makes a missing or unreadable path answer false instead of
            // throwing a filesystem error; a folder or a missing file both end in "no user
            // script".
            if (!std::filesystem::is_regular_file (value, ignored))
                throw std::invalid_argument ("no user script " + value);
            options.script = value;
        } else if (name == "--timeout") {
            const long seconds = Number (name, value);
            // No upper bound beyond a long: --timeout 0 and --timeout -5 are refused, --timeout 1
            // is the smallest.
            if (seconds < 1) {
                throw std::invalid_argument ("--timeout must be at least 1");
            }
            options.signInTimeout = std::chrono::seconds (seconds);
        } else if (name == "--hub") {
            options.hub = value;
        } else if (name == "--project-file") {
            options.projectFile = value;
        } else if (name == "--project") {
            // Any long is taken here, negative ones included.
            options.project = Number (name, value);
        } else if (name == "--engine") {
            // Only these two exact words; the value is kept as given.
            if (value != "scripted" && value != "chromium") {
                throw std::invalid_argument ("--engine is scripted or chromium, not \"" + value + "\"");
            }
            options.engine = value;
        } else if (name == "--trust-certificates") {
            options.trustCertificates = value;
        } else if (name == "--screenshots") {
            options.screenshots = value;
        } else if (name == "--caller-module") {
            options.callerModule = value;
        } else if (name == "--embedded-library") {
            options.embeddedLibrary = value;
        } else {
            // A value was already consumed, so the message names only the unknown option.
            throw std::invalid_argument ("unknown argument " + name);
        }
    }
    return options;
}

void ReadTestHooks (Options& options)
{
    // An unset or empty variable leaves heldMenuStep as it was, with dialogs 0, so no step is
    // held.
    const char* const held = std::getenv ("STANDIN_HOLD_MENU_STEP");
    if (held == nullptr || *held == '\0')
        return;
    // Splits on whitespace, so "32500  1   2" reads like "32500 1 2".
    std::istringstream words (held);
    std::string menu, item, dialogs, more;
    words >> menu >> item >> dialogs;
    // The ranges keep menu and item within short and dialogs within 1 to 100, so the casts below
    // lose nothing.
    const std::optional<long> m = ReadWholeNumber (menu, 1, 32767);
    const std::optional<long> i = ReadWholeNumber (item, 1, 32767);
    const std::optional<long> d = ReadWholeNumber (dialogs, 1, 100);
    // A fourth word makes the value invalid too, as does any of the three that is not a whole
    // number in its range.
    if (!m || !i || !d || (words >> more))
        throw std::invalid_argument ("STANDIN_HOLD_MENU_STEP is \"MENU ITEM DIALOGS\" (whole numbers), not \"" +
                                     std::string (held) + "\"");
    options.heldMenuStep = HeldMenuStep {static_cast<short> (*m), static_cast<short> (*i), static_cast<int> (*d)};
}

}  // namespace standin
