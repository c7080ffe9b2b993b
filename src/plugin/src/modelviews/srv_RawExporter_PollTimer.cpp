#include "srv_RawExporter_PollTimer.hpp"

#include <utility>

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
        cancelled = false;
    }
    waiter = std::thread ([this, delay, task = std::move (task)] () {
        {
            std::unique_lock<std::mutex> guard (lock);
            if (wake.wait_for (guard, delay, [this] { return cancelled; }))
                return;
        }
        messageloop::MessageLoopExt::getInstance ()->ExecFunction (task, GS::Message::LowPriority);
    });
}

void PollTimer::Stop ()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        cancelled = true;
    }
    wake.notify_all ();
    if (waiter.joinable ())
        waiter.join ();
}

}  // namespace velmora::services::RawExporterns
