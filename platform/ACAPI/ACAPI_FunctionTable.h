// The table of host functions that the host hands to an add-on when it loads it.
#ifndef ACAPI_FUNCTIONTABLE_H
#define ACAPI_FUNCTIONTABLE_H

#include "APIdefs.h"
#include "APIdefs_Elements.h"
#include "APIModelDefs.h"
#include "APINavigator.h"
#include "APIdefs_LibParts.h"
#include "APIdefs_UserInput.h"

struct ACAPI_FunctionTable {
#define ACAPI_FUNCTION(result, name, params, args) result (*name) params = nullptr;
#include "ACAPI_Functions.def"
#undef ACAPI_FUNCTION
};

// What a loaded add-on offers the host: its entry points.
struct ACAPI_ModuleInterface {
    API_AddonType (*CheckEnvironment) (API_EnvirParams* envir) = nullptr;
    GSErrCode (*RegisterInterface) () = nullptr;
    GSErrCode (*Initialize) () = nullptr;
    GSErrCode (*FreeData) () = nullptr;
};

// The one symbol an add-on module exports. The host calls it right after loading the module with
// its function table (which must outlive the module) and gets the entry points back.
extern "C" const ACAPI_ModuleInterface* ACAPI_ConnectModule (const ACAPI_FunctionTable* host);
constexpr const char* ACAPI_ConnectModuleSymbol = "ACAPI_ConnectModule";

// Hands the add-on side the host's table without loading a module (code linked directly, as in
// unit tests); the module's ACAPI_ConnectModule does the same.
void ACAPI_InstallFunctionTable (const ACAPI_FunctionTable* host);

#endif
