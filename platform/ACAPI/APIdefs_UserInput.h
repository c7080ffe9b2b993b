// Asking the user for input in the model: a clicked point (Functions/UserInput.def).
#ifndef API_DEFS_USERINPUT_H
#define API_DEFS_USERINPUT_H

#include "APIModelDefs.h"
#include "APIdefs.h"
#include "APIdefs_Elements.h"

// The cursor shown over what lies under it, one form per kind of thing under the cursor.
using API_CursorFormID = GS::Int32;
struct API_CursorSet {
    API_CursorFormID nothingOnCursor = 0;
    API_CursorFormID pointOnCursor = 0;
    API_CursorFormID lineOnCursor = 0;
    API_CursorFormID arcOnCursor = 0;
    API_CursorFormID refPointOnCursor = 0;
    API_CursorFormID refLineOnCursor = 0;
    API_CursorFormID sameOnCursor = 0;
    API_CursorFormID crossOnCursor = 0;
    API_CursorFormID normalOnCursor = 0;
    API_CursorFormID tangentOnCursor = 0;
    API_CursorFormID insideOnCursor = 0;
    API_CursorFormID onLineOnCursor = 0;
    API_CursorFormID edgeOnCursor = 0;
    API_CursorFormID surfaceOnCursor = 0;
};

// A request for one point: the prompt and options in, the clicked point (host coordinates) and
// the element under it out.
struct API_GetPointType {
    char prompt[256] = {};
    bool changeFilter = false;
    bool changePlane = false;
    bool enableQuickSelection = false;
    bool reserved = false;
    API_CursorSet cursorSet;
    API_Coord3D pos;
    API_Neig neig;
};

struct API_RubberLineInfo;
using RubberLineInfoProc = void (API_RubberLineInfo* info);
struct API_Get3DComponentType;
using Get3DComponentProc = void (API_Get3DComponentType* info);

#endif
