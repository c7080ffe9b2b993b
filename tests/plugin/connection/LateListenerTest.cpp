// The sign-in's listener binds on a thread of its own, after its start has returned: whoever sends
// the browser to it waits until it listens, and is told why when it never does. Its bind () is held
// back here on purpose, as a busy machine may hold it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "CloudPeer.hpp"
#include "LateBind.hpp"
#include "SignedInSession.hpp"
#include "connection/Auth_Authenticator.hpp"

using namespace authtest;
using namespace std::chrono_literals;
using testsupport::CloudPeer;

namespace {

constexpr std::uint16_t kListenerPort = 2346;

TEST (LateListener, TheSignInWaitsUntilItsListenerListens)
{
    testsupport::HoldBackBinds (kListenerPort, 1500ms);
    CloudPeer peer;
    SignedInSession session (peer);
    ASSERT_TRUE (session.SignIn ()) << session.LastBrowser ().output;
    EXPECT_EQ (testsupport::HeldBinds (), 1);  // the listener's bind was held back indeed
    EXPECT_TRUE (velmora::authentication::Authenticator::getInstance ()->RetrieveToken ().HasValue ());
}

// Another program holds the listener's port: no browser is sent, and the failure says why.
TEST (LateListener, AListenerThatCannotStartFailsTheSignInWithItsReason)
{
    const int holder = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (holder, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (kListenerPort);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    ASSERT_EQ (0, ::bind (holder, reinterpret_cast<const sockaddr*> (&address), sizeof address));
    ASSERT_EQ (0, ::listen (holder, 8));

    CloudPeer peer;
    SignedInSession session (peer);
    EXPECT_FALSE (session.SignIn ());
    const std::string error = session.Listener ().StartError ();
    EXPECT_FALSE (error.empty ());
    EXPECT_EQ (session.LastBrowser ().output, "the sign-in listener does not listen: " + error);
    EXPECT_TRUE (session.Listener ().Results ().empty ());
    ::close (holder);
}

}  // namespace
