// What the system browser gets from a started add-on, and what a browser that outlives the
// add-on keeps from the next one: the real listener, the real identity provider, and as the
// browser a program that lists the descriptors it inherited and keeps running (as a browser that
// the sign-in first started does). Also the sign-in while another program holds the loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "InheritedDescriptors.hpp"
#include "Main.hpp"
#include "MenuCommands.hpp"
#include "ShellFixture.hpp"
#include "connection/srv_Authentication.hpp"

namespace {

using namespace std::chrono_literals;
using shelltest::ReentryCalls;
using shelltest::ShellFixture;

constexpr short kMenu = corvanta::kMenuResId;
constexpr int kListenerPort = 2346;

// Where the browsers write what they hold. The configuration reads the browser program once per
// process, so it is set before any case starts the add-on.
const std::filesystem::path& ListingFolder ()
{
    static const testsupport::ScratchFolder folder;
    return folder.Path ();
}

class ListingBrowser : public ::testing::Environment {
public:
    void SetUp () override
    {
        setenv ("CORVANTA_BROWSER", DESCRIPTOR_LISTER, 1);
        setenv ("DESCRIPTOR_LISTER_OUT", ListingFolder ().c_str (), 1);
        setenv ("DESCRIPTOR_LISTER_HOLD", "1", 1);
    }
};
const ::testing::Environment* const browser = ::testing::AddGlobalTestEnvironment (new ListingBrowser);

bool SignedIn ()
{
    return velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ();
}

class InheritedDescriptorsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        for (const auto& entry : std::filesystem::directory_iterator (ListingFolder ()))
            std::filesystem::remove (entry.path ());
        StandIn::ClearReports ();
    }
    // The browsers the case started end with it.
    void TearDown () override
    {
        for (const testsupport::Listing& listing : testsupport::AwaitListings (ListingFolder (), 0))
            kill (static_cast<pid_t> (listing.pid), SIGTERM);
    }

    static void Start ()
    {
        ASSERT_EQ (RegisterInterface (), NoError);
        ASSERT_EQ (Initialize (), NoError);
        StandIn::RunPending ();
    }

    static void Choose (short item)
    {
        ASSERT_TRUE (StandIn::ChooseMenuItem (kMenu, item));
        StandIn::RunPending ();
    }

    // The listing of the next browser the case started, once it is there; it opened an address
    // that starts with addressStart.
    std::optional<testsupport::Listing> NextBrowser (const std::string& addressStart)
    {
        for (const testsupport::Listing& listing : testsupport::AwaitListings (ListingFolder (), known.size () + 1)) {
            if (std::find (known.begin (), known.end (), listing.pid) != known.end ())
                continue;
            known.push_back (listing.pid);
            if (listing.arguments.size () == 1 && listing.arguments[0].rfind (addressStart, 0) == 0)
                return listing;
            return std::nullopt;
        }
        return std::nullopt;
    }

    // Item 1 signed out opens the login address in a new browser; the identity provider's sign-in
    // then reaches the listener and the main thread.
    void SignIn ()
    {
        const std::size_t before = ReentryCalls ();
        Choose (1);
        const std::optional<testsupport::Listing> opened = NextBrowser ("https://127.0.0.1/");
        ASSERT_TRUE (opened.has_value ());
        const testsupport::BrowserResult result = fixture.peer->RunBrowser (opened->arguments[0]);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        ASSERT_TRUE (StandIn::RunUntil ([before] { return ReentryCalls () > before; }, 30s));
        EXPECT_TRUE (SignedIn ());
    }

    ShellFixture fixture {true};
    std::vector<long> known;  // the browsers seen so far
};

// The browser for the sign-in and for a help page: started while the listener listens, it gets
// none of the host's descriptors, the listener's socket least of all.
TEST_F (InheritedDescriptorsTest, TheBrowserHoldsNoneOfTheHostsDescriptors)
{
    struct Case {
        const char* name;
        short item;
        const char* address;
    };
    const Case cases[] = {
        {"SignIn", 1, "https://127.0.0.1/"},
        {"HelpCentre", 3, "https://help"},
    };
    Start ();
    ASSERT_TRUE (shelltest::WaitUntilAccepting (kListenerPort));
    for (const Case& c : cases) {
        Choose (c.item);
        const std::optional<testsupport::Listing> opened = NextBrowser (c.address);
        ASSERT_TRUE (opened.has_value ()) << c.name;
        const std::vector<testsupport::Descriptor> shared =
            testsupport::SharedWith (opened->own, testsupport::OwnDescriptors ());
        EXPECT_TRUE (shared.empty ()) << c.name << ": the browser holds the host's" << testsupport::Describe (shared);
    }
}

// A browser that the sign-in started stays open after the add-on (and the host) went away: the
// next start of the add-on listens on the loopback port all the same, and its sign-in completes.
TEST_F (InheritedDescriptorsTest, ABrowserLeftRunningDoesNotKeepTheNextStartFromSigningIn)
{
    Start ();
    SignIn ();
    ASSERT_EQ (FreeData (), NoError);
    StandIn::DetachAddOn ();
    StandIn::AttachAddOn (shelltest::AddOnResourceFile ());
    ASSERT_FALSE (SignedIn ());

    Start ();
    StandIn::ClearDebugOutput ();
    SignIn ();
    EXPECT_TRUE (StandIn::Reports ().empty ());
}

// Another program listens on the loopback port: start-up says why the listener could not start
// (debug output) and the sign-in says at once that the port is in use, opening no browser; once
// the port is free, the next sign-in starts the listener and completes.
TEST_F (InheritedDescriptorsTest, ASignInWhileThePortIsTakenSaysSoAndTheNextOneStartsTheListener)
{
    const int squatter = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (squatter, 0);
    const int reuse = 1;
    setsockopt (squatter, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (kListenerPort);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    ASSERT_EQ (bind (squatter, reinterpret_cast<const sockaddr*> (&address), sizeof address), 0);
    ASSERT_EQ (listen (squatter, 4), 0);

    Start ();
    const std::vector<std::string> debug = StandIn::DebugOutput ();
    EXPECT_TRUE (std::any_of (debug.begin (), debug.end (), [] (const std::string& line) {
        return line.find ("could not start on 127.0.0.1:2346: failed to Bind") != std::string::npos;
    }));

    Choose (1);
    const std::vector<StandIn::Report> reports = StandIn::Reports ();
    ASSERT_EQ (reports.size (), 1u);
    EXPECT_NE (reports[0].text.find ("127.0.0.1:2346"), std::string::npos) << reports[0].text;
    EXPECT_NE (reports[0].text.find ("in use"), std::string::npos) << reports[0].text;

    close (squatter);
    StandIn::ClearReports ();
    SignIn ();
    EXPECT_TRUE (StandIn::Reports ().empty ());
    // The first choice started no browser: the one listing is the sign-in's that completed.
    EXPECT_EQ (testsupport::AwaitListings (ListingFolder (), 1).size (), 1u);
}

}  // namespace
