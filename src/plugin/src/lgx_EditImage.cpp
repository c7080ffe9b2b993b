/*
 * Runs one edit of a viewpoint's image. ModifyViewpoint first opens the checked edit script, then
 * takes the starting image (a kept edit, else a download), writes it into a newly created
 * temporary file and runs the script on that file, waiting for it. A FileStamp taken before and
 * after the run decides whether anything was saved, and only then is the file read back. Once the
 * temporary file exists, TempFile deletes it on every return path.
 */
#include "lgx_EditImage.hpp"

#include "File.hpp"
#include "FileSystem.hpp"
#include "GSDebug.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ext_FolderExtensions.hpp"
#include "lgx_EditImageScript.hpp"

namespace velmora {
namespace logic {

namespace {

using services::AppState;

// Only a name collision (AlreadyExists) leads to another try, so at most this many names are tried
// before giving up.
constexpr int kTempFileAttempts = 16;

// What tells a saved edit: seconds alone would miss a save within the second of the write.
struct FileStamp {
    GSTime seconds = 0;
    GS::UInt32 nanoseconds = 0;
    GS::UInt64 size = 0;
    // False when the status, time or length could not be read; it takes part in equality, so a
    // file readable before and unreadable after counts as changed.
    bool read = false;

    bool operator== (const FileStamp& other) const
    {
        return read == other.read && seconds == other.seconds && nanoseconds == other.nanoseconds && size == other.size;
    }
};

FileStamp StampOf (const IO::Location& location)
{
    IO::File file (location);
    FileStamp stamp;
    // Short-circuits: later fields are only read when the earlier calls succeeded.
    stamp.read = file.GetStatus () == NoError &&
                 file.GetModificationTime (&stamp.seconds, &stamp.nanoseconds) == NoError &&
                 file.GetDataLength (&stamp.size) == NoError;
    return stamp;
}

// A new empty file of the user's own, made exclusively: nothing planted under the name is opened.
GS::Optional<IO::Location> NewTempFile (const GS::UniString& fileName)
{
    for (int attempt = 0; attempt < kTempFileAttempts; ++attempt) {
        const IO::Location location = extensions::FolderExtensions::GenerateTempFile (fileName, true);
        // Creating the file, rather than reusing a generated name, is what makes the name ours;
        // any error other than an existing file ends the loop.
        const GSErrCode made = IO::FileSystem::CreateFile (location);
        if (made == NoError)
            return location;
        if (made != IO::AlreadyExists)
            break;
    }
    return GS::NoValue;
}

// The image to start from: the edit kept for the viewpoint, else the service's image.
GS::Optional<AppState::EditedImage> StartingImage (const GS::UniString& hubId, long projectId, long issueId,
                                                   long viewpointId)
{
    AppState::EditedImage stored = AppState::getInstance ()->GetAlteredVpImage (viewpointId);
    // A null handle means no edit has been kept for this viewpoint.
    if (stored.first != nullptr)
        return stored;
    const auto client = services::CorvantaClient::getInstance ();
    const GS::Optional<corvanta::models::Viewpoint> viewpoint =
        client->GetViewpoint (hubId, projectId, issueId, viewpointId);
    if (!viewpoint.HasValue () || !viewpoint->Image.HasValue ())
        return GS::NoValue;
    const services::CorvantaClient::DownloadedImage downloaded = client->DownloadImage (viewpoint->Image.Get ());
    if (downloaded.first == nullptr)
        return GS::NoValue;
    // The name comes from the content type, e.g. "image/png" gives subtype "png".
    return AppState::EditedImage (AppState::Share (downloaded.first),
                                  EditImageScript::FileNameFromContentType (downloaded.second));
}

// Deletes the temporary file whatever way the edit ends.
class TempFile {
public:
    explicit TempFile (IO::Location where) : location (std::move (where)) {}
    ~TempFile () { IO::FileSystem::Delete (location); }
    TempFile (const TempFile&) = delete;
    TempFile& operator= (const TempFile&) = delete;
    const IO::Location& Location () const { return location; }

private:
    IO::Location location;
};

}  // namespace

GS::Optional<AppState::EditedImage> EditImage::ModifyViewpoint (const GS::UniString& hubId, long projectId,
                                                                long issueId, long viewpointId,
                                                                extension::ProcessCancel& cancel)
{
    // Opened and checked before anything else, and run from this descriptor: a script swapped in
    // at the path meanwhile is never run.
    const std::string path = EditImageScript::Path ();
    const OwnedDescriptor script = EditImageScript::OpenTrusted (path);
    if (script.Get () < 0) {
        DBPrintf ("Image editing: no edit script that only the user can change at %s\n", path.c_str ());
        return GS::NoValue;
    }
    const GS::Optional<AppState::EditedImage> start = StartingImage (hubId, projectId, issueId, viewpointId);
    if (!start.HasValue ())
        return GS::NoValue;
    const GS::Optional<IO::Location> made = NewTempFile (start->second);
    if (!made.HasValue ())
        return GS::NoValue;
    const TempFile temp (made.Get ());
    // On a failed write the TempFile destructor still removes the empty file.
    if (!extensions::FolderExtensions::WriteToFile (&temp.Location (), start->first.get ()))
        return GS::NoValue;

    IO::Name name;
    temp.Location ().GetLastLocalName (&name);
    // Taken after our own write and before the script runs, so only the editor's save can change
    // it.
    const FileStamp before = StampOf (temp.Location ());
    extension::Shell::OpenFileAndWait (
        script.Get (), path, {temp.Location ().ToDisplayText ().ToUtf8 (), name.ToString ().ToUtf8 ()}, cancel);
    // An unchanged stamp means the editor ended without saving; cancel wins even if the file did
    // change.
    if (cancel.IsCancelled () || StampOf (temp.Location ()) == before)
        return GS::NoValue;

    GSHandle edited = extensions::FolderExtensions::ReadFromFile (&temp.Location ());
    if (edited == nullptr)
        return GS::NoValue;
    // Keeps the starting name, not the temporary file's.
    return AppState::EditedImage (AppState::Share (edited), start->second);
}

}  // namespace logic
}  // namespace velmora
