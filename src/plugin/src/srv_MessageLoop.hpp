// The main-thread task queue: hands function objects to the host's message loop, which runs them
// later on the main thread between host events.
#ifndef VELMORA_SERVICES_MESSAGELOOP_HPP
#define VELMORA_SERVICES_MESSAGELOOP_HPP

#include <functional>
#include <memory>
#include <mutex>

#include "MessageLoopExecutor.hpp"
#include "Runnable.hpp"

namespace velmora {
namespace services {
namespace messageloop {

// One posted task: runs its function object once.
class GenEx : public GS::Runnable {
public:
    explicit GenEx (std::function<void ()> function);
    ~GenEx () override;
    void Run () override;

private:
    std::function<void ()> function;
};

class MessageLoopExt {
public:
    static std::shared_ptr<MessageLoopExt> getInstance ();

    // Posts function with the host's message priority; it never runs inside this call. The first
    // post creates the host executor, so start-up makes it on the main thread; later posts may
    // come from any thread.
    void ExecFunction (std::function<void ()> function, GS::Message::Priority priority);

private:
    MessageLoopExt () = default;

    std::once_flag executorMade;
    std::shared_ptr<GS::MessageLoopExecutor> executor;

    static std::shared_ptr<MessageLoopExt> instance;
    static std::mutex instanceLock;
};

}  // namespace messageloop
}  // namespace services
}  // namespace velmora

#endif
