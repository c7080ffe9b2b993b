// The threads that run image edits: at most one per viewpoint (the application state's image
// lock), each waiting for the user's editor off the main thread. A worker touches no window and no
// model: it also makes the page's text of its result, which reaches the main thread as a task that
// stores the image, releases the lock and then hands the text to the page, in this order. The main
// thread never waits for an editor.
#ifndef VELMORA_LOGIC_EDITIMAGEWORKERS_HPP
#define VELMORA_LOGIC_EDITIMAGEWORKERS_HPP

#include <chrono>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "UniString.hpp"
#include "connection/NetworkAbort.hpp"
#include "ext_Shell.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace logic {

class EditImageWorkers : public std::enable_shared_from_this<EditImageWorkers> {
public:
    // Makes the page's text of an edited image; on the worker thread: it may take long for a big
    // image, and must touch nothing of the main thread's.
    using PageText = std::function<GS::UniString (GS::Int64 viewpointId, const services::AppState::EditedImage& image)>;
    // Hands a finished text to the page, on the main thread.
    using Tell = std::function<void (const GS::UniString& text)>;

    // How long the editors get to end after the termination signal at unload before they are
    // killed.
    static constexpr std::chrono::milliseconds kUnloadGrace {2000};

    static std::shared_ptr<EditImageWorkers> getInstance ();
    // Unload: stops every edit, abandoned ones too (Stop with kUnloadGrace); nothing when there
    // never were any.
    static void StopIfNeeded ();

    // Main thread. Takes the viewpoint's image lock and starts its edit on a thread of its own for
    // the current hub, project and active issue; false, and nothing started, when the viewpoint is
    // being edited already.
    bool Start (GS::Int64 viewpointId, PageText text, Tell tell);

    // Main thread, at the end of the edit dialog. Abandons every running edit at once: its lock is
    // released and its result will be dropped (neither stored nor told), while the user's editor
    // is left running so that no unsaved work is lost; its temporary file goes when the editor
    // ends. An edit not yet in its editor starts none.
    void CancelAll ();

    // Main thread, at unload. Every edit's waits for the service end at once (those of the add-on's
    // HTTPS layer: the image download and token renewals), and its editor gets the termination
    // signal with its process group, and the kill when it has not ended after grace; then every
    // thread is joined, none is let go. So the unload takes at most grace and what a thread needs
    // to end after the kill: a wait in the host's HTTP client (the viewpoint's record), which
    // offers no call that ends it, lasts until the host's own time-out. Results are dropped.
    void Stop (std::chrono::milliseconds grace);

    // Threads whose end the main thread has not taken yet, abandoned ones included.
    std::size_t Running () const;

    EditImageWorkers () = default;
    // Stops what still runs, as the unload does.
    ~EditImageWorkers ();
    EditImageWorkers (const EditImageWorkers&) = delete;
    EditImageWorkers& operator= (const EditImageWorkers&) = delete;

private:
    struct Worker {
        GS::Int64 viewpointId = 0;
        extension::ProcessCancel cancel;
        const std::shared_ptr<httpClient::NetworkAbort> network = std::make_shared<httpClient::NetworkAbort> ();
        std::thread thread;
        bool live = true;  // guarded by lock: the result is wanted and the viewpoint's lock is this edit's
        std::promise<void> ended;
        std::future<void> hasEnded = ended.get_future ();
    };
    using Text = std::shared_ptr<const GS::UniString>;

    // The thread's work. The thread holds no owner of this object: the owners stop and join it.
    void Run (std::shared_ptr<Worker> worker, PageText text, Tell tell);
    void Edit (const std::shared_ptr<Worker>& worker, const PageText& text, const Tell& tell);
    // Main thread: the worker's result, unless its edit was abandoned or stopped.
    void Finish (const std::shared_ptr<Worker>& worker, const GS::Optional<services::AppState::EditedImage>& result,
                 const Text& text, const Tell& tell);
    // True for the one caller that ends the edit's claim on its result and lock.
    bool Claim (Worker& worker);
    void Forget (const std::shared_ptr<Worker>& worker);

    mutable std::mutex lock;
    std::list<std::shared_ptr<Worker>> workers;

    static std::shared_ptr<EditImageWorkers> instance;
    static std::mutex instanceLock;
};

}  // namespace logic
}  // namespace velmora

#endif
