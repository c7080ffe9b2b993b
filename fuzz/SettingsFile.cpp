// The per-user settings file reader: any file reads without a crash (an unreadable one as the
// empty record), and the file written for what was read reads back to the same record.
#include <fstream>

#include "FuzzInput.hpp"
#include "Location.hpp"
#include "ScratchFiles.hpp"
#include "srv_ConfigSettingsFile.hpp"

namespace {

using velmora::services::configuration::SettingsFile;

// In a folder in TMPDIR that goes when the target ends (libFuzzer ends it through exit (), which
// destroys the static folder).
const std::string& ScratchFile ()
{
    static const testsupport::ScratchFolder folder;
    static const std::string path = [] {
        fuzz::Require (!folder.Path ().empty (), "a scratch folder is made in TMPDIR");
        return (folder / "settings.json").string ();
    }();
    return path;
}

std::string ReadBack (const std::string& bytes)
{
    std::ofstream (ScratchFile (), std::ios::binary | std::ios::trunc) << bytes;
    const IO::Location location {GS::UniString (ScratchFile ())};
    return SettingsFile::Contents (SettingsFile::Read (&location));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string contents = ReadBack (fuzz::Bytes (data, size));
    fuzz::Require (ReadBack (contents) == contents, "a written settings file reads back to the same record");
    return 0;
}
