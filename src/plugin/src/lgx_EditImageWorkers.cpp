#include "lgx_EditImageWorkers.hpp"

#include <exception>
#include <vector>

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

// After the kill at unload: how long a thread still gets to see its editor's end.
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
    // Every thread holds this object while it runs: the ones left have ended or are ending (the
    // last of them may be the one running this).
    for (const auto& worker : workers) {
        if (!worker->thread.joinable ())
            continue;
        if (worker->thread.get_id () == std::this_thread::get_id ())
            worker->thread.detach ();
        else
            worker->thread.join ();
    }
}

bool EditImageWorkers::Start (GS::Int64 viewpointId, PageText text, Tell tell)
{
    if (!AppState::getInstance ()->SetImageLock (viewpointId))
        return false;
    auto worker = std::make_shared<Worker> ();
    worker->viewpointId = viewpointId;
    std::lock_guard<std::mutex> guard (lock);
    try {
        worker->thread =
            std::thread (&EditImageWorkers::Run, shared_from_this (), worker, std::move (text), std::move (tell));
    } catch (...) {
        AppState::getInstance ()->ReleaseImageLock (viewpointId);
        throw;
    }
    workers.push_back (worker);
    return true;
}

void EditImageWorkers::Run (std::shared_ptr<EditImageWorkers> self, std::shared_ptr<Worker> worker, PageText text,
                            Tell tell)
{
    self->Edit (worker, text, tell);
    // Last: what the edit held is gone by now.
    worker->ended.set_value ();
}

void EditImageWorkers::Edit (const std::shared_ptr<Worker>& worker, const PageText& text, const Tell& tell)
{
    GS::Optional<AppState::EditedImage> result;
    Text pageText;
    try {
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
        const std::shared_ptr<EditImageWorkers> self = shared_from_this ();
        services::messageloop::MessageLoopExt::getInstance ()->ExecFunction (
            [self, worker, result, pageText, tell] { self->Finish (worker, result, pageText, tell); },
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
    for (const auto& worker : stopped)
        worker->cancel.Terminate ();
    if (!waitUntil (std::chrono::steady_clock::now () + grace)) {
        for (const auto& worker : stopped)
            worker->cancel.Kill ();
        waitUntil (std::chrono::steady_clock::now () + kAfterKill);
    }
    for (const auto& worker : stopped) {
        if (worker->hasEnded.wait_for (std::chrono::seconds (0)) == std::future_status::ready) {
            worker->thread.join ();
            continue;
        }
        // Blocked in something no signal ends: its task drops the result whenever it comes.
        DBPrintf ("Image editing of viewpoint %lld: its thread did not end\n",
                  static_cast<long long> (worker->viewpointId));
        worker->thread.detach ();
    }
}

std::size_t EditImageWorkers::Running () const
{
    std::lock_guard<std::mutex> guard (lock);
    return workers.size ();
}

}  // namespace logic
}  // namespace velmora
