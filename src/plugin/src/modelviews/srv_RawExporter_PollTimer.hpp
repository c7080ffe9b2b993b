// The timer of a publication's polls: the next poll is asked for on the main thread once a delay
// has passed.
#ifndef VELMORA_SERVICES_RAWEXPORTER_POLLTIMER_HPP
#define VELMORA_SERVICES_RAWEXPORTER_POLLTIMER_HPP

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora::services::RawExporterns {

// Posts one task to the main thread's task queue once its delay has passed, from a thread of its
// own that waits, so the main thread never spins. A new start, Stop and the timer's end cancel a
// task not yet posted and join that thread, which never waits for the main thread: no waiting
// thread outlives the add-on or posts into a loop that has gone.
class PollTimer {
public:
    PollTimer () = default;
    ~PollTimer ();
    PollTimer (const PollTimer&) = delete;
    PollTimer& operator= (const PollTimer&) = delete;

    void Start (std::chrono::milliseconds delay, std::function<void ()> task);
    void Stop ();
    // Whether the thread waits for the delay now: only a wake-up ends such a wait early, and
    // seeing it here means the thread is inside that wait.
    bool Waiting () const;

private:
    mutable std::mutex lock;
    std::condition_variable wake;
    bool cancelled = false;
    bool waiting = false;
    std::thread waiter;
};

}  // namespace velmora::services::RawExporterns

#endif
