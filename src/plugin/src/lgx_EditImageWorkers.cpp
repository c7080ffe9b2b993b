#include "lgx_EditImageWorkers.hpp"

#include <exception>
#include <vector>

#include "GSDebug.hpp"
#include "connection/NetworkAbort.hpp"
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

// After the kill at unload: how long a thread is expected to take to see its editor's end; one
// that takes longer is reported, and still waited for.
constexpr std::chrono::milliseconds kAfterKill {1000};

}  // namespace

std::shared_ptr<EditImageWorkers> EditImageWorkers::instance;
std::mutex EditImageWorkers::instanceLock;
constexpr std::chrono::milliseconds EditImageWorkers::kUnloadGrace;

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
        existing->Stop (kUnloadGrace);
}

EditImageWorkers::~EditImageWorkers ()
{
    // No thread holds this object, so this never runs on one of them; the threads use it until
    // they end, so none may be left running. Without threads nothing is asked of the
    // application state, which may have gone already at the process's end.
    if (!workers.empty ())
        Stop (kUnloadGrace);
}

bool EditImageWorkers::Start (GS::Int64 viewpointId, PageText text, Tell tell)
{
    if (!AppState::getInstance ()->SetImageLock (viewpointId))
        return false;
    auto worker = std::make_shared<Worker> ();
    worker->viewpointId = viewpointId;
    std::lock_guard<std::mutex> guard (lock);
    try {
        worker->thread = std::thread (&EditImageWorkers::Run, this, worker, std::move (text), std::move (tell));
    } catch (...) {
        AppState::getInstance ()->ReleaseImageLock (viewpointId);
        throw;
    }
    workers.push_back (worker);
    return true;
}

void EditImageWorkers::Run (std::shared_ptr<Worker> worker, PageText text, Tell tell)
{
    Edit (worker, text, tell);
    // Last: what the edit held is gone by now.
    worker->ended.set_value ();
}

void EditImageWorkers::Edit (const std::shared_ptr<Worker>& worker, const PageText& text, const Tell& tell)
{
    GS::Optional<AppState::EditedImage> result;
    Text pageText;
    try {
        // Its downloads end at once when the edit is stopped.
        const httpClient::AbortScope network (worker->network);
        result = EditOfActiveIssue (worker->viewpointId, worker->cancel);
        // Made here, not on the main thread: for a big image this takes seconds.
        if (result.HasValue () && text && !worker->cancel.IsCancelled ())
            pageText = std::make_shared<const GS::UniString> (text (worker->viewpointId, result.Get ()));
    } catch (const std::exception& e) {
        DBPrintf ("Image editing of viewpoint %lld failed: %s\n", static_cast<long long> (worker->viewpointId),
                  e.what ());
        result.Clear ();
    } catch (...) {
        DBPrintf ("Image editing of viewpoint %lld failed\n", static_cast<long long> (worker->viewpointId));
        result.Clear ();
    }
    try {
        // Weak: the task must not make a thread or the main thread the last owner of this object
        // by chance; one that finds it gone has nothing left to do (its stop released the lock).
        const std::weak_ptr<EditImageWorkers> owner = weak_from_this ();
        services::messageloop::MessageLoopExt::getInstance ()->ExecFunction (
            [owner, worker, result, pageText, tell] {
                if (const std::shared_ptr<EditImageWorkers> self = owner.lock ())
                    self->Finish (worker, result, pageText, tell);
            },
            GS::Message::NormalPriority);
    } catch (...) {
        // Without its task the lock would stay taken for good.
        DBPrintf ("Image editing of viewpoint %lld: its result could not reach the main thread\n",
                  static_cast<long long> (worker->viewpointId));
        if (Claim (*worker))
            AppState::getInstance ()->ReleaseImageLock (worker->viewpointId);
    }
}

void EditImageWorkers::Finish (const std::shared_ptr<Worker>& worker, const GS::Optional<AppState::EditedImage>& result,
                               const Text& text, const Tell& tell)
{
    Forget (worker);
    // An abandoned edit's lock may be a newer edit's of the same viewpoint by now.
    if (!Claim (*worker))
        return;
    const auto state = AppState::getInstance ();
    if (result.HasValue ())
        state->SaveVpImage (worker->viewpointId, result.Get ());
    state->ReleaseImageLock (worker->viewpointId);
    if (text == nullptr || !tell)
        return;
    // A task has no caller to hand a failure to.
    try {
        tell (*text);
    } catch (const std::exception& e) {
        DBPrintf ("Image editing of viewpoint %lld: the page could not be told: %s\n",
                  static_cast<long long> (worker->viewpointId), e.what ());
    }
}

bool EditImageWorkers::Claim (Worker& worker)
{
    std::lock_guard<std::mutex> guard (lock);
    const bool wasLive = worker.live;
    worker.live = false;
    return wasLive;
}

void EditImageWorkers::Forget (const std::shared_ptr<Worker>& worker)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        workers.remove (worker);
    }
    // The task is the thread's last act: it has ended or is about to. Stop may have taken it.
    if (worker->thread.joinable ())
        worker->thread.join ();
}

void EditImageWorkers::CancelAll ()
{
    std::vector<GS::Int64> released;
    {
        std::lock_guard<std::mutex> guard (lock);
        for (const auto& worker : workers) {
            if (!worker->live)
                continue;
            worker->live = false;
            worker->cancel.Cancel ();
            released.push_back (worker->viewpointId);
        }
    }
    if (released.empty ())
        return;
    const auto state = AppState::getInstance ();
    for (const GS::Int64 viewpointId : released)
        state->ReleaseImageLock (viewpointId);
}

void EditImageWorkers::Stop (std::chrono::milliseconds grace)
{
    CancelAll ();
    std::list<std::shared_ptr<Worker>> stopped;
    {
        std::lock_guard<std::mutex> guard (lock);
        std::swap (stopped, workers);
    }
    const auto waitUntil = [&stopped] (std::chrono::steady_clock::time_point deadline) {
        bool allEnded = true;
        for (const auto& worker : stopped)
            allEnded = worker->hasEnded.wait_until (deadline) == std::future_status::ready && allEnded;
        return allEnded;
    };
    for (const auto& worker : stopped) {
        worker->network->Abort ();
        worker->cancel.Terminate ();
    }
    if (!waitUntil (std::chrono::steady_clock::now () + grace)) {
        for (const auto& worker : stopped)
            worker->cancel.Kill ();
        waitUntil (std::chrono::steady_clock::now () + kAfterKill);
    }
    // Joined, never let go: a thread left running would run the add-on's code after its unload.
    for (const auto& worker : stopped) {
        if (worker->hasEnded.wait_for (std::chrono::seconds (0)) != std::future_status::ready)
            DBPrintf ("Image editing of viewpoint %lld: its thread has not ended yet; waiting for it\n",
                      static_cast<long long> (worker->viewpointId));
        if (worker->thread.joinable ())
            worker->thread.join ();
    }
}

std::size_t EditImageWorkers::Running () const
{
    std::lock_guard<std::mutex> guard (lock);
    return workers.size ();
}

}  // namespace logic
}  // namespace velmora
