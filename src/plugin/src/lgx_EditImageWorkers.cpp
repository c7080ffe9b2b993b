#include "lgx_EditImageWorkers.hpp"

#include <exception>

#include "GSDebug.hpp"
#include "lgx_EditImage.hpp"
#include "srv_MessageLoop.hpp"

namespace velmora {
namespace logic {

namespace {

using services::AppState;

// The edit of one viewpoint of the active issue in the current hub and project; none when one of
// them is missing.
GS::Optional<AppState::EditedImage> EditOfActiveIssue (GS::Int64 viewpointId, extension::ProcessCancel& cancel)
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    const GS::Optional<corvanta::models::Project> project = state->getCurrentProject ();
    const GS::Optional<corvanta::models::Issue> issue = state->getCurrentIssue ();
    if (!hub.HasValue () || !hub->Id.HasValue () || !project.HasValue () || !project->Id.HasValue () ||
        !issue.HasValue () || !issue->Id.HasValue ())
        return GS::NoValue;
    return EditImage::ModifyViewpoint (hub->Id.Get (), static_cast<long> (project->Id.Get ()), issue->Id.Get (),
                                       static_cast<long> (viewpointId), cancel);
}

}  // namespace

std::shared_ptr<EditImageWorkers> EditImageWorkers::instance;
std::mutex EditImageWorkers::instanceLock;

std::shared_ptr<EditImageWorkers> EditImageWorkers::getInstance ()
{
    std::lock_guard<std::mutex> guard (instanceLock);
    if (instance == nullptr)
        instance = std::make_shared<EditImageWorkers> ();
    return instance;
}

void EditImageWorkers::StopIfNeeded ()
{
    std::shared_ptr<EditImageWorkers> existing;
    {
        std::lock_guard<std::mutex> guard (instanceLock);
        existing = instance;
    }
    if (existing != nullptr)
        existing->CancelAll ();
}

EditImageWorkers::~EditImageWorkers ()
{
    // At unload the application state may be gone already: stop and wait, nothing more.
    for (const auto& worker : workers)
        worker->cancel.Cancel ();
    for (const auto& worker : workers) {
        if (worker->thread.joinable ())
            worker->thread.join ();
    }
}

bool EditImageWorkers::Start (GS::Int64 viewpointId, Tell tell)
{
    if (!AppState::getInstance ()->SetImageLock (viewpointId))
        return false;
    auto worker = std::make_shared<Worker> ();
    worker->viewpointId = viewpointId;
    std::lock_guard<std::mutex> guard (lock);
    try {
        worker->thread = std::thread (&EditImageWorkers::Run, worker, std::move (tell));
    } catch (...) {
        AppState::getInstance ()->ReleaseImageLock (viewpointId);
        throw;
    }
    workers.push_back (worker);
    return true;
}

void EditImageWorkers::Run (std::shared_ptr<Worker> worker, Tell tell)
{
    GS::Optional<AppState::EditedImage> result;
    try {
        result = EditOfActiveIssue (worker->viewpointId, worker->cancel);
    } catch (const std::exception& e) {
        DBPrintf ("Image editing of viewpoint %lld failed: %s\n", static_cast<long long> (worker->viewpointId),
                  e.what ());
    } catch (...) {
        DBPrintf ("Image editing of viewpoint %lld failed\n", static_cast<long long> (worker->viewpointId));
    }
    try {
        const std::shared_ptr<EditImageWorkers> workers = getInstance ();
        services::messageloop::MessageLoopExt::getInstance ()->ExecFunction (
            [workers, worker, result, tell] { workers->Finish (worker, result, tell); }, GS::Message::NormalPriority);
    } catch (...) {
        // Without its task the lock would stay taken for good.
        DBPrintf ("Image editing of viewpoint %lld: its result could not reach the main thread\n",
                  static_cast<long long> (worker->viewpointId));
        AppState::getInstance ()->ReleaseImageLock (worker->viewpointId);
    }
}

void EditImageWorkers::Finish (const std::shared_ptr<Worker>& worker, const GS::Optional<AppState::EditedImage>& result,
                               const Tell& tell)
{
    if (worker->cancel.IsCancelled ())
        return;  // CancelAll has released its lock and dropped it
    Forget (worker);
    const auto state = AppState::getInstance ();
    if (result.HasValue ())
        state->SaveVpImage (worker->viewpointId, result.Get ());
    state->ReleaseImageLock (worker->viewpointId);
    if (!result.HasValue () || !tell)
        return;
    // A task has no caller to hand a failure to.
    try {
        tell (worker->viewpointId, result.Get ());
    } catch (const std::exception& e) {
        DBPrintf ("Image editing of viewpoint %lld: the page could not be told: %s\n",
                  static_cast<long long> (worker->viewpointId), e.what ());
    }
}

void EditImageWorkers::Forget (const std::shared_ptr<Worker>& worker)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        workers.remove (worker);
    }
    // The task is the thread's last act: it has ended or is about to.
    if (worker->thread.joinable ())
        worker->thread.join ();
}

void EditImageWorkers::CancelAll ()
{
    std::list<std::shared_ptr<Worker>> running;
    {
        std::lock_guard<std::mutex> guard (lock);
        std::swap (running, workers);
    }
    for (const auto& worker : running)
        worker->cancel.Cancel ();
    for (const auto& worker : running) {
        if (worker->thread.joinable ())
            worker->thread.join ();
        AppState::getInstance ()->ReleaseImageLock (worker->viewpointId);
    }
}

std::size_t EditImageWorkers::Running () const
{
    std::lock_guard<std::mutex> guard (lock);
    return workers.size ();
}

}  // namespace logic
}  // namespace velmora
