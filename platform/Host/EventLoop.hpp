// The host's main-thread event loop: one queue of events (tasks, menu choices, calls from other
// add-ons), each with a priority. Any thread may post; only the main thread runs them.
#ifndef HOST_EVENTLOOP_HPP
#define HOST_EVENTLOOP_HPP

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Host {

class EventLoop {
public:
    using Event = std::function<void ()>;

    static EventLoop& Get ();

    // Queues an event; lower priorities run first, equal ones in the order posted.
    void Post (std::int32_t priority, Event event);

    // Runs every event pending, including those that running events post, up to limit events;
    // returns how many ran. Main thread only (throws std::logic_error elsewhere).
    std::size_t RunPending (std::size_t limit = 100000);
    // Runs events as they arrive until done () holds or bound passes; true when done () held.
    bool RunUntil (const std::function<bool ()>& done, std::chrono::milliseconds bound);

    std::size_t PendingCount () const;
    // Drops every pending event without running it (what an unloading host does).
    void Discard ();

    bool IsMainThread () const { return std::this_thread::get_id () == mainThread_; }
    std::thread::id MainThread () const { return mainThread_; }

private:
    EventLoop ();
    bool RunOne ();
    void RequireMainThread () const;

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::map<std::pair<std::int32_t, std::uint64_t>, Event> queue_;
    std::uint64_t sequence_ = 0;
    const std::thread::id mainThread_;
};

}  // namespace Host

#endif
