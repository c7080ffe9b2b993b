// Locations under the host's special folders, temporary folders and file names, and whole-file
// reading and writing through host memory handles.
#ifndef VELMORA_EXTENSIONS_FOLDEREXTENSIONS_HPP
#define VELMORA_EXTENSIONS_FOLDEREXTENSIONS_HPP

#include "BM.hpp"
#include "FileSystem.hpp"
#include "Location.hpp"
#include "UniString.hpp"

namespace velmora {
namespace extensions {

class FolderExtensions {
public:
    // The special folder followed by the relative path ("/"-separated, empty parts skipped): every
    // part but the last is a folder, made when missing; the last part is only appended. A new
    // location the caller deletes; null when the host cannot give the special folder. A folder part
    // that cannot be made (or is a file) raises GS::GSException "Failed to ensure directory <part>".
    static IO::Location* GenerateLocation (IO::FileSystem::SpecLocId specialFolder, const GS::UniString& relativePath);

    // The location an absolute path names, for reading what a page points at: nothing is made or
    // checked on the way. A new location the caller deletes; raises GS::IllegalArgumentException
    // for a path with no valid part.
    static IO::Location* GenerateLocation (const GS::UniString& path);

    // A new empty folder, made by this call, in the user's (true) or the application's (false)
    // temporary folder, both private to the user. Raises GS::GeneralException when the temporary
    // folder cannot be had or no new folder can be made in it.
    static IO::Location GenerateTempFolder (bool userTemporary);

    // A file name formed from fileName that nothing in that temporary folder has yet; nothing is
    // made. Raises like GenerateTempFolder, and GS::IllegalArgumentException for an invalid name.
    static IO::Location GenerateTempFile (const GS::UniString& fileName, bool userTemporary);

    static bool EnsureDirectory (const IO::Location* location);  // a folder is there now
    static bool EnsureFile (const IO::Location* location);       // a file is there now
    // False only when nothing is there; a folder or an entry that cannot be asked counts as there.
    static bool FileExists (const IO::Location* location);

    // A new handle with the whole file (the caller kills it), or null for a missing, empty or
    // unreadable file. Both close the file before they return.
    static GSHandle LoadFile (const IO::Location* location);
    static GSHandle ReadFromFile (const IO::Location* location);

    // Replaces the file's content by the handle's bytes (the file is made when missing). False
    // when the file cannot be made, opened, written, flushed or closed; the handle stays the
    // caller's.
    static bool WriteToFile (const IO::Location* location, GSHandle handle);
};

}  // namespace extensions
}  // namespace velmora

#endif
