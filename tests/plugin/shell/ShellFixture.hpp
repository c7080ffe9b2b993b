// A started (or startable) add-on in the test's own process: the host serves the add-on linked
// into the test with its real resource file; the identity provider is the local cloud peer.
#ifndef TESTS_PLUGIN_SHELL_SHELLFIXTURE_HPP
#define TESTS_PLUGIN_SHELL_SHELLFIXTURE_HPP

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "ACAPinc.h"
#include "CloudPeer.hpp"
#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"

namespace shelltest {

inline std::string AddOnResourceFile ()
{
    return std::string (CORVANTA_SOURCE_DIR) + "/src/plugin/resources/CorvantaConnector.rsrc.json";
}

// Whether something accepts TCP connections on 127.0.0.1:port.
inline bool Accepts (int port)
{
    const int fd = socket (AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (static_cast<uint16_t> (port));
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    const bool connected = connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof address) == 0;
    close (fd);
    return connected;
}

// The sign-in listener binds on its own thread: runs the host's loop until something accepts on
// 127.0.0.1:port (the bound only keeps a listener that never comes from hanging the test).
inline bool WaitUntilAccepting (int port)
{
    return StandIn::RunUntil ([port] { return Accepts (port); }, std::chrono::seconds (60));
}

// How often the host ran the add-on's re-entry command.
inline std::size_t ReentryCalls ()
{
    std::size_t calls = 0;
    for (const StandIn::CommandCall& call : StandIn::CommandCalls ())
        calls += call.command == "KQ10 1" ? 1 : 0;
    return calls;
}

class ShellFixture {
public:
    // withPeer: start the cloud peer (identity provider on 127.0.0.1:443) and trust its CA.
    explicit ShellFixture (bool withPeer)
    {
        StandIn::AttachAddOn (AddOnResourceFile ());
        StandIn::ClearJournal ();
        StandIn::ClearDebugOutput ();
        StandIn::ClearFailures ();
        StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (scratch.Path ().string ()));
        if (withPeer) {
            peer = std::make_unique<testsupport::CloudPeer> ();
            // The add-on's own HTTPS layer and the host's HTTP client both trust the peer's CA.
            ca = std::make_unique<testsupport::ScopedEnv> ("CORVANTA_CA_FILE", peer->CaPath ());
            hostCa = std::make_unique<testsupport::ScopedEnv> ("SSL_CERT_FILE", peer->CaPath ());
        }
    }
    ~ShellFixture ()
    {
        FreeData ();
        StandIn::RunPending ();
        StandIn::ClearFailures ();
        StandIn::DetachAddOn ();
        StandIn::ClearSpecialFolders ();
    }

    testsupport::ScratchFolder scratch;
    // The configuration service reads the host names once, when start-up first builds it.
    testsupport::ScopedEnv authHost {"CORVANTA_AUTH_HOST", std::string ("127.0.0.1")};
    testsupport::ScopedEnv apiHost {"CORVANTA_API_HOST", std::string ("127.0.0.1")};
    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<testsupport::ScopedEnv> ca;
    std::unique_ptr<testsupport::ScopedEnv> hostCa;
};

}  // namespace shelltest

#endif
