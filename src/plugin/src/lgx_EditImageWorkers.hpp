// The threads that run image edits: at most one per viewpoint (the application state's image
// lock), each waiting for the user's editor off the main thread. A worker touches no window and no
// model: its result reaches the main thread as a task that stores the image, releases the lock and
// then tells the page, in this order.
#ifndef VELMORA_LOGIC_EDITIMAGEWORKERS_HPP
#define VELMORA_LOGIC_EDITIMAGEWORKERS_HPP

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "ext_Shell.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace logic {

class EditImageWorkers {
public:
    // Tells the page of an image just stored, on the main thread.
    using Tell = std::function<void (GS::Int64 viewpointId, const services::AppState::EditedImage& image)>;

    static std::shared_ptr<EditImageWorkers> getInstance ();
    // Unload: ends every running edit; nothing when there never were any.
    static void StopIfNeeded ();

    // Main thread. Takes the viewpoint's image lock and starts its edit on a thread of its own for
    // the current hub, project and active issue; false, and nothing started, when the viewpoint is
    // being edited already.
    bool Start (GS::Int64 viewpointId, Tell tell);

    // Main thread. Ends every running edit: its editor is stopped, its thread waited for, its lock
    // released and its result dropped (neither stored nor told).
    void CancelAll ();

    std::size_t Running () const;

    EditImageWorkers () = default;
    ~EditImageWorkers ();
    EditImageWorkers (const EditImageWorkers&) = delete;
    EditImageWorkers& operator= (const EditImageWorkers&) = delete;

private:
    struct Worker {
        GS::Int64 viewpointId = 0;
        extension::ProcessCancel cancel;
        std::thread thread;
    };

    static void Run (std::shared_ptr<Worker> worker, Tell tell);
    // Main thread: the worker's result, unless it was cancelled.
    void Finish (const std::shared_ptr<Worker>& worker, const GS::Optional<services::AppState::EditedImage>& result,
                 const Tell& tell);
    void Forget (const std::shared_ptr<Worker>& worker);

    mutable std::mutex lock;
    std::list<std::shared_ptr<Worker>> workers;

    static std::shared_ptr<EditImageWorkers> instance;
    static std::mutex instanceLock;
};

}  // namespace logic
}  // namespace velmora

#endif
