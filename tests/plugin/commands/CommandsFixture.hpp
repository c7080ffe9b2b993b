// The add-on linked into the test, served by the host with its command handlers installed, and
// the command caller module loaded beside it: a test calls the add-on's commands through the
// caller as another add-on would, pumping the host's event loop while the call is pending.
#ifndef TESTS_PLUGIN_COMMANDS_COMMANDSFIXTURE_HPP
#define TESTS_PLUGIN_COMMANDS_COMMANDSFIXTURE_HPP

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CommandCaller.hpp"
#include "Host/AddOnHost.hpp"
#include "Main.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"

namespace commandstest {

inline std::string AddOnResourceFile ()
{
    return std::string (CORVANTA_SOURCE_DIR) + "/src/plugin/resources/CorvantaConnector.rsrc.json";
}

class CommandsFixture : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::AttachAddOn (AddOnResourceFile ());
        StandIn::Model::Reset ();
        ASSERT_EQ (RegisterInterface (), NoError);
        corvanta::InstallCommandHandlers ();
        caller = std::make_unique<Host::LoadedModule> (CORVANTA_CALLER_MODULE, Host::LoadedModule::Role::Beside);
        API_EnvirParams envir;
        ASSERT_EQ (caller->CheckEnvironment (&envir), APIAddon_Normal);
        ASSERT_EQ (caller->RegisterInterface (), NoError);
        ASSERT_EQ (caller->Initialize (), NoError);
        startCall =
            reinterpret_cast<commandcaller::StartCallFunction> (caller->Symbol (commandcaller::StartCallSymbol));
        ASSERT_NE (startCall, nullptr);
        StandIn::ClearJournal ();
        StandIn::ClearFailures ();
    }

    void TearDown () override
    {
        StandIn::RunPending ();
        StandIn::ClearFailures ();
        caller.reset ();
        StandIn::DetachAddOn ();
        StandIn::Model::Reset ();
    }

    std::shared_ptr<commandcaller::PendingCall> Start (GSType code, std::vector<commandcaller::Entry> entries)
    {
        commandcaller::Request request;
        request.target.developerID = corvanta::kDeveloperId;
        request.target.localID = corvanta::kLocalId;
        request.code = code;
        request.entries = std::move (entries);
        std::shared_ptr<commandcaller::PendingCall> pending;
        startCall (&request, &pending);
        return pending;
    }

    // Calls the command from the caller module and runs the host's event loop until the caller's
    // thread has its answer.
    commandcaller::Answer Call (GSType code, std::vector<commandcaller::Entry> entries)
    {
        const auto pending = Start (code, std::move (entries));
        EXPECT_TRUE (StandIn::RunUntil ([&] { return pending->Ready (); }, std::chrono::seconds (20)));
        return pending->Get ();
    }

    std::unique_ptr<Host::LoadedModule> caller;
    commandcaller::StartCallFunction startCall = nullptr;
};

inline commandcaller::Entry Result (const std::string& name = "result")
{
    return {name, commandcaller::Entry::Kind::Result, {}, {}, 0};
}

inline commandcaller::Entry Text (const std::string& text, const std::string& name = "parameterJson")
{
    return {name, commandcaller::Entry::Kind::Text, text, {}, 0};
}

inline commandcaller::Entry GuidEntry (const API_Guid& guid, const std::string& name = "navItem")
{
    return {name, commandcaller::Entry::Kind::Guid, {}, guid, 0};
}

}  // namespace commandstest

#endif
