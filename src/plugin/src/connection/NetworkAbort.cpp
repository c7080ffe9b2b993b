#include "connection/NetworkAbort.hpp"

#include <utility>

namespace velmora {
namespace httpClient {

namespace {

std::shared_ptr<NetworkAbort>& ThreadsAbort ()
{
    thread_local std::shared_ptr<NetworkAbort> current;
    return current;
}

}  // namespace

void NetworkAbort::Abort ()
{
    // Run under the lock: a wait that ends meanwhile leaves only after its listener has run, so a
    // listener never touches a wait that has gone.
    std::lock_guard<std::mutex> guard (lock);
    if (aborted)
        return;
    aborted = true;
    for (auto& entry : listeners)
        entry.second ();
    listeners.clear ();
}

bool NetworkAbort::IsAborted () const
{
    std::lock_guard<std::mutex> guard (lock);
    return aborted;
}

NetworkAbort::Listening::Listening (const std::shared_ptr<NetworkAbort>& source, std::function<void ()> listener)
    : abort (source)
{
    if (abort == nullptr)
        return;
    std::lock_guard<std::mutex> guard (abort->lock);
    if (abort->aborted)
        return;
    key = abort->nextKey++;
    abort->listeners.emplace (key, std::move (listener));
}

NetworkAbort::Listening::~Listening ()
{
    if (abort == nullptr || key == 0)
        return;
    std::lock_guard<std::mutex> guard (abort->lock);
    abort->listeners.erase (key);
}

bool NetworkAbort::Listening::Aborted () const
{
    return abort != nullptr && abort->IsAborted ();
}

std::shared_ptr<NetworkAbort> NetworkAbort::Current ()
{
    return ThreadsAbort ();
}

AbortScope::AbortScope (std::shared_ptr<NetworkAbort> abort) : previous (std::move (ThreadsAbort ()))
{
    ThreadsAbort () = std::move (abort);
}

AbortScope::~AbortScope ()
{
    ThreadsAbort () = std::move (previous);
}

}  // namespace httpClient
}  // namespace velmora
