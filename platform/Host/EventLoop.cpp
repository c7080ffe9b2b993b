#include "EventLoop.hpp"

#include <algorithm>
#include <stdexcept>

namespace Host {

namespace {
// The platform library is loaded with the program, so its static initialisers run on the thread
// that starts the process: that thread is the host's main thread.
const std::thread::id kStartThread = std::this_thread::get_id ();
}  // namespace

EventLoop& EventLoop::Get ()
{
    static EventLoop loop;
    return loop;
}

EventLoop::EventLoop () : mainThread_ (kStartThread) {}

void EventLoop::Post (std::int32_t priority, Event event)
{
    if (!event)
        return;
    {
        std::lock_guard<std::mutex> lock (mutex_);
        queue_.emplace (std::make_pair (priority, sequence_++), std::move (event));
    }
    posted_.notify_all ();
}

void EventLoop::RequireMainThread () const
{
    if (!IsMainThread ())
        throw std::logic_error ("the host's event loop runs on the main thread only");
}

bool EventLoop::RunOne ()
{
    Event event;
    {
        std::lock_guard<std::mutex> lock (mutex_);
        if (queue_.empty ())
            return false;
        auto first = queue_.begin ();
        event = std::move (first->second);
        queue_.erase (first);
    }
    event ();
    return true;
}

std::size_t EventLoop::RunPending (std::size_t limit)
{
    RequireMainThread ();
    std::size_t ran = 0;
    while (ran < limit && RunOne ())
        ++ran;
    return ran;
}

bool EventLoop::RunUntil (const std::function<bool ()>& done, std::chrono::milliseconds bound)
{
    RequireMainThread ();
    const auto deadline = std::chrono::steady_clock::now () + bound;
    while (true) {
        while (!done () && RunOne ()) {}
        if (done ())
            return true;
        if (std::chrono::steady_clock::now () >= deadline)
            return false;
        // Conditions may also change on other threads without an event: look again now and then.
        const auto slice = std::min (deadline, std::chrono::steady_clock::now () + std::chrono::milliseconds (20));
        std::unique_lock<std::mutex> lock (mutex_);
        posted_.wait_until (lock, slice, [this] { return !queue_.empty (); });
    }
}

std::size_t EventLoop::PendingCount () const
{
    std::lock_guard<std::mutex> lock (mutex_);
    return queue_.size ();
}

void EventLoop::Discard ()
{
    std::map<std::pair<std::int32_t, std::uint64_t>, Event> dropped;
    {
        std::lock_guard<std::mutex> lock (mutex_);
        dropped.swap (queue_);
    }
}

}  // namespace Host
