/*
 * Loads a separate test module into the host once, then has it call one of the add-on's commands
 * and reports the answer. LoadTestModule runs the module's environment check, registration and
 * initialisation, looks up its start-call entry point and keeps both in file-scope state, so later
 * calls reuse them. AskForSelection builds a request naming the add-on and command with one result
 * entry, starts the call, runs the host's loop until the pending call is ready, then reads the
 * last result.
 */
#include "SelectionQuestion.hpp"

#include <chrono>
#include <memory>
#include <stdexcept>

#include "CommandCaller.hpp"
#include "Host/AddOnHost.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/PrintableLine.hpp"

namespace standin {

namespace {

// The add-on as the host knows it, and its command that reports the selection.
constexpr GSType kAddOnDeveloperId = 0x43525654;  // 'CRVT'
constexpr GSType kAddOnLocalId = 0x4B51434E;      // 'KQCN'
constexpr GSType kSelectionCommand = 0x4B513032;  // 'KQ02'
// Only a last resort: the answer ends the wait.
constexpr std::chrono::seconds kBound (120);

// The module stays loaded until the host program ends, as another add-on would.
std::unique_ptr<Host::LoadedModule> testModule;
commandcaller::StartCallFunction startCall = nullptr;

bool LoadTestModule (const std::string& path, std::string& error)
{
    // startCall is set only by a load that passed every step, so after a failed load the next call
    // tries again.
    if (startCall != nullptr)
        return true;
    if (path.empty ()) {
        error = "no test module to load (the host program was built without the tests; --caller-module)";
        return false;
    }
    try {
        auto module = std::make_unique<Host::LoadedModule> (path, Host::LoadedModule::Role::Beside);
        API_EnvirParams envir;
        if (module->CheckEnvironment (&envir) == APIAddon_DontRegister || module->RegisterInterface () != NoError ||
            module->Initialize () != NoError) {
            error = "the test module " + path + " did not start";
            return false;
        }
        startCall =
            reinterpret_cast<commandcaller::StartCallFunction> (module->Symbol (commandcaller::StartCallSymbol));
        if (startCall == nullptr) {
            error = path + " is not the test module (no " + commandcaller::StartCallSymbol + ")";
            return false;
        }
        // The module is kept only once every step has passed; on any earlier return the unique_ptr
        // unloads it.
        testModule = std::move (module);
    } catch (const std::exception& e) {
        error = std::string ("cannot load the test module: ") + e.what ();
        return false;
    }
    return true;
}

}  // namespace

bool AskForSelection (const Options& options, std::ostream& out, std::string& error)
{
    if (!LoadTestModule (options.callerModule, error))
        return false;
    commandcaller::Request request;
    request.target.developerID = kAddOnDeveloperId;
    request.target.localID = kAddOnLocalId;
    request.code = kSelectionCommand;
    commandcaller::Entry result;
    result.name = "result";
    result.kind = commandcaller::Entry::Kind::Result;
    request.entries.push_back (result);
    request.bound = kBound;
    std::shared_ptr<commandcaller::PendingCall> pending;
    startCall (&request, &pending);
    // The command runs from the host's event loop while the test module waits on its own thread.
    StandIn::RunUntil ([&] { return pending->Ready (); }, kBound + std::chrono::seconds (5));
    const commandcaller::Answer answer = pending->Get ();
    if (answer.callError != NoError) {
        error = "the host refused the test module's call of KQ02 (error " + std::to_string (answer.callError) + ")";
        return false;
    }
    // Only the last result is read, and an empty one in that place counts as no answer.
    if (answer.timedOut || answer.results.empty () || !answer.results.back ()) {
        error = "the add-on gave the test module no answer to KQ02";
        return false;
    }
    const auto& [success, text] = *answer.results.back ();
    out << "The test module asked the add-on for the selection (KQ02) and got: " << (success ? "true" : "false") << ", "
        << StandIn::PrintableLine (text) << "\n";
    // A false answer is still printed with its text before the call reports failure.
    if (!success)
        error = "the add-on answered KQ02 with a failure";
    return success;
}

}  // namespace standin
