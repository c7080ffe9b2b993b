/*
 * Wraps the host's file-system calls for the add-on. It turns slash-separated paths into
 * locations, either below a special folder (creating the folders on the way) or built as given. It
 * also makes fresh temporary folders, picks free temporary file names, checks for and creates
 * folders and files, and moves whole files into and out of memory handles. Locations returned by
 * pointer are heap-allocated and owned by the caller. Reads, writes and checks report failure as
 * null or false, while folders that cannot be made, invalid names and a missing temporary folder
 * raise exceptions.
 */
#include "ext_FolderExtensions.hpp"

#include <memory>
#include <vector>

#include "File.hpp"
#include "Folder.hpp"
#include "GSException.hpp"
#include "IODefinitions.hpp"

namespace velmora {
namespace extensions {

namespace {

constexpr IO::FileSystem::SpecLocId ApplicationTemporary = 12;
constexpr IO::FileSystem::SpecLocId UserTemporary = 13;
constexpr GS::Int32 NewHandleFlags = 2;
// Attempts at a fresh temporary folder before giving up: another thread may take each name first.
constexpr int TempFolderAttempts = 100;

// Only "/" separates parts, and empty parts are dropped: "a//b/" gives "a" and "b".
std::vector<GS::UniString> SplitPath (const GS::UniString& path)
{
    std::vector<GS::UniString> parts;
    GS::UniString part;
    for (const char16_t unit : path.ToUtf16 ()) {
        if (unit != u'/') {
            part += unit;
        } else if (!part.IsEmpty ()) {
            parts.push_back (part);
            part.Clear ();
        }
    }
    if (!part.IsEmpty ())
        parts.push_back (part);
    return parts;
}

IO::Location TemporaryFolder (bool userTemporary)
{
    IO::Location folder;
    if (IO::FileSystem::GetSpecialLocation (userTemporary ? UserTemporary : ApplicationTemporary, &folder) != NoError)
        throw GS::GeneralException ("The temporary folder is not available");
    return folder;
}

// Returns null for a null location, a missing or empty file, or a failed open or allocation.
GSHandle ReadWhole (const IO::Location* location)
{
    if (location == nullptr)
        return nullptr;
    IO::File file (*location);
    GS::UInt32 length = 0;
    if (file.GetStatus () != NoError || file.GetDataLength (&length) != NoError || length == 0)
        return nullptr;
    if (file.Open (IO::File::ReadMode, IO::AccessDeniedIsError) != NoError)
        return nullptr;
    GSHandle handle = BMAllocateHandle (static_cast<GSSize> (length), NewHandleFlags);
    if (handle == nullptr) {
        file.Close ();
        return nullptr;
    }
    // Both the read and the close are checked; either failure kills the handle.
    const GSErrCode readResult = file.ReadBin (*handle, length);
    const GSErrCode closeResult = file.Close ();
    if (readResult != NoError || closeResult != NoError)
        BMKillHandle (&handle);
    return handle;
}

}  // namespace

// Every part but the last names a folder, which is created when missing; the last part is only
// appended. For example, "a/b/c.txt" ensures <special>/a and <special>/a/b and returns
// <special>/a/b/c.txt. An empty path returns the special folder itself, and a failed
// special-folder lookup returns null.
IO::Location* FolderExtensions::GenerateLocation (IO::FileSystem::SpecLocId specialFolder,
                                                  const GS::UniString& relativePath)
{
    const std::vector<GS::UniString> parts = SplitPath (relativePath);
    auto location = std::make_unique<IO::Location> ();
    if (IO::FileSystem::GetSpecialLocation (specialFolder, location.get ()) != NoError)
        return nullptr;
    for (std::size_t i = 0; i + 1 < parts.size (); ++i) {
        if (location->AppendToLocal (IO::Name (parts[i])) != NoError || !EnsureDirectory (location.get ()))
            throw GS::GSException (GS::UniString ("Failed to ensure directory ") + parts[i]);
    }
    if (!parts.empty () && location->AppendToLocal (IO::Name (parts.back ())) != NoError)
        throw GS::IllegalArgumentException (GS::UniString ("Not a file name: ") + parts.back ());
    return location.release ();
}

// Nothing is created or checked here: the parts only build the location.
IO::Location* FolderExtensions::GenerateLocation (const GS::UniString& path)
{
    const std::vector<GS::UniString> parts = SplitPath (path);
    if (parts.empty ())
        throw GS::IllegalArgumentException ("An empty path names no file");
    auto location = std::make_unique<IO::Location> ();
    for (const GS::UniString& part : parts) {
        if (location->AppendToLocal (IO::Name (part)) != NoError)
            throw GS::IllegalArgumentException (GS::UniString ("Not a path: ") + path);
    }
    return location.release ();
}

// Gives up when no name can be generated, on any error other than an existing name, or after
// TempFolderAttempts names that were already taken.
IO::Location FolderExtensions::GenerateTempFolder (bool userTemporary)
{
    const IO::Location parent = TemporaryFolder (userTemporary);
    IO::Folder folder (parent);
    // The name is free when asked for; making it is exclusive, so a name taken in between only
    // costs another attempt.
    for (int attempt = 0; attempt < TempFolderAttempts; ++attempt) {
        IO::Name name;
        if (folder.GenerateUnusedName (&name, IO::Folder::DefaultBase, GS::UniString ()) != NoError)
            break;
        const GSErrCode made = folder.CreateFolder (name);
        if (made == NoError) {
            IO::Location result = parent;
            result.AppendToLocal (name);
            return result;
        }
        if (made != IO::AlreadyExists)
            break;
    }
    throw GS::GeneralException ("Failed to create a temporary folder");
}

// Only a free name is chosen in the temporary folder; no file is created.
IO::Location FolderExtensions::GenerateTempFile (const GS::UniString& fileName, bool userTemporary)
{
    const IO::Location parent = TemporaryFolder (userTemporary);
    IO::Name name;
    if (IO::Folder (parent).GenerateUnusedName (&name, GS::UniString (), fileName) != NoError)
        throw GS::IllegalArgumentException (GS::UniString ("Not a file name: ") + fileName);
    IO::Location result = parent;
    result.AppendToLocal (name);
    return result;
}

// Returns true when the location is a folder or was just created as one; an existing file or any
// other error gives false.
bool FolderExtensions::EnsureDirectory (const IO::Location* location)
{
    if (location == nullptr)
        return false;
    IO::FileSystem::Type type = IO::FileSystem::OtherEntry;
    const GSErrCode err = IO::FileSystem::GetType (*location, &type);
    if (err == IO::LocationNotFound)
        return IO::FileSystem::CreateFolder (*location, IO::AccessDeniedIsError) == NoError;
    return err == NoError && type == IO::FileSystem::FolderEntry;
}

bool FolderExtensions::EnsureFile (const IO::Location* location)
{
    if (location == nullptr)
        return false;
    IO::FileSystem::Type type = IO::FileSystem::OtherEntry;
    const GSErrCode err = IO::FileSystem::GetType (*location, &type);
    if (err == IO::LocationNotFound) {
        if (IO::FileSystem::CreateFile (*location, IO::AccessDeniedIsError) != NoError)
            return false;
        // A new file gets its write protection cleared, and the result of that step is not
        // checked.
        IO::File (*location).ClearWriteProtection ();
        return true;
    }
    return err == NoError && type == IO::FileSystem::FileEntry;
}

bool FolderExtensions::FileExists (const IO::Location* location)
{
    if (location == nullptr)
        return false;
    IO::FileSystem::Type type = IO::FileSystem::OtherEntry;
    // Any answer other than not-found counts as existing, folders and failed queries included.
    return IO::FileSystem::GetType (*location, &type) != IO::LocationNotFound;
}

// LoadFile and ReadFromFile read the same way, through ReadWhole.
GSHandle FolderExtensions::LoadFile (const IO::Location* location)
{
    return ReadWhole (location);
}

GSHandle FolderExtensions::ReadFromFile (const IO::Location* location)
{
    return ReadWhole (location);
}

bool FolderExtensions::WriteToFile (const IO::Location* location, GSHandle handle)
{
    // The file is created first when it is missing.
    if (!EnsureFile (location))
        return false;
    const GSSize size = BMGetHandleSize (handle);
    // A negative size, or one above 0xFFFFFFFF, is refused before the cast to GS::USize.
    if (size < 0 || static_cast<GS::UInt64> (size) > 0xFFFFFFFFull)
        return false;
    IO::File file (*location);
    if (file.GetStatus () != NoError || file.Open (IO::File::WriteMode, IO::AccessDeniedIsError) != NoError)
        return false;
    // An empty handle writes nothing but is still flushed and closed. A failed write skips the
    // flush and carries its own error.
    const GSErrCode written = size > 0 ? file.WriteBin (*handle, static_cast<GS::USize> (size)) : NoError;
    const GSErrCode flushed = written == NoError ? file.Flush () : written;
    const GSErrCode closed = file.Close ();
    return written == NoError && flushed == NoError && closed == NoError;
}

}  // namespace extensions
}  // namespace velmora
