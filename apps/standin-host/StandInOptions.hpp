// The stand-in host's command line.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace standin {

struct Options {
    // The program that plays the system browser: it is started with the login address as its only
    // argument and not waited for, as the system's "open" would be.
    std::string browser = "xdg-open";
    // How long to wait for the identity provider's redirect once the browser is open.
    std::chrono::seconds signInTimeout {120};
    // The hub and project to list; the first of each when not given.
    std::optional<std::string> hub;
    std::optional<long> project;
};

// Reads --browser PROGRAM, --timeout SECONDS, --hub ID, --project ID. Throws std::invalid_argument
// with a message for anything else, and with an empty message for --help.
Options ParseOptions (int argc, char** argv);

extern const char* const kUsage;

}  // namespace standin
