#include "srv_ConfigSettingsFile.hpp"

#include <memory>
#include <vector>

#include "File.hpp"
#include "Folder.hpp"
#include "GSException.hpp"
#include "ext_FolderExtensions.hpp"

namespace velmora {
namespace services {
namespace configuration {

namespace {

// Attempts at a fresh name for the new file before giving up: each may be taken meanwhile.
constexpr int NewFileAttempts = 16;

// A new, empty, owner-only file next to the settings file, made by this call.
bool CreateNewFileBeside (const IO::Location& folder, const IO::Name& fileName, IO::Location* made)
{
    const IO::Folder parent (folder);
    const GS::UniString wanted = GS::UniString (".") + fileName.ToString () + ".new";
    for (int attempt = 0; attempt < NewFileAttempts; ++attempt) {
        IO::Name name;
        if (parent.GenerateUnusedName (&name, GS::UniString (), wanted) != NoError)
            return false;
        IO::Location candidate = folder;
        if (candidate.AppendToLocal (name) != NoError)
            return false;
        const GSErrCode err = IO::FileSystem::CreateFile (candidate, IO::AccessDeniedIsError);
        if (err == NoError) {
            *made = candidate;
            return true;
        }
        if (err != IO::AlreadyExists)
            return false;
    }
    return false;
}

bool WriteWhole (const IO::Location& location, const std::string& bytes)
{
    IO::File file (location);
    if (file.GetStatus () != NoError || file.Open (IO::File::WriteMode, IO::AccessDeniedIsError) != NoError)
        return false;
    const GSErrCode written = file.WriteBin (bytes.data (), static_cast<GS::USize> (bytes.size ()));
    const GSErrCode flushed = written == NoError ? file.Flush () : written;
    const GSErrCode closed = file.Close ();
    return written == NoError && flushed == NoError && closed == NoError;
}

}  // namespace

std::shared_ptr<IO::Location> SettingsFile::Locate (IO::FileSystem::SpecLocId specialFolder,
                                                    const GS::UniString& prefix)
{
    bool namesSomething = false;
    for (const char16_t unit : prefix.ToUtf16 ())
        namesSomething = namesSomething || unit != u'/';
    if (!namesSomething)
        return nullptr;
    try {
        return std::shared_ptr<IO::Location> (
            velmora::extensions::FolderExtensions::GenerateLocation (specialFolder, prefix));
    } catch (const GS::IllegalArgumentException&) {
        return nullptr;  // the last part is no file name
    }
}

UserConfiguration SettingsFile::Read (const IO::Location* location)
{
    if (location == nullptr)
        return UserConfiguration ();
    IO::File file (*location);
    GS::UInt32 length = 0;
    if (file.GetStatus () != NoError || file.GetDataLength (&length) != NoError || length == 0 || length > MaxFileSize)
        return UserConfiguration ();
    if (file.Open (IO::File::ReadMode, IO::AccessDeniedIsError) != NoError)
        return UserConfiguration ();
    // One byte longer than the file and zeroed, so the text always ends with a NUL byte.
    std::vector<char> buffer (static_cast<std::size_t> (length) + 1, '\0');
    const GSErrCode readResult = file.ReadBin (buffer.data (), length);
    file.Close ();
    if (readResult != NoError)
        return UserConfiguration ();
    return Velmora::Json::Converter<UserConfiguration>::FromString (buffer.data ());
}

std::string SettingsFile::Contents (const UserConfiguration& record)
{
    // Only the kept settings are carried over: the token never reaches the file.
    UserConfiguration stored;
    stored.IsolateIssues = record.IsolateIssues;
    stored.RestoreState = record.RestoreState;
    std::string bytes = Velmora::Json::Converter<UserConfiguration>::ToString (stored, true).ToUtf8 ();
    bytes.push_back ('\0');
    return bytes;
}

UserConfiguration SettingsFile::Load (const IO::Location* location)
{
    UserConfiguration record = Read (location);
    if (record.RefreshToken.HasValue ()) {
        // Files of earlier versions kept the token: it is not kept in memory, and the file loses it now.
        record.RefreshToken.Clear ();
        Write (location, record);
    }
    return record;
}

bool SettingsFile::Write (const IO::Location* location, const UserConfiguration& record)
{
    if (location == nullptr)
        return false;
    IO::Location folder = *location;
    IO::Name fileName;
    if (folder.GetLastLocalName (&fileName) != NoError || folder.DeleteLastLocalName () != NoError)
        return false;
    // A folder where the file should be is left alone.
    IO::FileSystem::Type type = IO::FileSystem::OtherEntry;
    const GSErrCode found = IO::FileSystem::GetType (*location, &type);
    if (found != IO::LocationNotFound && (found != NoError || type != IO::FileSystem::FileEntry))
        return false;

    // Written whole to a new owner-only file, then moved over the old one in one step.
    IO::Location fresh;
    if (!CreateNewFileBeside (folder, fileName, &fresh))
        return false;
    if (!WriteWhole (fresh, Contents (record)) || IO::FileSystem::Move (fresh, *location) != NoError) {
        IO::FileSystem::Delete (fresh);
        return false;
    }
    return true;
}

}  // namespace configuration
}  // namespace services
}  // namespace velmora
