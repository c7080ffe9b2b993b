/*
 * Posts each non-empty task to the host event loop; the lambda's copy keeps the runnable alive
 * until it runs.
 */
#include "MessageLoopExecutor.hpp"

#include "../Host/EventLoop.hpp"

namespace GS {

void MessageLoopExecutor::Execute (const RunnableTask& task, Message::Priority priority)
{
    if (!task)
        return;
    Host::EventLoop::Get ().Post (static_cast<Int32> (priority), [task] { task->Run (); });
}

}  // namespace GS
