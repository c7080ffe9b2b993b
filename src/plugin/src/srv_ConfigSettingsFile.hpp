// The per-user settings file: where it lies, how it is read and how it is replaced.
#ifndef VELMORA_SERVICES_CONFIGSETTINGSFILE_HPP
#define VELMORA_SERVICES_CONFIGSETTINGSFILE_HPP

#include <memory>
#include <string>

#include "FileSystem.hpp"
#include "Location.hpp"
#include "srv_ConfigRecords.hpp"

namespace velmora {
namespace services {
namespace configuration {

// The file holds the compact JSON of a UserConfiguration followed by one NUL byte; a reader takes
// the text up to the first NUL byte (or the end of the file).
class SettingsFile {
public:
    // Larger files are not settings files of ours; reading one gives the empty record.
    static constexpr GS::UInt32 MaxFileSize = 1024 * 1024;

    // The special folder followed by the prefix, split at "/": every part but the last names a
    // folder, created when missing; the last part is the file name (not created). Null when the
    // special folder is not available or the prefix names no file. A folder part that cannot be
    // made raises GS::GSException "Failed to ensure directory " followed by that part.
    static std::shared_ptr<IO::Location> Locate (IO::FileSystem::SpecLocId specialFolder, const GS::UniString& prefix);

    // The record in the file. A null location, a missing, empty, oversized, unreadable or
    // malformed file gives the empty record; reading never changes the file.
    static UserConfiguration Read (const IO::Location* location);

    // Read, for the service that keeps the record: a refresh token that a file of an earlier
    // version still holds is dropped from the record and the file is rewritten without it.
    static UserConfiguration Load (const IO::Location* location);

    // The file's bytes for a record: its JSON with absent members left out and without
    // "RefreshToken", whatever the record holds, then one NUL byte.
    static std::string Contents (const UserConfiguration& record);

    // Replaces the file by Contents (record): written to a new owner-only (0600) file in the
    // same folder, then renamed over the old one, so a reader sees the old file or the new one,
    // never a part. False (and the old file untouched) when anything fails or location is null.
    static bool Write (const IO::Location* location, const UserConfiguration& record);
};

}  // namespace configuration
}  // namespace services
}  // namespace velmora

#endif
