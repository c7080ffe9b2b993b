// Elements: their types, list filters, selected elements, and the records the notifications
// carry (the part this add-on uses).
#ifndef API_DEFS_ELEMENTS_H
#define API_DEFS_ELEMENTS_H

#include "APIdefs.h"
#include "BM.hpp"

// Element types by number (the element-type table of the add-on names 1-27 and 29-69).
enum API_ElemTypeID : GS::Int32 {
    API_ZombieElemID = 0,  // no type: every type
    API_WallID = 1,
    API_ColumnID = 2,
    API_BeamID = 3,
    API_WindowID = 4,
    API_DoorID = 5,
    API_ObjectID = 6,
    API_LampID = 7,
    API_SlabID = 8,
    API_RoofID = 9,
    API_MeshID = 10,
    API_ZoneID = 17,
    API_GroupID = 28,
    API_StairID = 47,
    API_RailingID = 51,
    API_LastElemTypeID = 69
};

struct API_ElemType {
    API_ElemTypeID typeID = API_ZombieElemID;

    API_ElemType () = default;
    API_ElemType (API_ElemTypeID id) : typeID (id) {}
};

// Filters of ACAPI_Element_GetElemList (bits may be combined).
constexpr GS::UInt32 APIFilt_None = 0;
constexpr GS::UInt32 APIFilt_IsVisibleIn3D = 0x02;  // with APIFilt_Negate: hidden in 3D
constexpr GS::UInt32 APIFilt_OnActiveStory = 0x20;  // with APIFilt_Negate: ignored
constexpr GS::UInt32 APIFilt_Negate = 0x80;         // negates the other bits' conditions
// 0xa2: the elements that are not shown in 3D.

// A selected element.
struct API_Neig {
    API_Guid guid {};

    API_Neig () = default;
    explicit API_Neig (const API_Guid& elemGuid) : guid (elemGuid) {}
};

struct API_SelectionInfo {
    GS::Int32 typeID = 0;  // 0 nothing selected, 1 elements selected
    GS::Int32 sel_nElem = 0;
};

struct API_Elem_Head {
    API_ElemType type;
    API_Guid guid;
    API_AttributeIndex layer = 0;  // 0: not read (ACAPI_Element_Get and GetHeader fill it)
};

// What an object (type 6) adds to the header: its library part, place and size. Levels are above
// the element's story.
struct API_ObjectType {
    GS::Int32 libInd = 0;
    short storyIndex = 0;  // the story the object stands on
    double posX = 0.0;
    double posY = 0.0;
    double level = 0.0;
    double xRatio = 0.0;  // A
    double yRatio = 0.0;  // B
    API_AttributeIndex mat = 0;
};

// An element record as ACAPI_Element_Get fills it: the header every element shares and, for an
// object, its object part.
struct API_Element {
    API_Elem_Head header;
    API_ObjectType object;
};

struct API_AddParType;

// What an element carries beside its record: an object's parameters (a host memory handle of
// API_AddParType records the memo's owner releases with ACAPI_DisposeElemMemoHdls).
struct API_ElementMemo {
    API_AddParType** params = nullptr;
};

// Data an add-on keeps on an element: its own version and platform sign, and the bytes.
struct API_ElementUserData {
    short dataVersion = 0;
    unsigned short platformSign = 0;
    GS::UInt32 flags = 0;
    GSHandle dataHdl = nullptr;  // the caller's: given to Set, handed out by Get
};
using API_UserData = API_ElementUserData;

// Element observers: which changes of an observed element are reported (5: changes and deletion).
constexpr GSFlags APINotifyElement_Observe = 5;

// A tool of the toolbox, named by the element type it makes.
struct API_ToolBoxItem {
    API_ElemType type;
};

using API_ElementDBEventID = GS::Int32;
constexpr API_ElementDBEventID APINotifyElement_New = 1;
constexpr API_ElementDBEventID APINotifyElement_Copy = 2;
constexpr API_ElementDBEventID APINotifyElement_Change = 3;
constexpr API_ElementDBEventID APINotifyElement_Edit = 4;
constexpr API_ElementDBEventID APINotifyElement_Delete = 5;

struct API_NotifyElementType {
    API_ElementDBEventID notifID = 0;
    API_Elem_Head elemHead;
};

using APIElementEventHandlerProc = GSErrCode (const API_NotifyElementType* elemType);
using APISelectionChangeHandlerProc = GSErrCode (const API_Neig* selElemNeig);

#endif
