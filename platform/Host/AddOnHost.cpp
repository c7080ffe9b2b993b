/*
 * Attaches and detaches the add-on the host serves and wraps a dlopen-ed module's four entry
 * points. A module in the AddOn role is attached from its resource file before it receives the
 * function table. It is detached again when its entry points prove missing or when the object is
 * destroyed. initialized_ tracks whether FreeData is still owed.
 */
#include "AddOnHost.hpp"

#include <dlfcn.h>

#include <stdexcept>

#include "EventLoop.hpp"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "Resources.hpp"

namespace Host {

void AttachAddOn (const std::string& resourceFile)
{
    const GSResModule module = OpenResourceFile (resourceFile);
    const ResourceFile* resources = FindResourceModule (module);
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // The whole add-on record is replaced, so services, handlers and settings of an add-on
    // attached earlier do not carry over.
    state.addOn = AddOn ();
    // The commands run so far were the previous add-on's.
    state.commandCalls.clear ();
    state.addOn.attached = true;
    state.addOn.resources = module;
    state.addOn.id = resources->moduleId;
}

void DetachAddOn ()
{
    // Pending events go first, so nothing posted for the detached add-on runs afterwards.
    EventLoop::Get ().Discard ();
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.addOn = AddOn ();
}

std::string LoadedModule::ResourceFileOf (const std::string& modulePath)
{
    const std::size_t slash = modulePath.find_last_of ('/');
    const std::size_t dot = modulePath.find_last_of ('.');
    // A dot counts only after the last slash, so "dir/Mod.so" gives "dir/Mod.rsrc.json", while
    // "a.b/Mod" has no extension and gives "a.b/Mod.rsrc.json".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? modulePath.substr (0, dot) : modulePath) + ".rsrc.json";
}

LoadedModule::LoadedModule (const std::string& path, Role role) : role_ (role)
{
    handle_ = dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror ();
        throw std::runtime_error ("cannot load the add-on " + path + ": " + (reason != nullptr ? reason : "unknown"));
    }
    using Connect = const ACAPI_ModuleInterface* (*)(const ACAPI_FunctionTable*);
    auto connect = reinterpret_cast<Connect> (dlsym (handle_, ACAPI_ConnectModuleSymbol));
    if (connect == nullptr)
        throw std::runtime_error (path + " is not an add-on: it has no " + ACAPI_ConnectModuleSymbol);
    // Attaching comes before connect, so the add-on's resources and identifier are in place before
    // the module is handed the function table.
    if (role_ == Role::AddOn)
        AttachAddOn (ResourceFileOf (path));
    entryPoints_ = connect (&FunctionTable ());
    if (entryPoints_ == nullptr || entryPoints_->CheckEnvironment == nullptr ||
        entryPoints_->RegisterInterface == nullptr || entryPoints_->Initialize == nullptr ||
        entryPoints_->FreeData == nullptr) {
        if (role_ == Role::AddOn)
            DetachAddOn ();
        throw std::runtime_error (path + " does not offer the four entry points");
    }
}

LoadedModule::~LoadedModule ()
{
    if (initialized_)
        FreeData ();
    if (role_ == Role::AddOn)
        DetachAddOn ();
}

void* LoadedModule::Symbol (const char* name) const
{
    return dlsym (handle_, name);
}

API_AddonType LoadedModule::CheckEnvironment (API_EnvirParams* envir)
{
    return entryPoints_->CheckEnvironment (envir);
}

GSErrCode LoadedModule::RegisterInterface ()
{
    return entryPoints_->RegisterInterface ();
}

GSErrCode LoadedModule::Initialize ()
{
    // The flag is set before the call, so the destructor still calls FreeData when Initialize
    // reports a failure.
    initialized_ = true;
    return entryPoints_->Initialize ();
}

GSErrCode LoadedModule::FreeData ()
{
    initialized_ = false;
    return entryPoints_->FreeData ();
}

}  // namespace Host
