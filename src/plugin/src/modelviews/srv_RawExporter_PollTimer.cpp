/*
 * Runs one delayed task per Start on a thread of its own. A Start first stops and joins any
 * earlier thread. The new thread waits on a condition variable until the delay passes or a cancel
 * arrives, and only on a timeout hands the task to the main message loop at low priority. The
 * waiting flag is true only while that wait is under way.
 */
#include "srv_RawExporter_PollTimer.hpp"

#include <utility>

#include "ext_EntryGuard.hpp"
#include "srv_MessageLoop.hpp"

namespace velmora::services::RawExporterns {

PollTimer::~PollTimer ()
{
    Stop ();
}

void PollTimer::Start (std::chrono::milliseconds delay, std::function<void ()> task)
{
    Stop ();
    {
        std::lock_guard<std::mutex> guard (lock);
        // Reset before the thread starts; otherwise the cancel left by the Stop just above would
        // end the new wait at once.
        cancelled = false;
    }
    waiter = std::thread ([this, delay, task = std::move (task)] () {
        {
            std::unique_lock<std::mutex> guard (lock);
            // Set and waited on under one hold of the lock: whoever sees it set finds the thread
            // inside the wait.
            waiting = true;
            // With the predicate, the wait returns true only when cancelled, and false when the
            // delay ran out.
            const bool stopped = wake.wait_for (guard, delay, [this] { return cancelled; });
            waiting = false;
            if (stopped)
                return;
        }
        extensions::RunGuarded ("the publication's poll timer", [&task] {
            messageloop::MessageLoopExt::getInstance ()->ExecFunction (task, GS::Message::LowPriority);
        });
    });
}

void PollTimer::Stop ()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        cancelled = true;
    }
    wake.notify_all ();
    // The thread is joined whether it is still waiting or has already posted its task, so the
    // captured this is never used after the timer is gone.
    if (waiter.joinable ())
        waiter.join ();
}

bool PollTimer::Waiting () const
{
    std::lock_guard<std::mutex> guard (lock);
    return waiting;
}

}  // namespace velmora::services::RawExporterns
