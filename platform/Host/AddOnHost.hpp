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
    // Loads the module, attaches its resources and hands it the host's function table. Throws
    // std::runtime_error with the loader's reason on failure.
    explicit LoadedModule (const std::string& path);
    // Calls FreeData when Initialize ran and FreeData did not, then detaches the add-on. The module
    // stays mapped: threads or destructors it registered may still refer to its code.
    ~LoadedModule ();

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    API_AddonType CheckEnvironment (API_EnvirParams* envir);
    GSErrCode RegisterInterface ();
    GSErrCode Initialize ();
    GSErrCode FreeData ();

    static std::string ResourceFileOf (const std::string& modulePath);

private:
    void* handle_ = nullptr;
    const ACAPI_ModuleInterface* entryPoints_ = nullptr;
    bool initialized_ = false;
};

}  // namespace Host

#endif
