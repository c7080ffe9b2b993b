// The host side of the library part functions (Functions/Attributes.def): the loaded libraries,
// searching, creating and saving parts, their sections and parameters.
#include <cstdio>
#include <cstring>

#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

namespace Host {

namespace {

// The part with this document name (and type, unless none is asked); 0 when none.
GS::Int32 FindPart (const AttributesModel& model, const std::string& name, API_LibTypeID type)
{
    // Parts are numbered from 1 in storage order, and the first match wins; APILib_SpecID stands
    // for any type.
    for (std::size_t i = 0; i < model.libParts.size (); ++i) {
        const StoredLibPart& part = model.libParts[i];
        if (part.name == name && (type == APILib_SpecID || part.type == type))
            return static_cast<GS::Int32> (i + 1);
    }
    return 0;
}

const StoredLibPart* PartAt (const AttributesModel& model, GS::Int32 index)
{
    // Index 0, which comes from a failed FindPart, and any index past the end give nullptr.
    if (index < 1 || static_cast<std::size_t> (index) > model.libParts.size ())
        return nullptr;
    return &model.libParts[static_cast<std::size_t> (index - 1)];
}

std::string OwnUnID (GS::Int32 index)
{
    char text[96];
    // The index fills the last twelve digits of the first braced GUID, so index 7 ends it in
    // 000000000007. The 96-byte buffer holds the 77 characters.
    std::snprintf (text, sizeof text, "{00000000-0000-4000-8000-%012d}-{00000000-0000-0000-0000-000000000000}",
                   static_cast<int> (index));
    return text;
}

std::string Bytes (GSHandle handle)
{
    // A null handle reads as empty; otherwise the whole handle, whatever its size, becomes the
    // string.
    if (handle == nullptr)
        return std::string ();
    return std::string (*handle, static_cast<std::size_t> (BMGetHandleSize (handle)));
}

GSHandle NewHandle (const std::string& bytes)
{
    GSHandle handle = BMAllocateHandle (static_cast<GSSize> (bytes.size ()), 0, 0);
    // An empty string still gets a handle of size 0; nullptr means the allocation failed.
    if (handle != nullptr && !bytes.empty ())
        std::memcpy (*handle, bytes.data (), bytes.size ());
    return handle;
}

}  // namespace

GSErrCode ACAPI_LibraryManagement_GetLibraries (GS::Array<API_LibraryInfo>* activeLibs, GS::Int32* embeddedLibraryIndex)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryManagement_GetLibraries"); err != NoError)
        return err;
    if (activeLibs == nullptr)
        return APIERR_BADPARS;
    // The list is cleared and the index set to -1 before anything else, so with no embedded
    // library the caller gets an empty list and -1.
    activeLibs->Clear ();
    const AttributesModel& model = Model ();
    if (embeddedLibraryIndex != nullptr)
        *embeddedLibraryIndex = -1;
    if (model.embeddedLibrary.empty ())
        return NoError;
    API_LibraryInfo embedded;
    embedded.location = IO::Location (GS::UniString (model.embeddedLibrary.c_str ()));
    embedded.name = GS::UniString ("Embedded Library");
    embedded.embedded = true;
    // At most one library is reported, the embedded one, and it is always at index 0.
    activeLibs->Push (embedded);
    if (embeddedLibraryIndex != nullptr)
        *embeddedLibraryIndex = 0;
    return NoError;
}

GSErrCode ACAPI_LibraryManagement_OverwriteLibPart (bool overwrite)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryManagement_OverwriteLibPart", overwrite ? "true" : "false");
        err != NoError)
        return err;
    // Only ACAPI_LibraryPart_Create reads this flag; when it is set, a name already in use can be
    // written again.
    Model ().overwriteLibParts = overwrite;
    return NoError;
}

GSErrCode ACAPI_LibraryPart_Search (API_LibPart* ancestor, bool, bool onlyPlaceable)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_Search"); err != NoError)
        return err;
    if (ancestor == nullptr)
        return APIERR_BADPARS;
    const AttributesModel& model = Model ();
    // Parts are matched by document name and, unless the type is APILib_SpecID, by type as well;
    // the second flag is ignored.
    const GS::Int32 index = FindPart (model, ancestor->docu_UName.ToUtf8 (), ancestor->typeID);
    const StoredLibPart* part = PartAt (model, index);
    if (part == nullptr || (onlyPlaceable && !part->placeable))
        return APIERR_BADNAME;
    ancestor->index = index;
    const std::string own = OwnUnID (index);
    std::strncpy (ancestor->ownUnID, own.c_str (), sizeof ancestor->ownUnID - 1);
    ancestor->isPlaceable = part->placeable;
    ancestor->isTemplate = part->isTemplate;
    // The location is allocated with new here; it is nullptr when the part has no folder.
    ancestor->location = part->folder.empty () ? nullptr : new IO::Location (GS::UniString (part->folder.c_str ()));
    return NoError;
}

GSErrCode ACAPI_LibraryPart_Create (const API_LibPart* libPart)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_Create"); err != NoError)
        return err;
    AttributesModel& model = Model ();
    // Create opens the single part in the making, and a second Create before Save is refused.
    // Sections then come either one at a time through NewSection, WriteSection and EndSection, or
    // whole through AddSection, and Save stores the part.
    if (libPart == nullptr || model.writingPart)
        return APIERR_BADPARS;
    const std::string name = libPart->docu_UName.ToUtf8 ();
    // A part needs a name and a folder to be saved into.
    if (name.empty ())
        return APIERR_BADNAME;
    if (libPart->location == nullptr || libPart->location->IsEmpty ())
        return APIERR_BADPARS;
    // The name clash is checked against parts of any type.
    if (FindPart (model, name, APILib_SpecID) != 0 && !model.overwriteLibParts)
        return APIERR_NAMEALREADYUSED;
    StoredLibPart part;
    part.type = libPart->typeID;
    part.name = name;
    part.parentUnID = libPart->parentUnID;
    part.folder = libPart->location->ToNativePath ();
    part.placeable = libPart->isPlaceable;
    part.isTemplate = libPart->isTemplate;
    // The new part replaces any earlier one in the making, starting with no sections.
    model.partInTheMaking = part;
    model.writingPart = true;
    model.sectionOpen = false;
    return NoError;
}

GSErrCode ACAPI_LibraryPart_NewSection (const API_LibPartSection* section)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_NewSection"); err != NoError)
        return err;
    AttributesModel& model = Model ();
    // Sections cannot nest: one must be ended before the next begins.
    if (section == nullptr || !model.writingPart || model.sectionOpen)
        return APIERR_BADPARS;
    model.openSection = LibPartSection {section->sectType, section->subIdent, std::string ()};
    model.sectionOpen = true;
    return NoError;
}

GSErrCode ACAPI_LibraryPart_WriteSection (GS::Int32 nByte, const char* data)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_WriteSection"); err != NoError)
        return err;
    AttributesModel& model = Model ();
    // sectionOpen is only set while a part is being written, so it alone guards this call; zero
    // bytes with a null pointer counts as an empty write.
    if (!model.sectionOpen || nByte < 0 || (nByte > 0 && data == nullptr))
        return APIERR_BADPARS;
    model.openSection.bytes.append (data == nullptr ? "" : data, static_cast<std::size_t> (nByte));
    return NoError;
}

GSErrCode ACAPI_LibraryPart_EndSection ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_EndSection"); err != NoError)
        return err;
    AttributesModel& model = Model ();
    if (!model.sectionOpen)
        return APIERR_BADPARS;
    // Sections keep the order in which they are ended.
    model.partInTheMaking.sections.push_back (model.openSection);
    model.sectionOpen = false;
    return NoError;
}

GSErrCode ACAPI_LibraryPart_AddSection (API_LibPartSection* section, GSHandle sectionHdl, GS::UniString* sectionStr)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_AddSection"); err != NoError)
        return err;
    AttributesModel& model = Model ();
    if (section == nullptr || !model.writingPart || model.sectionOpen)
        return APIERR_BADPARS;
    // When both a string and a handle are given, the string is used.
    const std::string bytes = sectionStr != nullptr ? sectionStr->ToUtf8 () : Bytes (sectionHdl);
    model.partInTheMaking.sections.push_back (LibPartSection {section->sectType, section->subIdent, bytes});
    return NoError;
}

GSErrCode ACAPI_LibraryPart_Save (API_LibPart* libPart)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_Save"); err != NoError)
        return err;
    AttributesModel& model = Model ();
    if (libPart == nullptr || !model.writingPart)
        return APIERR_BADPARS;
    // Both flags are cleared first, so a section still open is dropped and never added.
    model.writingPart = false;
    model.sectionOpen = false;
    // The part replaces a stored part of the same name, whatever its type, and keeps that index.
    // Otherwise it is appended and its index is the new count, for example 3 when two parts were
    // stored.
    GS::Int32 index = FindPart (model, model.partInTheMaking.name, APILib_SpecID);
    if (index != 0) {
        model.libParts[static_cast<std::size_t> (index - 1)] = model.partInTheMaking;
    } else {
        model.libParts.push_back (model.partInTheMaking);
        index = static_cast<GS::Int32> (model.libParts.size ());
    }
    libPart->index = index;
    const std::string own = OwnUnID (index);
    std::strncpy (libPart->ownUnID, own.c_str (), sizeof libPart->ownUnID - 1);
    return NoError;
}

GSErrCode ACAPI_LibraryPart_GetSect_ParamDef (const API_LibPart*, API_AddParType** addPars, double* a, double* b,
                                              GSHandle, GSHandle* sectHdl, GS::UniString*)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_GetSect_ParamDef"); err != NoError)
        return err;
    if (sectHdl == nullptr)
        return APIERR_BADPARS;
    ParameterSection section;
    section.a = a != nullptr ? *a : 0.0;
    section.b = b != nullptr ? *b : 0.0;
    if (addPars != nullptr) {
        // The count comes from the handle's byte size, so a handle of 3 * sizeof (API_AddParType)
        // bytes gives 3 parameters. a and b default to 0 when they are not given.
        const std::size_t count =
            static_cast<std::size_t> (BMGetHandleSize (reinterpret_cast<GSHandle> (addPars))) / sizeof (API_AddParType);
        section.parameters.assign (*addPars, *addPars + count);
    }
    *sectHdl = NewHandle (EncodeParameterSection (section));
    // The library part argument is not read. ErrMemoryFull is returned when the encoded section
    // gets no handle.
    return *sectHdl != nullptr ? NoError : ErrMemoryFull;
}

GSErrCode ACAPI_LibraryPart_SetDetails_ParamDef (const API_LibPart*, GSHandle paramHdl,
                                                 const API_LibPartDetails* details)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_SetDetails_ParamDef"); err != NoError)
        return err;
    ParameterSection section;
    // paramHdl must hold a section that DecodeParameterSection accepts; anything it refuses is
    // APIERR_BADPARS.
    if (paramHdl == nullptr || details == nullptr || !DecodeParameterSection (Bytes (paramHdl), &section))
        return APIERR_BADPARS;
    section.details = *details;
    const std::string bytes = EncodeParameterSection (section);
    // The handle is resized in place to the new encoding and overwritten, so the caller keeps the
    // same handle with the details added.
    if (BMReallocHandle (paramHdl, static_cast<GSSize> (bytes.size ()), 0, 0) == nullptr)
        return ErrMemoryFull;
    std::memcpy (*paramHdl, bytes.data (), bytes.size ());
    return NoError;
}

GSErrCode ACAPI_LibraryPart_GetParams (GS::Int32 libInd, double* a, double* b, GS::Int32* addParNum,
                                       API_AddParType*** addPars)
{
    if (const GSErrCode err = EnterCall ("ACAPI_LibraryPart_GetParams", std::to_string (libInd)); err != NoError)
        return err;
    const StoredLibPart* part = PartAt (Model (), libInd);
    if (part == nullptr)
        return APIERR_BADINDEX;
    ParameterSection section;
    bool found = false;
    // Every section of that type is decoded in turn, so the last one decides both found and the
    // values. If the last one fails to decode, the call fails even when an earlier one succeeded.
    for (const LibPartSection& s : part->sections)
        if (s.type == 0x50415244u /* PARD */)
            found = DecodeParameterSection (s.bytes, &section);
    if (!found)
        return APIERR_BADPARS;
    if (a != nullptr)
        *a = section.a;
    if (b != nullptr)
        *b = section.b;
    if (addParNum != nullptr)
        *addParNum = static_cast<GS::Int32> (section.parameters.size ());
    if (addPars != nullptr) {
        // The parameters are copied into a new handle of count * sizeof (API_AddParType) bytes;
        // the count is returned separately.
        const std::string bytes (reinterpret_cast<const char*> (section.parameters.data ()),
                                 section.parameters.size () * sizeof (API_AddParType));
        *addPars = reinterpret_cast<API_AddParType**> (NewHandle (bytes));
    }
    return NoError;
}

}  // namespace Host
