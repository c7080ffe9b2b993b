// A peer of tests/peers that plays the browser on its DevTools pipe, in place of Chromium: the
// engine starts it as its browser program, and it writes down the commands it gets.
#ifndef TESTS_BROWSER_STANDINBROWSER_HPP
#define TESTS_BROWSER_STANDINBROWSER_HPP

#include <filesystem>
#include <string>

#include "ChromiumEngine.hpp"
#include "PeerProcess.hpp"
#include "ScratchFiles.hpp"

namespace testsupport {

// Browser controls made from now on are pages of the peer (a file of tests/peers, run by Node
// through a program made in folder), which writes the commands it gets to log.
inline void UseStandInBrowser (const std::filesystem::path& folder, const std::string& peer,
                               const std::filesystem::path& log)
{
    const std::filesystem::path program = folder / "browser";
    WriteBytes (program,
                "#!/bin/sh\nexec '" + NodeBinary () + "' '" + PeersDir () + "/" + peer + "' '" + log.string () + "'\n");
    std::filesystem::permissions (program, std::filesystem::perms::owner_all);
    StandIn::ChromiumSettings settings;
    settings.program = program.string ();
    StandIn::UseChromium (settings);
}

}  // namespace testsupport

#endif
