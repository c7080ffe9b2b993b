// The host side of element create with a memo, defaults, headers, user data and observers
// (Functions/Elements.def). Element events of a command reach the add-on once the command ends
// (ElementCommands.cpp).
#include <cstring>

#include "Guid.hpp"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

namespace Host {

namespace {

// Copies the bytes of a freshly generated GS::Guid into an API_Guid, taking as many bytes as an
// API_Guid holds.
API_Guid NewElementGuid ()
{
    API_Guid guid;
    std::memcpy (&guid, GS::Guid::Generate ().GetBytes ().data (), sizeof guid);
    return guid;
}

// Searches model.stories in order, so the first story with the index wins; an unknown index yields
// 0.0, which is why ACAPI_Element_Create checks HasStory before it places anything.
double StoryLevel (const ModelState& model, short index)
{
    for (const API_StoryType& story : model.stories)
        if (story.index == index)
            return story.level;
    return 0.0;
}

}  // namespace

// Resets the element to a value-initialised record and sets only the type, layer 1, the current
// story, unit ratios and material 1. The type must lie above API_ZombieElemID and at most at
// API_LastElemTypeID, or APIERR_BADID is returned before anything is written. A memo, when given,
// is reset too.
GSErrCode ACAPI_Element_GetDefaults (API_Element* element, API_ElementMemo* memo)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetDefaults"); err != NoError)
        return err;
    if (element == nullptr)
        return APIERR_BADPARS;
    const API_ElemTypeID type = element->header.type.typeID;
    if (type <= API_ZombieElemID || type > API_LastElemTypeID)
        return APIERR_BADID;
    const ModelState& model = Model ();
    *element = API_Element ();
    element->header.type = API_ElemType (type);
    element->header.layer = ACAPI_CreateAttributeIndex (1);
    element->object.storyIndex = model.currentStory;
    element->object.xRatio = 1.0;
    element->object.yRatio = 1.0;
    element->object.mat = ACAPI_CreateAttributeIndex (1);
    if (memo != nullptr)
        *memo = API_ElementMemo ();
    return NoError;
}

// Refuses to run outside an undoable command, then checks in order: object type, 1-based library
// part index, story, 1-based layer and material within the model's lists, and positive ratios.
// After that it adds the element, stores its object data, records a Created change under the
// running command and queues a New event. The event waits in pendingEvents until
// ACAPI_CallUndoableCommand ends the command.
GSErrCode ACAPI_Element_Create (API_Element* element, API_ElementMemo* memo)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_Create"); err != NoError)
        return err;
    ModelState& model = Model ();
    if (!model.inCommand)
        return APIERR_NEEDSUNDOSCOPE;
    if (element == nullptr || element->header.type.typeID != API_ObjectID)
        return APIERR_BADPARS;  // this host creates objects only
    const API_ObjectType& object = element->object;
    if (object.libInd < 1 || static_cast<std::size_t> (object.libInd) > model.libParts.size ())
        return APIERR_BADINDEX;
    if (!HasStory (model, object.storyIndex))
        return APIERR_BADPARS;
    if (element->header.layer < 1 || static_cast<std::size_t> (element->header.layer) > model.layers.size ())
        return APIERR_BADINDEX;
    if (object.mat < 1 || static_cast<std::size_t> (object.mat) > model.materials.size ())
        return APIERR_BADINDEX;
    // The negated comparison also fails for NaN, so a NaN ratio is refused along with zero and
    // negatives.
    if (!(object.xRatio > 0.0) || !(object.yRatio > 0.0))
        return APIERR_BADPARS;

    ModelElement added;
    added.guid = NewElementGuid ();
    added.ifcId = added.guid;
    added.type = API_ObjectID;
    added.story = object.storyIndex;
    added.layer = element->header.layer;
    // Worked example: story level 3.0, object level 0.5 and xRatio 1.0 at posX 2.0 give base 3.5,
    // a box from 1.0 to 3.0 in x and from 2.5 to 4.5 in z.
    const double base = StoryLevel (model, object.storyIndex) + object.level;
    // The box a part of size A x B takes (a sphere of radius A is drawn inside its own box).
    const double radius = object.xRatio;
    added.boxMin = Geometry::Coord3D (object.posX - radius, object.posY - radius, base - radius);
    added.boxMax = Geometry::Coord3D (object.posX + radius, object.posY + radius, base + radius);
    // A failed add returns before object data, change or event are recorded.
    if (!AddElement (model, added))
        return APIERR_GENERAL;
    ObjectData data;
    data.object = object;
    if (memo != nullptr && memo->params != nullptr) {
        // Counts whole parameter records in the handle: a handle of three records' bytes copies
        // three, and integer division drops any trailing partial record.
        const std::size_t count =
            static_cast<std::size_t> (BMGetHandleSize (reinterpret_cast<GSHandle> (memo->params))) /
            sizeof (API_AddParType);
        data.parameters.assign (*memo->params, *memo->params + count);
    }
    model.objects[added.guid] = data;
    // Hands the new GUID back so the caller can refer to the element.
    element->header.guid = added.guid;
    model.changes.push_back ({StandIn::Model::ElementChange::Kind::Created, added.guid, model.command});
    API_NotifyElementType event;
    event.notifID = APINotifyElement_New;
    event.elemHead.type = API_ElemType (API_ObjectID);
    event.elemHead.guid = added.guid;
    event.elemHead.layer = added.layer;
    // Queued for every new element, whereas NoteRemoval queues a deletion only for observed
    // elements.
    model.pendingEvents.push_back (event);
    return NoError;
}

// Callable from any thread; only the parameter handle of the memo is released.
GSErrCode ACAPI_DisposeElemMemoHdls (API_ElementMemo* memo)
{
    if (const GSErrCode err = EnterCall ("ACAPI_DisposeElemMemoHdls", "", CallThread::Any); err != NoError)
        return err;
    if (memo == nullptr)
        return APIERR_BADPARS;
    BMKillHandle (reinterpret_cast<GSHandle*> (&memo->params));
    return NoError;
}

// Fills only type and layer from the stored element; the trailing argument is ignored.
GSErrCode ACAPI_Element_GetHeader (API_Elem_Head* header, GS::UInt32)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetHeader"); err != NoError)
        return err;
    if (header == nullptr)
        return APIERR_BADPARS;
    const ModelElement* found = Model ().elements.Get (header->guid);
    if (found == nullptr)
        return APIERR_BADID;
    header->type = API_ElemType (found->type);
    header->layer = found->layer;
    return NoError;
}

// Needs no running command. It replaces any earlier data with a copy; a null handle stores empty
// bytes while version, platform sign and flags are still kept.
GSErrCode ACAPI_Element_SetUserData (API_Elem_Head* elemHead, const API_ElementUserData* userData)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_SetUserData"); err != NoError)
        return err;
    if (elemHead == nullptr || userData == nullptr)
        return APIERR_BADPARS;
    ModelState& model = Model ();
    if (model.elements.Find (elemHead->guid) == NoSlot)
        return APIERR_BADID;
    UserData data;
    data.version = userData->dataVersion;
    data.platformSign = userData->platformSign;
    data.flags = userData->flags;
    if (userData->dataHdl != nullptr)
        data.bytes.assign (*userData->dataHdl, static_cast<std::size_t> (BMGetHandleSize (userData->dataHdl)));
    model.userData[elemHead->guid] = data;
    return NoError;
}

// Clears the output first, so an element without data returns NoError and no handle. Otherwise the
// caller receives a newly allocated handle of the stored size; on allocation failure the header
// fields are already set but ErrMemoryFull is returned.
GSErrCode ACAPI_Element_GetUserData (API_Elem_Head* elemHead, API_ElementUserData* userData, GS::UInt32)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetUserData"); err != NoError)
        return err;
    if (elemHead == nullptr || userData == nullptr)
        return APIERR_BADPARS;
    const ModelState& model = Model ();
    if (model.elements.Find (elemHead->guid) == NoSlot)
        return APIERR_BADID;
    *userData = API_ElementUserData ();
    const auto found = model.userData.find (elemHead->guid);
    if (found == model.userData.end ())
        return NoError;  // no data: no handle
    userData->dataVersion = found->second.version;
    userData->platformSign = found->second.platformSign;
    userData->flags = found->second.flags;
    userData->dataHdl = BMAllocateHandle (static_cast<GSSize> (found->second.bytes.size ()), 0, 0);
    if (userData->dataHdl == nullptr)
        return ErrMemoryFull;
    // A zero-size handle gets nothing copied.
    if (!found->second.bytes.empty ())
        std::memcpy (*userData->dataHdl, found->second.bytes.data (), found->second.bytes.size ());
    return NoError;
}

// The flags are ignored; the set makes a second attach the same as one. The mark is what lets a
// later deletion be reported, and it goes when the element is deleted.
GSErrCode ACAPI_Element_AttachObserver (const API_Guid& elemGuid, GSFlags)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_AttachObserver"); err != NoError)
        return err;
    ModelState& model = Model ();
    if (model.elements.Find (elemGuid) == NoSlot)
        return APIERR_BADID;
    model.observed.insert (elemGuid);
    return NoError;
}

}  // namespace Host
