// Library parts, the loaded libraries and attributes (layers, materials): the records of the
// functions in Functions/LibParts.def and Functions/Attributes.def (the part this add-on uses).
#ifndef API_DEFS_LIBPARTS_H
#define API_DEFS_LIBPARTS_H

#include "APIdefs.h"
#include "Array.hpp"
#include "Location.hpp"
#include "UniString.hpp"

// Error codes of attributes and library parts.
constexpr GSErrCode APIERR_BADNAME = -2130313206;          // no part of that name, or an empty name
constexpr GSErrCode APIERR_ATTREXIST = -2130313205;        // an attribute of that type has the name
constexpr GSErrCode APIERR_NAMEALREADYUSED = -2130313204;  // a part of that name exists (no overwrite)

// Library part types.
enum API_LibTypeID : GS::Int32 { APILib_SpecID = 0, APILib_WindowID = 2, APILib_DoorID = 3, APILib_ObjectID = 4 };

// A library part. Search fills index (and may hand back a location the caller releases); Create
// takes the part's identity and its folder; Save fills the index of the part it saved. Index 0
// names no part.
struct API_LibPart {
    API_LibTypeID typeID = APILib_SpecID;
    GS::Int32 index = 0;
    char ownUnID[128] = {};
    char parentUnID[128] = {};
    GS::UniString docu_UName;  // the document name, at most 256 characters
    IO::Location* location = nullptr;
    bool isTemplate = false;
    bool isPlaceable = false;
};

// A section of a library part: a four-character type and a sub-identifier.
struct API_LibPartSection {
    GSType sectType = 0;
    short subIdent = 0;
};

// Library part details of a parameter section (all zero for a plain object).
struct API_LibPartDetails {
    bool fixSize = false;
    bool autoHotspot = false;
    GS::Int32 reserved[8] = {};
};

// One additional parameter of a library part.
enum API_AddParID : GS::Int32 { APIParT_Length = 1, APIParT_RealNum = 3, APIParT_Integer = 5, APIParT_CString = 9 };
struct API_AddParType {
    API_AddParID typeID = APIParT_RealNum;
    char name[32] = {};
    double value = 0.0;
    char text[256] = {};
};

// A library the project has loaded.
struct API_LibraryInfo {
    IO::Location location;
    GS::UniString name;
    bool embedded = false;  // the project's own embedded library
};

// Attribute types (numbers fixed by this host).
enum API_AttrTypeID : GS::Int32 {
    API_ZombieAttrID = 0,
    API_PenID = 1,
    API_LayerID = 2,
    API_LinetypeID = 3,
    API_FilltypeID = 4,
    API_MaterialID = 5
};

struct API_Attr_Head {
    API_AttrTypeID typeID = API_ZombieAttrID;
    API_AttributeIndex index = 0;  // numbered from 1; 0 names none
    GS::UInt32 flags = 0;
    GS::UniString name;                         // at most 255 characters
    GS::UniString* uniStringNamePtr = nullptr;  // when set, the name is read and written through it
};

struct API_RGBColor {
    double f_red = 0.0;
    double f_green = 0.0;
    double f_blue = 0.0;
};

// A material; percentages from 0 to 100.
struct API_MaterialType {
    API_Attr_Head head;
    GS::Int32 mtype = 0;
    short ambientPc = 0;
    short diffusePc = 0;
    short specularPc = 0;
    short transpPc = 0;
    short shine = 0;
    short transpAtt = 0;
    short emissionAtt = 0;
    API_RGBColor surfaceRGB;
    API_RGBColor specularRGB;
    API_RGBColor emissionRGB;
    API_AttributeIndex ffillInd = 0;
    short fillCol = 0;
};

struct API_LayerType {
    API_Attr_Head head;
    bool hidden = false;
    bool locked = false;
};

// An attribute of any type: the header of each kind lies at the start.
struct API_Attribute {
    API_Attr_Head header;
    API_MaterialType material;
    API_LayerType layer;
};

// Extra definitions of an attribute (none that this add-on uses).
struct API_AttributeDef {
    GSHandle reserved = nullptr;
};

#endif
