// The host's side of an add-on: attaching it (its resource file, its module identifier) and
// calling its entry points, whether it was loaded from a module file or linked in.
#ifndef HOST_ADDONHOST_HPP
#define HOST_ADDONHOST_HPP

#include <string>

#include "ACAPI_FunctionTable.h"

namespace Host {

// Opens the add-on's resource file and makes it the add-on the host serves (its own resource
// module, its module identifier), with an empty record of command calls. Throws
// std::runtime_error when the file cannot be read.
void AttachAddOn (const std::string& resourceFile);
// Forgets the add-on: menus, commands, notification installs; pending events are discarded.
void DetachAddOn ();

// An add-on module file loaded with dlopen. The resource file lies next to it: the module's name
// with its extension replaced by ".rsrc.json".
class LoadedModule {
public:
    // AddOn: the module becomes the add-on the host serves (its resources, menus, commands).
    // Beside: another add-on in the same process that only calls the served add-on's commands
    // through the host; it registers nothing and its resources are not opened.
    enum class Role { AddOn, Beside };

    // Loads the module, attaches its resources (as the add-on) and hands it the host's function
    // table. Throws std::runtime_error with the loader's reason on failure.
    explicit LoadedModule (const std::string& path, Role role = Role::AddOn);
    // Calls FreeData when Initialize ran and FreeData did not, then detaches the add-on (when it is
    // the add-on). The module
    // stays mapped: threads or destructors it registered may still refer to its code.
    ~LoadedModule ();

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    API_AddonType CheckEnvironment (API_EnvirParams* envir);
    GSErrCode RegisterInterface ();
    GSErrCode Initialize ();
    GSErrCode FreeData ();

    static std::string ResourceFileOf (const std::string& modulePath);

    // A symbol the module exports besides its entry points (null when it has none).
    void* Symbol (const char* name) const;

private:
    void* handle_ = nullptr;
    const ACAPI_ModuleInterface* entryPoints_ = nullptr;
    bool initialized_ = false;
    Role role_ = Role::AddOn;
};

}  // namespace Host

#endif
