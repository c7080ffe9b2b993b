#include "srv_MessageLoop.hpp"

#include "ext_EntryGuard.hpp"

namespace velmora {
namespace services {
namespace messageloop {

std::shared_ptr<MessageLoopExt> MessageLoopExt::instance;
std::mutex MessageLoopExt::instanceLock;

GenEx::GenEx (std::function<void ()> f) : function (std::move (f)) {}

GenEx::~GenEx () = default;

void GenEx::Run ()
{
    // The host's message loop runs this: nothing may leave it.
    if (function)
        extensions::RunGuarded ("a task of the add-on", function);
}

std::shared_ptr<MessageLoopExt> MessageLoopExt::getInstance ()
{
    std::lock_guard<std::mutex> lock (instanceLock);
    if (instance == nullptr)
        instance.reset (new MessageLoopExt ());
    return instance;
}

void MessageLoopExt::ExecFunction (std::function<void ()> function, GS::Message::Priority priority)
{
    // Made once even when the first posts race (a worker thread may post): the executor is never
    // replaced under a poster.
    std::call_once (executorMade, [this] { executor = std::make_shared<GS::MessageLoopExecutor> (); });
    executor->Execute (GS::RunnableTask (new GenEx (std::move (function))), priority);
}

}  // namespace messageloop
}  // namespace services
}  // namespace velmora
