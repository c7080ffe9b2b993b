/*
 * Captures the host's current window as PNG bytes. The host saves the window as a TIFF file, named
 * with a fresh GUID, in the folder it reports for its temporary library. The file is read whole
 * into a handle and deleted, and the host then converts that TIFF handle to PNG. TemporaryFile and
 * OwnedHandle delete the file and free the TIFF handle on every exit, including thrown exceptions.
 * ViewpointImageExtractor runs one capture with picture settings that depend on the window type,
 * and keeps the PNG handle only when it holds bytes.
 */
#include "PngImageGenerator.hpp"

#include "File.hpp"
#include "FileSystem.hpp"
#include "GSException.hpp"
#include "Guid.hpp"

namespace {

// Deletes the temporary picture file when the export ends, whichever way it ends.
class TemporaryFile {
public:
    explicit TemporaryFile (const IO::Location& location_) : location (location_) {}
    // Deletion happens in the destructor, so it also runs while an exception from the read is
    // leaving the scope.
    ~TemporaryFile () { IO::FileSystem::Delete (location); }
    TemporaryFile (const TemporaryFile&) = delete;
    TemporaryFile& operator= (const TemporaryFile&) = delete;

private:
    IO::Location location;
};

// Releases a handle when it goes out of scope, unless it was handed on.
class OwnedHandle {
public:
    explicit OwnedHandle (GSHandle handle_) : handle (handle_) {}
    ~OwnedHandle () { BMKillHandle (&handle); }
    OwnedHandle (const OwnedHandle&) = delete;
    OwnedHandle& operator= (const OwnedHandle&) = delete;
    GSHandle Get () const { return handle; }
    // The handle held so far is killed before the new one is taken, so replacing it does not lose
    // the old one.
    void Reset (GSHandle other)
    {
        BMKillHandle (&handle);
        handle = other;
    }
    // The held handle is nulled so the destructor does not kill a handle that now belongs to the
    // caller.
    GSHandle Release ()
    {
        GSHandle h = handle;
        handle = nullptr;
        return h;
    }

private:
    GSHandle handle;
};

// The whole file in a new handle; throws with the step's text when a step fails.
GSHandle ReadWholeFile (const IO::Location& location)
{
    IO::File file (location, IO::File::Fail);
    if (file.Open (IO::File::ReadMode, IO::AccessDeniedIsError) != NoError) {
        ACAPI_WriteReport ("Failed to open source file", true);
        throw GS::GSException ("Failed to open temp tiff file");
    }
    GS::UInt64 length = 0;
    // A length above GS::MaxUIndex is rejected, which keeps it within the range of the narrowing
    // casts below.
    if (file.GetDataLength (&length) != NoError || length > GS::MaxUIndex)
        throw GS::GSException ("Failed to retrieve temp tiff length");
    OwnedHandle bytes (BMAllocateHandle (static_cast<GSSize> (length), 2, 0));
    // If the allocation or the read fails, the throw leaves through bytes' destructor, which frees
    // any allocated handle.
    if (bytes.Get () == nullptr || file.ReadBin (*bytes.Get (), static_cast<GS::USize> (length)) != NoError)
        throw GS::GSException ("failed to read temp tiff file");
    if (file.Close () != NoError)
        throw GS::GSException ("Failed to close temp tiff file");
    // Ownership of the bytes passes to the caller only after the file has been read and closed
    // without error.
    return bytes.Release ();
}

}  // namespace

PngImageGenerator& PngImageGenerator::getInstance ()
{
    // A function-local static: made once, safely against concurrent first calls.
    static PngImageGenerator generator;
    return generator;
}

PngImageGenerator::PngImageGenerator ()
{
    API_SpecFolderID folder = API_TemporaryFolderInLibrary;
    ACAPI_ProjectSettings_GetSpecFolder (&folder, &snapshotFolder);
}

GSHandle PngImageGenerator::ExportCurrentImageAsPng (const API_SavePars_Picture* pictureSettings)
{
    // A new GUID names each file, so repeated exports into the same folder do not reuse a name.
    IO::Location location = snapshotFolder;
    location.AppendToLocal (IO::Name (GS::Guid::Generate ().ToUniString () + ".tiff"));

    IO::Location fileLocation = location;
    API_FileSavePars savePars {};
    savePars.fileTypeID = APIFType_TIFFFile;
    // savePars keeps only a pointer to fileLocation, which must stay alive through the Save call.
    savePars.file = &fileLocation;
    // When the save fails, the function returns null before any temporary file has been registered
    // for deletion.
    if (ACAPI_ProjectOperation_Save (&savePars, pictureSettings) != NoError)
        return nullptr;

    OwnedHandle tiff (nullptr);
    {
        const TemporaryFile temporary (location);
        tiff.Reset (ReadWholeFile (location));
    }

    API_MimePicture mime {};
    mime.sourceHandle = tiff.Get ();
    mime.sourceMimeType = "image/tiff";
    mime.targetMimeType = "image/png";
    mime.keepAspect = false;
    mime.targetPixelWidth = -1;
    // On failure the partial target handle is killed, and the TIFF handle is freed by tiff's
    // destructor as the exception leaves.
    if (ACAPI_Conversion_ConvertMimePicture (&mime) != NoError) {
        BMKillHandle (&mime.targetHandle);
        throw GS::GSException ("failed to create png conversion");
    }
    // tiff frees the TIFF handle on return; the caller owns the returned PNG handle.
    return mime.targetHandle;
}

void ViewpointImageExtractor::CreateViewpointImage ()
{
    GetSnapshot ();
}

void ViewpointImageExtractor::GetSnapshot ()
{
    API_WindowInfo window {};
    // Without a current database, the capture is skipped and imageHandle keeps its earlier value.
    if (ACAPI_Database_GetCurrentDatabase (&window) != NoError)
        return;
    API_SavePars_Picture pictureSettings {};
    pictureSettings.colorDepth = 2;
    pictureSettings.transparentBackground = false;
    // The picture is cropped to the drawing in every window except the 3D model window.
    pictureSettings.cropToDrawing = window.typeID != APIWind_3DModelID;
    pictureSettings.smoothLines = true;
    pictureSettings.keepWindowSize = true;
    GSHandle png = PngImageGenerator::getInstance ().ExportCurrentImageAsPng (&pictureSettings);
    // Only a PNG that has bytes is kept; otherwise the handle is killed so that nothing is left
    // allocated.
    if (BMhGetSize (png) != 0)
        imageHandle = png;
    else
        BMKillHandle (&png);
}
