// The symbol through which the host connects to an add-on module: it takes the host's function
// table and answers the add-on's entry points. Built into the module only.
#include "ACAPI_FunctionTable.h"
#include "ACAPinc.h"

extern "C" __attribute__ ((visibility ("default"))) const ACAPI_ModuleInterface* ACAPI_ConnectModule (
    const ACAPI_FunctionTable* host)
{
    static const ACAPI_ModuleInterface entryPoints = [] {
        ACAPI_ModuleInterface e;
        e.CheckEnvironment = &CheckEnvironment;
        e.RegisterInterface = &RegisterInterface;
        e.Initialize = &Initialize;
        e.FreeData = &FreeData;
        return e;
    }();
    ACAPI_InstallFunctionTable (host);
    return &entryPoints;
}
