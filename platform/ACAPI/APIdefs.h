// Records of the host's programming interface (the part this add-on uses).
#ifndef API_DEFS_H
#define API_DEFS_H

#include <cstring>
#include <functional>

#include "BM.hpp"
#include "Definitions.hpp"
#include "UniString.hpp"

// The programming interface's 16-byte GUID, laid out as the host's GS::Guid bytes.
struct API_Guid {
    GS::UInt32 time_low = 0;
    GS::UInt16 time_mid = 0;
    GS::UInt16 time_hi_and_version = 0;
    GS::UInt8 clock_seq_hi_and_reserved = 0;
    GS::UInt8 clock_seq_low = 0;
    GS::UInt8 node[6] = {0, 0, 0, 0, 0, 0};
};
static_assert (sizeof (API_Guid) == 16, "API_Guid is 16 bytes");

inline bool operator== (const API_Guid& a, const API_Guid& b)
{
    return std::memcmp (&a, &b, sizeof (API_Guid)) == 0;
}
inline bool operator!= (const API_Guid& a, const API_Guid& b)
{
    return !(a == b);
}
inline bool operator<(const API_Guid& a, const API_Guid& b)
{
    return std::memcmp (&a, &b, sizeof (API_Guid)) < 0;
}

constexpr API_Guid APINULLGuid {};

template <>
struct std::hash<API_Guid> {
    std::size_t operator() (const API_Guid& g) const noexcept
    {
        std::size_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*> (&g);
        for (std::size_t i = 0; i < sizeof (API_Guid); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }
};

// An attribute (layer, material, ...) by its index within its type.
using API_AttributeIndex = GS::Int32;
inline API_AttributeIndex ACAPI_CreateAttributeIndex (GS::Int32 index)
{
    return index;
}

// Information about the running host application.
struct API_MiscAppInfo {
    char caption[256] = {};  // the application's caption, e.g. "Archicad 27"
    GS::Int32 mainVersion = 0;
    GS::Int32 releaseVersion = 0;
    GS::Int32 buildNum = 0;
    GS::Int32 platform = 0;
};

// Common host values.
using GSType = GS::UInt32;  // a four-character code
using GSFlags = GS::UInt32;
using GSPtr = char*;
using GSResID = short;
using GSResModule = GS::Int32;  // a resource module the host has opened; 0 for none
constexpr GSResModule InvalidResModule = 0;

// Error codes of the programming interface (values fixed by this host).
constexpr GSErrCode APIERR_GENERAL = -2130313215;
constexpr GSErrCode APIERR_BADPARS = -2130313214;
constexpr GSErrCode APIERR_BADID = -2130313213;
constexpr GSErrCode APIERR_REFUSEDCMD = static_cast<GSErrCode> (0x81060401);
constexpr GSErrCode APIERR_MODULNOTINSTALLED = static_cast<GSErrCode> (0x81060402);
constexpr GSErrCode APIERR_MODULCMDNOTSUPPORTED = static_cast<GSErrCode> (0x81060403);
constexpr GSErrCode APIERR_NOTINSTALLED = static_cast<GSErrCode> (0x81060404);

// Loading and registering an add-on.
enum API_AddonType { APIAddon_DontRegister = 0, APIAddon_Unknown = 1, APIAddon_Normal = 2, APIAddon_Preload = 3 };

struct API_AddOnInfo {
    GS::UniString name;
    GS::UniString description;
};

struct API_EnvirParams {
    API_AddOnInfo addOnInfo;
};

// An add-on as the host knows it: its developer's id and its own id.
struct API_ModulID {
    GS::UInt32 developerID = 0;
    GS::UInt32 localID = 0;
};

// Menus.
using APIMenuCodeID = GS::Int32;
constexpr APIMenuCodeID MenuCode_UserDef = 0;
constexpr GSFlags API_MenuItemChecked = 0x0002;
constexpr GSFlags API_MenuItemDisabled = 0x0004;

struct API_MenuItemRef {
    short menuResID = 0;
    short itemIndex = 0;
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
};

using APIMenuCommandProc = GSErrCode (const API_MenuParams* menuParams);

// Commands that add-ons offer each other; their parameters travel in a parameter list (a host
// handle) that the caller makes and frees.
using APIModulCommandProc = GSErrCode (GSHandle params, GSPtr resultData, bool silentMode);
using APIModulCommandCallBackProc = void (GSHandle* params, GSPtr resultData, bool silentMode);

// Notifications.
using API_NotifyEventID = GS::Int32;
constexpr API_NotifyEventID APINotify_New = 0x00000001;
constexpr API_NotifyEventID APINotify_NewAndReset = 0x00000002;
constexpr API_NotifyEventID APINotify_Open = 0x00000004;
constexpr API_NotifyEventID APINotify_Close = 0x00000020;
constexpr API_NotifyEventID APINotify_ChangeProjectDB = 0x00080000;

using APIProjectEventHandlerProc = GSErrCode (API_NotifyEventID notifID, GS::Int32 param);

#endif
