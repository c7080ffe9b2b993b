// Start-up as the host sees it: the journal of host calls that the entry points make, the texts
// and results of failed registrations, start-up without an identity provider, and shut-down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "Main.hpp"
#include "ShellFixture.hpp"

namespace {

using shelltest::Accepts;
using shelltest::ShellFixture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The error code that FailCall makes the chosen host function return. Expected results compare
// against this exact value, so a passing case shows that the entry point passes the host's own
// code on unchanged.
constexpr GSErrCode kInjected = static_cast<GSErrCode> (0x8106EEEE);
// The port where the listener must accept once start-up's posted task has run, and must refuse
// after FreeData or when start-up found no provider.
constexpr int kListenerPort = 2346;

// Registration order of the ten codes. RegistrationJournal and FirstServices both rely on this
// order; FirstServices (4), for example, is KQ01 to KQ04.
const std::vector<std::string> kAllServices = {"KQ01 1", "KQ02 1", "KQ03 1", "KQ04 1", "KQ05 1",
                                               "KQ06 1", "KQ07 1", "KQ08 1", "KQ09 1", "KQ10 1"};

std::vector<std::string> RegistrationJournal ()
{
    // A successful RegisterInterface registers the menu before any code, so the journal has eleven
    // entries: this one plus one per code in kAllServices order.
    std::vector<std::string> journal {"ACAPI_MenuItem_RegisterMenu 32500 32520 0 0"};
    for (const std::string& service : kAllServices)
        journal.push_back ("ACAPI_AddOnAddOnCommunication_RegisterSupportedService " + service);
    return journal;
}

// Initialize's host calls in order. StartUpCase::failedLine indexes this list: 0 is the menu
// handler, 1 to 8 are the eight command handlers (KQ07 and KQ08 have none), 9 is selection, 10 is
// project event, 11 is observer, 12 is new element and 13 is keep-in-memory.
const std::vector<std::string> kStartUpJournal = {
    "ACAPI_MenuItem_InstallMenuHandler 32500",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ01 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ02 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ03 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ04 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ05 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ06 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ09 1",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler KQ10 1",
    "ACAPI_Notification_CatchSelectionChange",
    "ACAPI_ProjectOperation_CatchProjectEvent 0x80007",
    "ACAPI_Element_InstallElementObserver",
    "ACAPI_Element_CatchNewElement 6",
    "ACAPI_KeepInMemory true",
};

// Start-up's own debug texts (the host's HTTP client also logs its requests there).
std::vector<std::string> StartUpDebugTexts ()
{
    std::vector<std::string> texts;
    // rfind from position 0 can match only at the start, so only lines beginning with "HTTPS " are
    // dropped; a text that merely contains it later is kept.
    for (const std::string& line : StandIn::DebugOutput ())
        if (line.rfind ("HTTPS ", 0) != 0)
            texts.push_back (line);
    return texts;
}

// Takes the journal by value, so kStartUpJournal itself is never marked; at must be below the size
// because operator[] does no check.
std::vector<std::string> WithFailure (std::vector<std::string> journal, std::size_t at)
{
    // Suffix in the format the journal uses for a call that was made to fail.
    journal[at] += " -> failed";
    return journal;
}

TEST (EnvironmentTest, NameAndDescriptionComeFromTheOwnStringResource)
{
    // The flag is false here and in every test that does not call Initialize or expects it to
    // fail; it is true only where Initialize must succeed.
    ShellFixture fixture (false);
    API_EnvirParams envir;
    EXPECT_EQ (CheckEnvironment (&envir), APIAddon_Normal);
    EXPECT_EQ (envir.addOnInfo.name.ToUtf8 (), "Corvanta Connector");
    EXPECT_EQ (envir.addOnInfo.description.ToUtf8 (), "Connector 1.0.0");
}

// occurrence counts calls of the failing function from 1, so FifthCodeFails fails the fifth
// service and expects the first four to stay. debug is the exact debug output expected, and
// services is what the host recorded as supported.
struct RegistrationCase {
    const char* name;
    const char* failing;  // host function made to fail, or null
    int occurrence;
    std::vector<std::string> debug;
    std::vector<std::string> services;
};

// Without this overload, gtest would print the parameter as raw bytes; it prints only the case
// name in failure messages.
void PrintTo (const RegistrationCase& c, std::ostream* os)
{
    *os << c.name;
}

class RegistrationTest : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P (RegistrationTest, RegistersTheMenuAndTheTenCommandsUntilOneFails)
{
    const RegistrationCase& c = GetParam ();
    ShellFixture fixture (false);
    if (c.failing != nullptr)
        StandIn::FailCall (c.failing, kInjected, c.occurrence);

    // RegisterInterface returns the injected code whenever a failure is injected and NoError
    // otherwise.
    EXPECT_EQ (RegisterInterface (), c.failing != nullptr ? kInjected : NoError);
    EXPECT_EQ (StandIn::DebugOutput (), c.debug);
    // Nothing is rolled back: services registered before the failing one stay registered, and a
    // failed menu leaves none because registration stops there.
    EXPECT_EQ (StandIn::SupportedServices (), c.services);
    // Compares by content because failing is a const char*; a null failing always counts as the
    // menu having registered.
    const bool menuRegistered = c.failing == nullptr || std::string (c.failing) != "ACAPI_MenuItem_RegisterMenu";
    // A failed service leaves the menu with its four items; only a failed menu registration leaves
    // none.
    EXPECT_EQ (StandIn::MenuItems (32500).size (), menuRegistered ? 4u : 0u);
}

std::vector<std::string> FirstServices (std::size_t count)
{
    // A prefix of kAllServices; count must not exceed ten, and the cast only serves the iterator
    // arithmetic.
    return std::vector<std::string> (kAllServices.begin (), kAllServices.begin () + static_cast<long> (count));
}

// The name lambda turns each case's name into the test's name, for example
// Cases/RegistrationTest.FifthCodeFails.
INSTANTIATE_TEST_SUITE_P (Cases, RegistrationTest,
                          ::testing::Values (RegistrationCase {"AllSucceed", nullptr, 0, {}, kAllServices},
                                             RegistrationCase {"MenuFails",
                                                               "ACAPI_MenuItem_RegisterMenu",
                                                               1,
                                                               {"failed to register menu PN_MENU",
                                                                "failed to register callback handlers"},
                                                               {}},
                                             RegistrationCase {"FirstCodeFails",
                                                               "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
                                                               1,
                                                               {"failed to register callback handlers"},
                                                               {}},
                                             RegistrationCase {"FifthCodeFails",
                                                               "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
                                                               5,
                                                               {"failed to register callback handlers"},
                                                               FirstServices (4)},
                                             RegistrationCase {"LastCodeFails",
                                                               "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
                                                               10,
                                                               {"failed to register callback handlers"},
                                                               FirstServices (9)}),
                          [] (const ::testing::TestParamInfo<RegistrationCase>& param) { return param.param.name; });

TEST (RegistrationJournalTest, MenuFirstThenTheCodesInOrder)
{
    ShellFixture fixture (false);
    ASSERT_EQ (RegisterInterface (), NoError);
    // ElementsAreArray checks count and order, so an extra call or a swapped pair fails the test.
    EXPECT_THAT (StandIn::Journal (), ElementsAreArray (RegistrationJournal ()));
}

struct StartUpCase {
    const char* name;
    const char* failing;  // host function made to fail, or null
    int occurrence;
    // The index of the single entry marked " -> failed"; it is ignored when failing is null.
    std::size_t failedLine;  // index in kStartUpJournal
    GSErrCode result;
    std::vector<std::string> debug;
};

void PrintTo (const StartUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartUpTest : public ::testing::TestWithParam<StartUpCase> {};

TEST_P (StartUpTest, InstallsInOrderAndStartsTheListener)
{
    const StartUpCase& c = GetParam ();
    // Initialize may only be called after a successful RegisterInterface.
    ShellFixture fixture (true);
    ASSERT_EQ (RegisterInterface (), NoError);
    // Clearing after registration leaves only Initialize's calls in the journal, which is the
    // shape kStartUpJournal has.
    StandIn::ClearJournal ();
    if (c.failing != nullptr)
        StandIn::FailCall (c.failing, kInjected, c.occurrence);

    // Only a failed new-element catch changes the result. Every other failure still yields
    // NoError, and the expected journal lists all fourteen calls in every case, so start-up
    // carries on past a failed install.
    EXPECT_EQ (Initialize (), c.result);

    EXPECT_THAT (
        StandIn::Journal (),
        ElementsAreArray (c.failing != nullptr ? WithFailure (kStartUpJournal, c.failedLine) : kStartUpJournal));
    EXPECT_EQ (StartUpDebugTexts (), c.debug);
    // True even in the case that returns kInjected, because keep-in-memory is the last call and is
    // still made.
    EXPECT_TRUE (StandIn::KeptInMemory ());
    // Start-up's first task is posted, not run.
    EXPECT_EQ (StandIn::PendingEvents (), 1u);
    // The listener is checked only after the posted task has run.
    EXPECT_EQ (StandIn::RunPending (), 1u);
    EXPECT_TRUE (shelltest::WaitUntilAccepting (kListenerPort));

    const StandIn::InstalledNotifications installed = StandIn::Notifications ();
    // A null failing never matches, so in the success case every notification is expected to be
    // installed.
    const auto failedHere = [&] (const char* name) { return c.failing != nullptr && std::string (c.failing) == name; };
    EXPECT_EQ (installed.selectionChange, !failedHere ("ACAPI_Notification_CatchSelectionChange"));
    // A failed project-event install leaves the mask at zero rather than partly set.
    EXPECT_EQ (installed.projectEventMask, failedHere ("ACAPI_ProjectOperation_CatchProjectEvent") ? 0u : 0x80007u);
    EXPECT_EQ (installed.elementObserver, !failedHere ("ACAPI_Element_InstallElementObserver"));
}

// Debug texts are compared exactly, including the trailing space and newline of the menu-handler
// text. In ACommandHandlerFails, occurrence 3 hits KQ03, which is index 3 in kStartUpJournal.
INSTANTIATE_TEST_SUITE_P (
    Cases, StartUpTest,
    ::testing::Values (
        StartUpCase {"AllSucceed", nullptr, 0, 0, NoError, {}},
        StartUpCase {"MenuHandlerFails",
                     "ACAPI_MenuItem_InstallMenuHandler",
                     1,
                     0,
                     NoError,
                     {"failed to initialize menu handlers \n"}},
        StartUpCase {"ACommandHandlerFails", "ACAPI_AddOnIntegration_InstallModulCommandHandler", 3, 3, NoError, {}},
        StartUpCase {"SelectionInstallFails", "ACAPI_Notification_CatchSelectionChange", 1, 9, NoError, {}},
        StartUpCase {"ProjectEventInstallFails", "ACAPI_ProjectOperation_CatchProjectEvent", 1, 10, NoError, {}},
        StartUpCase {"ObserverInstallFails", "ACAPI_Element_InstallElementObserver", 1, 11, NoError, {}},
        StartUpCase {"NewElementCatchFails", "ACAPI_Element_CatchNewElement", 1, 12, kInjected, {}}),
    [] (const ::testing::TestParamInfo<StartUpCase>& param) { return param.param.name; });

TEST (StartUpHandlersTest, KQ07AndKQ08AreDeclaredButHaveNoHandler)
{
    ShellFixture fixture (true);
    ASSERT_EQ (RegisterInterface (), NoError);
    ASSERT_EQ (Initialize (), NoError);
    // KQ07 and KQ08 are registered as services (kAllServices) but get no command handler.
    EXPECT_THAT (StandIn::CommandHandlers (),
                 ElementsAre ("KQ01 1", "KQ02 1", "KQ03 1", "KQ04 1", "KQ05 1", "KQ06 1", "KQ09 1", "KQ10 1"));
    EXPECT_EQ (StandIn::Notifications ().newElementTypes, std::vector<API_ElemTypeID> {API_ObjectID});
}

TEST (StartUpWithoutProviderTest, StopsWithTheDiscoveryTextAndStartsNoListener)
{
    ShellFixture fixture (false);  // nothing listens on 127.0.0.1:443
    ASSERT_EQ (RegisterInterface (), NoError);
    StandIn::ClearJournal ();

    // Without a provider, Initialize fails with some error code; no particular code is expected.
    EXPECT_NE (Initialize (), NoError);

    EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains (HasSubstr (
                                              "Failed to retrieve authentication information, oauth2 well known.. ")));
    const std::vector<std::string> journal = StandIn::Journal ();
    // Counting zero matches shows that keep-in-memory was never requested, even though the failure
    // comes after the menu handler and the new-element catch were installed.
    EXPECT_EQ (std::count (journal.begin (), journal.end (), "ACAPI_KeepInMemory true"), 0);
    EXPECT_THAT (journal, ::testing::Contains ("ACAPI_MenuItem_InstallMenuHandler 32500"));
    EXPECT_THAT (journal, ::testing::Contains ("ACAPI_Element_CatchNewElement 6"));
    EXPECT_FALSE (StandIn::KeptInMemory ());
    EXPECT_FALSE (Accepts (kListenerPort));
    // FreeData still succeeds after a start-up that failed.
    EXPECT_EQ (FreeData (), NoError);
}

TEST (ShutDownTest, FreeDataStopsTheListenerAndFreesThePort)
{
    ShellFixture fixture (true);
    ASSERT_EQ (RegisterInterface (), NoError);
    ASSERT_EQ (Initialize (), NoError);
    ASSERT_TRUE (shelltest::WaitUntilAccepting (kListenerPort));
    EXPECT_EQ (FreeData (), NoError);
    // Checked right after FreeData returns, with no wait, so the port must already be closed by
    // then.
    EXPECT_FALSE (Accepts (kListenerPort));
}

}  // namespace
