// The host's file system: entry types, creation, deletion and the special folders.
#ifndef IO_FILESYSTEM_HPP
#define IO_FILESYSTEM_HPP

#include "IODefinitions.hpp"
#include "Location.hpp"

namespace IO {

class FileSystem {
public:
    // Special folders are asked for by number; these are the ones this host provides.
    using SpecLocId = GS::Int32;
    static constexpr SpecLocId UserPreferences = 5;       // per-user settings of add-ons
    static constexpr SpecLocId TemporaryFolder = 12;      // the application's temporary files
    static constexpr SpecLocId UserTemporaryFolder = 13;  // the user's temporary files

    // What GetType answers for an existing entry.
    enum Type { FileEntry = 0, FolderEntry = 1, OtherEntry = 2 };

    // The special folder's location; the folder is created when it is missing. Unknown numbers
    // and folders that cannot be made or are not safely ours answer SpecialFolderUnavailable.
    static GSErrCode GetSpecialLocation (SpecLocId id, Location* result);

    // LocationNotFound when nothing is there (links are followed).
    static GSErrCode GetType (const Location& location, Type* type);

    // Create one new folder or one new empty file, exclusively: AlreadyExists when the entry is
    // there already (nothing is opened through a planted link), LocationNotFound when the
    // containing folder is missing. New files are the user's alone (0600).
    static GSErrCode CreateFolder (const Location& location, AccessDeniedTreatment treatment = AccessDeniedIsError);
    static GSErrCode CreateFile (const Location& location, AccessDeniedTreatment treatment = AccessDeniedIsError);

    // Removes a file or an empty folder.
    static GSErrCode Delete (const Location& location);

    // Moves a file to another location in the same file system, replacing a file there in one
    // step: a reader sees the old file or the new one, never neither. WrongEntryType when a
    // folder is at the target. The move is made durable before the call returns.
    static GSErrCode Move (const Location& from, const Location& to);
};

// The host's file-system object; its operations are also reachable through the class.
extern FileSystem fileSystem;

}  // namespace IO

#endif
