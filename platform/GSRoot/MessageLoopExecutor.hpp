// The host's executor that runs tasks on the main thread's message loop.
#ifndef GS_MESSAGELOOPEXECUTOR_HPP
#define GS_MESSAGELOOPEXECUTOR_HPP

#include "Definitions.hpp"
#include "Runnable.hpp"

namespace GS {

namespace Message {
// The message loop runs lower values first; tasks of one priority run in the order posted.
enum Priority : Int32 { HighPriority = 0, NormalPriority = 1, LowPriority = 3 };
}  // namespace Message

class MessageLoopExecutor {
public:
    MessageLoopExecutor () = default;
    virtual ~MessageLoopExecutor () = default;

    // Queues the task for the main thread's message loop; callable from any thread. The task
    // never runs inside this call; the loop holds it until it has run.
    virtual void Execute (const RunnableTask& task, Message::Priority priority = Message::NormalPriority);
};

}  // namespace GS

#endif
