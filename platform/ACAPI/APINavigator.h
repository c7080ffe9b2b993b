// Records of the host's navigator: its maps (the project's stories and sections, the saved views,
// the layout book) as trees of items, each item with a name, a user identifier, a GUID, an item
// type and the window its view opens in.
#ifndef API_NAVIGATOR_H
#define API_NAVIGATOR_H

#include "APIModelDefs.h"
#include "APIdefs.h"
#include "Definitions.hpp"

// The maps of the navigator (values fixed by this host).
enum API_NavigatorMapID : GS::Int32 {
    API_UndefinedMap = 0,
    API_ProjectMap = 1,     // stories, sections, elevations, details, worksheets
    API_PublicViewMap = 2,  // saved views and their folders
    API_LayoutMap = 4       // the layout book
};

// Item types (values fixed by this host).
enum API_NavigatorItemTypeID : GS::Int32 {
    API_UndefinedNavItem = 0,
    API_ProjectNavItem = 1,
    API_StoryNavItem = 2,
    API_SectionNavItem = 3,
    API_DetailDrawingNavItem = 4,
    API_PerspectiveNavItem = 5,
    API_AxonometryNavItem = 6,
    API_ElevationNavItem = 7,
    API_WorksheetDrawingNavItem = 8,
    API_LayoutNavItem = 14,
    API_BookNavItem = 16,    // the layout map's root
    API_SubSetNavItem = 17,  // a folder of the layout book
    API_FolderNavItem = 18   // a folder of the view map
};

// The database of a window: its type and its own identifier.
using API_DatabaseInfo = API_WindowInfo;

// One navigator set (one tree of one map). mapId is filled in by the caller; the host fills in the
// rest.
struct API_NavigatorSet {
    GS::uchar_t name[256] = {};
    API_NavigatorMapID mapId = API_UndefinedMap;
    API_Guid rootGuid {};
};

struct API_NavigatorItem {
    GS::uchar_t uName[256] = {};  // the name, NUL-ended
    char uiId[256] = {};          // the user identifier ("A1"), 8-bit text, NUL-ended
    API_Guid guid {};
    API_NavigatorItemTypeID itemType = API_UndefinedNavItem;
    API_NavigatorMapID mapId = API_UndefinedMap;
    API_DatabaseInfo db;  // the window the item's view opens in; type 0 for folders
    short floorNum = 0;   // a story item's story
};

#endif
