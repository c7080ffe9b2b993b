#include "srv_ConfigSettingsFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "File.hpp"
#include "GSException.hpp"

namespace velmora {
namespace services {
namespace configuration {

namespace {

GS::Array<GS::UniString> SplitPath (const GS::UniString& path)
{
    GS::Array<GS::UniString> parts;
    GS::UniString part;
    for (const char16_t unit : path.ToUtf16 ()) {
        if (unit == u'/') {
            if (!part.IsEmpty ())
                parts.Push (part);
            part.Clear ();
        } else {
            part += unit;
        }
    }
    if (!part.IsEmpty ())
        parts.Push (part);
    return parts;
}

bool EnsureDirectory (const IO::Location& location)
{
    IO::FileSystem::Type type = IO::FileSystem::OtherEntry;
    const GSErrCode err = IO::FileSystem::GetType (location, &type);
    if (err == IO::LocationNotFound)
        return IO::FileSystem::CreateFolder (location, IO::AccessDeniedIsError) == NoError;
    return err == NoError && type == IO::FileSystem::FolderEntry;
}

bool WriteAll (int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size ()) {
        const ssize_t n = write (fd, bytes.data () + done, bytes.size () - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t> (n);
    }
    return true;
}

}  // namespace

std::shared_ptr<IO::Location> SettingsFile::Locate (IO::FileSystem::SpecLocId specialFolder,
                                                    const GS::UniString& prefix)
{
    const GS::Array<GS::UniString> parts = SplitPath (prefix);
    if (parts.IsEmpty ())
        return nullptr;
    auto location = std::make_shared<IO::Location> ();
    if (IO::FileSystem::GetSpecialLocation (specialFolder, location.get ()) != NoError)
        return nullptr;
    for (GS::UIndex i = 0; i + 1 < parts.GetSize (); ++i) {
        if (location->AppendToLocal (IO::Name (parts[i])) != NoError || !EnsureDirectory (*location))
            throw GS::GSException (GS::UniString ("Failed to ensure directory ") + parts[i]);
    }
    if (location->AppendToLocal (IO::Name (parts.GetLast ())) != NoError)
        return nullptr;
    return location;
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

bool SettingsFile::Write (const IO::Location* location, const UserConfiguration& record)
{
    if (location == nullptr)
        return false;
    IO::Location folder = *location;
    IO::Name fileName;
    if (folder.GetLastLocalName (&fileName) != NoError || folder.DeleteLastLocalName () != NoError)
        return false;
    // A folder where the file should be is left alone.
    struct stat existing {};
    if (stat (location->ToNativePath ().c_str (), &existing) == 0 && !S_ISREG (existing.st_mode))
        return false;

    const std::string bytes = Contents (record);
    std::string temporary = folder.ToNativePath ();
    if (temporary.empty () || temporary.back () != '/')
        temporary.push_back ('/');
    temporary += "." + fileName.ToString ().ToUtf8 () + ".XXXXXX";
    std::vector<char> pattern (temporary.begin (), temporary.end ());
    pattern.push_back ('\0');

    const int fd = mkostemp (pattern.data (), O_CLOEXEC);  // created 0600, exclusively
    if (fd < 0)
        return false;
    bool ok = fchmod (fd, S_IRUSR | S_IWUSR) == 0 && WriteAll (fd, bytes) && fsync (fd) == 0;
    ok = (close (fd) == 0) && ok;
    if (ok)
        ok = rename (pattern.data (), location->ToNativePath ().c_str ()) == 0;
    if (!ok) {
        unlink (pattern.data ());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int folderFd = open (folder.ToNativePath ().c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync (folderFd);
        close (folderFd);
    }
    return true;
}

}  // namespace configuration
}  // namespace services
}  // namespace velmora
