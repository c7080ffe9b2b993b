// A program started while an HTTPS exchange is under way (by the host, by whatever means) does not
// get the exchange's connection: both transports open their sockets close-on-exec.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "HTTPClient.hpp"
#include "InheritedDescriptors.hpp"
#include "TransportPeers.hpp"
#include "connection/SSLWebRequest.hpp"

namespace {

using namespace std::chrono_literals;

// This process's sockets that a started program would keep.
std::vector<testsupport::Descriptor> InheritableSockets ()
{
    std::vector<testsupport::Descriptor> sockets;
    for (const testsupport::Descriptor& d : testsupport::InheritableDescriptors ()) {
        if (d.target.rfind ("socket:", 0) == 0)
            sockets.push_back (d);
    }
    return sockets;
}

// The host client's exchange with the address, whatever way it ends.
void HostClientGet (const char* address)
{
    try {
        const IO::URI::URI uri (address);
        HTTP::Client::ClientConnection connection (uri);
        HTTP::Client::Request request (HTTP::MessageHeader::Method::Get, uri);
        HTTP::Client::Response response;
        connection.Connect ();
        connection.Send (request);
        connection.BeginReceive (response);
    } catch (...) {
        // The peer went away: the end this test brings about.
    }
}

class InheritedConnectionTest : public transporttest::PeerTest {};

TEST_F (InheritedConnectionTest, AnOpenConnectionClosesOnExec)
{
    struct Case {
        const char* name;
        std::function<void ()> exchange;  // a request for /hang: it waits until the peer goes
    };
    const Case cases[] = {
        {"HttpsRequestLayer", [] { SSLWebRequest ("localhost", "/hang", "443", 11).Get (); }},
        {"HostClient", [] { HostClientGet ("https://localhost/hang"); }},
    };
    for (const Case& c : cases) {
        ServeTls (GoodCertificate ());
        ASSERT_TRUE (InheritableSockets ().empty ()) << c.name << ":" << testsupport::Describe (InheritableSockets ());
        std::future<void> exchange = std::async (std::launch::async, c.exchange);
        // The peer has read the request: the connection is open and waits for the answer.
        ASSERT_EQ (transporttest::WaitForRequests (*peer, 1, 60s).size (), 1u) << c.name;
        EXPECT_TRUE (InheritableSockets ().empty ()) << c.name << ":" << testsupport::Describe (InheritableSockets ());
        peer->Stop ();
        exchange.get ();
    }
}

}  // namespace
