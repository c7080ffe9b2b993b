/*
 * Builds and places the issue marker: a generated sphere library part, a red, half-transparent
 * material and marker objects. getSphereLibIndex searches the libraries for the part by parent and
 * name. When the part is missing, GenerateSphereLibObject writes it into a folder that GetLocation
 * finds in the embedded library. CreateSphere runs inside one undoable command: it reads the first
 * story, loads the part's default parameters, places an object with the layer and material, then
 * attaches an observer. getUserLocation asks the user for a point, and the instance is a lazily
 * made shared singleton guarded by a mutex.
 */
#include "srv_SphereLib.hpp"

#include <cstring>
#include <string>

#include "BuiltInLibraryMainGuidContainer.hpp"
#include "FileSystem.hpp"

namespace velmora::services {

std::shared_ptr<SphereLib> SphereLib::instance;
std::mutex SphereLib::instanceLock;

namespace {

// Name and parent together identify the part; FillPartIdentity sets both, so the search in
// GetSphereEntry finds the part that GenerateSphereLibObject made.
constexpr const char* PartName = "ClashPinpointSphere";
constexpr const char* PartFolder = "CORvanta";
constexpr const char* MaterialName = "CorvantaSphereColor";
constexpr const char* PointPrompt = "Click on a point to localize issue.";
constexpr API_CursorFormID PointCursor = 12;
// Returned by GetLocation when the location cannot be allocated, and GenerateSphereLibObject then
// gives up with -1.
constexpr GSErrCode AllocationFailed = static_cast<GSErrCode> (0x81060002u);

// Packs four characters into a 32-bit section type with the first character in the highest byte:
// "ABCD" gives 0x41424344. Each char is cast to unsigned char first, so bytes above 127 do not
// sign-extend into the higher bits; the fifth array slot is the terminator and is ignored.
constexpr GSType SectionType (const char (&code)[5])
{
    return (static_cast<GSType> (static_cast<unsigned char> (code[0])) << 24) |
           (static_cast<GSType> (static_cast<unsigned char> (code[1])) << 16) |
           (static_cast<GSType> (static_cast<unsigned char> (code[2])) << 8) |
           static_cast<GSType> (static_cast<unsigned char> (code[3]));
}

// The part's identity: an object named "ClashPinpointSphere" whose parent is the built-in object.
void FillPartIdentity (API_LibPart& part)
{
    // Resetting the whole struct first means each caller starts from zeroed fields and a null
    // location.
    part = API_LibPart ();
    part.typeID = APILib_ObjectID;
    const std::string parent = BL::BuiltInLibraryMainGuidContainer::GetInstance ()
                                   .GetUnIDWithNullRevGuid (BL::BuiltInObjectID)
                                   .ToUniString ()
                                   .ToUtf8 ();
    // Copies at most size - 1 bytes; the last byte stays zero from the reset, so the parent id is
    // terminated even when truncated.
    std::strncpy (part.parentUnID, parent.c_str (), sizeof part.parentUnID - 1);
    part.docu_UName = GS::UniString (PartName);
}

// Writes one section of the part currently open for creation, so it must run between
// ACAPI_LibraryPart_Create and ACAPI_LibraryPart_Save. The text is written by its byte size
// without a terminator, and an empty text writes an empty section.
void WriteTextSection (const char (&type)[5], const std::string& text)
{
    API_LibPartSection section;
    section.sectType = SectionType (type);
    ACAPI_LibraryPart_NewSection (&section);
    ACAPI_LibraryPart_WriteSection (static_cast<GS::Int32> (text.size ()), text.data ());
    ACAPI_LibraryPart_EndSection ();
}

void WriteParameterSection (const API_LibPart& part)
{
    // a and b go in as 1; if the parameter definition cannot be read, no parameter section is
    // added.
    double a = 1.0;
    double b = 1.0;
    GSHandle parameters = nullptr;
    if (ACAPI_LibraryPart_GetSect_ParamDef (&part, nullptr, &a, &b, nullptr, &parameters, nullptr) != NoError)
        return;
    // Default details are set on the parameter handle before it becomes the PARD section, and the
    // handle is released afterwards.
    const API_LibPartDetails details {};
    ACAPI_LibraryPart_SetDetails_ParamDef (&part, parameters, &details);
    API_LibPartSection section;
    section.sectType = SectionType ("PARD");
    ACAPI_LibraryPart_AddSection (&section, parameters, nullptr);
    BMKillHandle (&parameters);
}

void WriteSections (const API_LibPart& part)
{
    // A is the radius in both scripts: a sphere of radius A in 3D and a circle of radius A at the
    // origin in 2D. The values script gives zzyzx a range starting at 6, and the parameter section
    // is written after every script.
    const std::string eol = GS::EOL;
    WriteTextSection ("CTXT", "Corvanta Sphere");
    WriteTextSection ("KWRD", "Corvanta Sphere");
    WriteTextSection ("1DSC", "");
    WriteTextSection ("3DSC", "SPHERE A " + eol + eol);
    WriteTextSection ("2DSC", "Circle2 0, 0, A" + eol);
    WriteTextSection ("VLSC", "VALUES \"zzyzx\" RANGE [6,]" + eol);
    WriteParameterSection (part);
}

}  // namespace

std::shared_ptr<SphereLib> SphereLib::getInstance ()
{
    // The lock makes the first creation happen once even when two threads call together; later
    // calls get the same shared instance.
    std::lock_guard<std::mutex> lock (instanceLock);
    if (!instance)
        instance.reset (new SphereLib ());
    return instance;
}

int SphereLib::getSphereLibIndex ()
{
    const int found = GetSphereEntry ();
    // Searching first reuses an existing part; only -1 from the search leads to generation.
    return found != -1 ? found : GenerateSphereLibObject ();
}

int SphereLib::GetSphereEntry ()
{
    API_LibPart part;
    FillPartIdentity (part);
    // Whatever location the search left in part.location is deleted and cleared, found or not. Any
    // search error, not finding the part included, gives -1.
    const GSErrCode err = ACAPI_LibraryPart_Search (&part, false, false);
    delete part.location;
    part.location = nullptr;
    return err != NoError ? -1 : part.index;
}

GSErrCode SphereLib::GetLocation (IO::Location*& location)
{
    // Starts null, so each return leaves either null or a location allocated here that the caller
    // must delete.
    location = nullptr;
    GS::Array<API_LibraryInfo> libraries;
    GS::Int32 embedded = -1;
    // No libraries, no embedded library (index -1) or an index past the list end all return
    // NoError with a null location.
    if (ACAPI_LibraryManagement_GetLibraries (&libraries, &embedded) != NoError || embedded < 0 ||
        static_cast<GS::UIndex> (embedded) >= libraries.GetSize ())
        return NoError;
    // Allocated without throwing; the caller owns it and deletes it.
    location = new (std::nothrow) IO::Location (libraries[static_cast<GS::UIndex> (embedded)].location);
    if (location == nullptr)
        return AllocationFailed;
    IO::Location folder (*location);
    // If the folder name cannot be appended, the location stays at the embedded library's root.
    if (folder.AppendToLocal (IO::Name (PartFolder)) != NoError)
        return NoError;
    const GSErrCode made = IO::fileSystem.CreateFolder (folder);
    // An existing folder serves as well as a new one.
    if (made == NoError || made == IO::AlreadyExists)
        *location = folder;
    return NoError;
}

int SphereLib::GenerateSphereLibObject ()
{
    API_LibPart part;
    FillPartIdentity (part);
    // Placeable and not a template, so the part can be placed as an object element.
    part.isPlaceable = true;
    part.isTemplate = false;
    if (GetLocation (part.location) != NoError)
        return -1;
    // Overwriting is switched on just around Create, so a part of the same identity is replaced,
    // and switched off again whatever Create returned.
    ACAPI_LibraryManagement_OverwriteLibPart (true);
    const GSErrCode created = ACAPI_LibraryPart_Create (&part);
    ACAPI_LibraryManagement_OverwriteLibPart (false);
    if (created == NoError) {
        // Sections are written into the part that Create opened. The location is freed and nulled
        // before Save, so the delete that follows only deletes a null pointer.
        WriteSections (part);
        delete part.location;
        part.location = nullptr;
        ACAPI_LibraryPart_Save (&part);
    }
    delete part.location;
    return part.index;
}

API_AttributeIndex SphereLib::GetLayerIndex ()
{
    // The marker layer is attribute index 1, the same index FindMarkerElements compares element
    // layers against.
    return ACAPI_CreateAttributeIndex (1);
}

API_AttributeIndex SphereLib::GetCorvantaSurfaceMaterial ()
{
    GS::UInt32 count = 0;
    // If the material count cannot be read, index -1 is returned and nothing is created.
    if (ACAPI_Attribute_GetNum (API_MaterialID, count) != NoError)
        return ACAPI_CreateAttributeIndex (-1);
    // Materials are numbered 1 to count: the whole range, the last one included.
    for (GS::UInt32 i = 1; i <= count; ++i) {
        API_Attribute material;
        material.header.typeID = API_MaterialID;
        material.header.index = ACAPI_CreateAttributeIndex (static_cast<GS::Int32> (i));
        if (ACAPI_Attribute_Get (&material) != NoError)
            continue;
        // The name test ignores case, so a material differing only in case is reused; the first
        // match wins.
        if (material.header.name.IsEqual (GS::UniString (MaterialName), GS::CaseInsensitive))
            return material.header.index;
    }
    API_Attribute material;
    material.header.typeID = API_MaterialID;
    material.header.name = GS::UniString (MaterialName);
    API_MaterialType& m = material.material;
    // A red surface with white highlights, no emission colour and 50 percent transparency.
    m.mtype = 0;
    m.ambientPc = 80;
    m.diffusePc = 20;
    m.specularPc = 100;
    m.transpPc = 50;
    m.shine = 40;
    m.transpAtt = 25;
    m.emissionAtt = 0;
    m.surfaceRGB = API_RGBColor {1.0, 0.0, 0.0};
    m.specularRGB = API_RGBColor {1.0, 1.0, 1.0};
    m.emissionRGB = API_RGBColor {0.0, 0.0, 0.0};
    m.ffillInd = ACAPI_CreateAttributeIndex (0);
    m.fillCol = 0;
    ACAPI_Attribute_Create (&material, nullptr);
    // The index written into the header by the create call.
    return material.header.index;
}

API_Guid SphereLib::CreateSphere (const API_Coord3D& position)
{
    EnsureCorvantaLayerIsVisible ();
    const API_AttributeIndex layer = GetLayerIndex ();
    API_Guid created = APINULLGuid;
    // Every element step runs inside one undoable command. The lambda always returns NoError, so a
    // failed create does not abort the command; it only leaves created null.
    ACAPI_CallUndoableCommand ("creating clashpinpoint", [&] () -> GSErrCode {
        short storyIndex = 0;
        double storyLevel = 0.0;
        API_StoryInfo stories;
        // The object is tied to the first entry in the story list, and its level is stored
        // relative to that story. A marker at z 5.0 with the story at 3.0 gets level 2.0; without
        // readable stories both stay 0, so z is used as it is.
        if (ACAPI_ProjectSetting_GetStorySettings (&stories, 0) == NoError) {
            if (stories.data != nullptr && BMGetHandleSize (reinterpret_cast<GSHandle> (stories.data)) >=
                                               static_cast<GSSize> (sizeof (API_StoryType))) {
                storyIndex = (*stories.data)[0].index;
                storyLevel = (*stories.data)[0].level;
            }
            BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
        }
        const int libIndex = getSphereLibIndex ();
        API_Element element;
        API_ElementMemo memo;
        element.header.type = API_ElemType (API_ObjectID);
        ACAPI_Element_GetDefaults (&element, &memo);
        element.object.storyIndex = storyIndex;
        double a = 0.0;
        double b = 0.0;
        GS::Int32 parameterCount = 0;
        // Loads the part's default parameters and its size a by b into the memo; when this fails
        // no element is created and created stays null.
        if (ACAPI_LibraryPart_GetParams (libIndex, &a, &b, &parameterCount, &memo.params) == NoError) {
            element.object.libInd = libIndex;
            element.object.posX = position.x;
            element.object.posY = position.y;
            element.object.level = position.z - storyLevel;
            element.object.xRatio = a;
            element.object.yRatio = b;
            element.header.layer = layer;
            element.object.mat = GetCorvantaSurfaceMaterial ();
            if (ACAPI_Element_Create (&element, &memo) == NoError)
                created = element.header.guid;
        }
        // The memo handles are disposed whether or not the element was created.
        ACAPI_DisposeElemMemoHdls (&memo);
        return NoError;
    });
    // No element, no observer: the null GUID names nothing to observe.
    if (created != APINULLGuid)
        ACAPI_Element_AttachObserver (created, APINotifyElement_Observe);
    return created;
}

GS::Optional<API_GetPointType> SphereLib::getUserLocation ()
{
    API_GetPointType request;
    // Copies at most size - 1 bytes of the prompt.
    std::strncpy (request.prompt, PointPrompt, sizeof request.prompt - 1);
    request.changePlane = true;
    API_CursorSet& c = request.cursorSet;
    // Every cursor situation gets the same form, so the cursor does not change as the user hovers
    // over points, lines, edges or surfaces.
    for (API_CursorFormID* form :
         {&c.nothingOnCursor, &c.pointOnCursor, &c.lineOnCursor, &c.arcOnCursor, &c.refPointOnCursor,
          &c.refLineOnCursor, &c.sameOnCursor, &c.crossOnCursor, &c.normalOnCursor, &c.tangentOnCursor,
          &c.insideOnCursor, &c.onLineOnCursor, &c.edgeOnCursor, &c.surfaceOnCursor})
        *form = PointCursor;
    // Any error from the point input returns empty.
    if (ACAPI_UserInput_GetPoint (&request, nullptr, nullptr) != NoError)
        return GS::NoValue;
    return request;
}

void SphereLib::EnsureCorvantaLayerIsVisible () {}

void SphereLib::ReleaseCustomLayerCombination () {}

}  // namespace velmora::services
