/*
 * Carries out the host's file-system operations with POSIX calls and works out where the special
 * folders are. GetSpecialLocation asks SpecialFolderPath for a path, and an override set through
 * StandIn::SetSpecialFolder wins over the built-in paths. The two temporary folders then pass
 * through PrivateFolder, so that a shared place only yields a folder the user alone owns, and
 * EnsureFolder makes whatever path results. The entry operations turn each failing call's errno
 * into a host error code through Internal::ErrorFromErrno, so callers never see raw errno values.
 * The override table and the table of folders made by mkdtemp are each guarded by their own mutex.
 */
#include "FileSystem.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "FileSystemErrno.hpp"
#include "SpecialFolders.hpp"

namespace IO {

// The one shared instance; every member of the class is static, so the object holds no state of
// its own.
FileSystem fileSystem;

namespace {

// The host's own name for its folders below the user's configuration and temporary folders.
constexpr const char* HostFolderName = "addon-host";

// Function-local statics are built on first use, so the mutex and the table exist whenever a call
// needs them, whatever order files are initialised in.
std::mutex& OverrideMutex ()
{
    static std::mutex m;
    return m;
}

// Maps special-folder numbers to native paths. SpecialFolderPath reads it and the StandIn
// functions change it, always while holding OverrideMutex.
std::map<FileSystem::SpecLocId, std::string>& Overrides ()
{
    static std::map<FileSystem::SpecLocId, std::string> overrides;
    return overrides;
}

// Only a set, absolute value counts. An unset, empty or relative value gives the empty string,
// which every caller reads as "not there".
std::string AbsoluteEnv (const char* name)
{
    const char* value = std::getenv (name);
    if (value == nullptr || value[0] != '/')
        return std::string ();
    return value;
}

// Looks at $HOME first, then at the password entry of the effective user; the result is empty when
// neither gives an absolute path.
std::string HomeFolder ()
{
    std::string home = AbsoluteEnv ("HOME");
    if (!home.empty ())
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r keeps the entry's strings in this buffer. When 4096 bytes are too few, the call
    // fails and the function answers empty.
    char buffer[4096];
    if (getpwuid_r (geteuid (), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string ();
}

// The XDG base-directory rule: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome ()
{
    std::string config = AbsoluteEnv ("XDG_CONFIG_HOME");
    if (!config.empty ())
        return config;
    const std::string home = HomeFolder ();
    // For example, HOME=/home/u and no XDG_CONFIG_HOME give /home/u/.config.
    return home.empty () ? std::string () : home + "/.config";
}

// The user's runtime folder ($XDG_RUNTIME_DIR: absolute, a folder of the user's own, mode 0700)
// when there is one, else $TMPDIR when absolute, else /tmp.
std::string TemporaryRoot ()
{
    const std::string runtime = AbsoluteEnv ("XDG_RUNTIME_DIR");
    struct stat info {};
    // lstat is used instead of stat, so a symbolic link named by the variable is turned down
    // rather than followed.
    if (!runtime.empty () && lstat (runtime.c_str (), &info) == 0 && S_ISDIR (info.st_mode) &&
        info.st_uid == geteuid () && (info.st_mode & 077) == 0)
        return runtime;
    std::string tmp = AbsoluteEnv ("TMPDIR");
    // TMPDIR is not checked for ownership here; PrivateFolder checks the folder made below it.
    return tmp.empty () ? std::string ("/tmp") : tmp;
}

// Makes the folder (and its parents) when missing; the last step gets mode 0700.
bool EnsureFolder (const std::string& path)
{
    // Empty and relative paths are refused, so an unknown special folder (empty path) always ends
    // in failure.
    if (path.empty () || path.front () != '/')
        return false;
    // One mkdir is enough when the parent exists. EEXIST passes at this point, and the final stat
    // decides whether a folder is really there.
    if (mkdir (path.c_str (), 0700) != 0 && errno != EEXIST) {
        if (errno != ENOENT)
            return false;
        // ENOENT means a parent is missing: make the parents, then retry the last step, so that
        // only the last step gets mode 0700.
        std::error_code ec;
        std::filesystem::create_directories (std::filesystem::path (path).parent_path (), ec);
        if (ec || (mkdir (path.c_str (), 0700) != 0 && errno != EEXIST))
            return false;
    }
    struct stat info {};
    // stat follows links here. A plain file at the path answers false.
    return stat (path.c_str (), &info) == 0 && S_ISDIR (info.st_mode);
}

// Same test as for the runtime folder: a real folder, not a link, owned by the effective user,
// with no group or other permission bits.
bool IsPrivateFolder (const std::string& path)
{
    struct stat info {};
    return lstat (path.c_str (), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == geteuid () &&
           (info.st_mode & 077) == 0;
}

// A temporary folder in a shared place: the one of the fixed name only when it is a folder (not a
// link) of the user's own that no one else may enter, as someone else could have prepared it.
// Otherwise the process makes a fresh private folder beside it (mkdtemp) and keeps it.
std::string PrivateFolder (const std::string& path)
{
    // The shared parent must exist first; for /tmp/addon-host-1000-temp that is /tmp.
    if (!EnsureFolder (std::filesystem::path (path).parent_path ().string ()))
        return std::string ();
    // A new folder made here is private from the start through mode 0700. One that was already
    // there is reused only if IsPrivateFolder accepts it.
    if ((mkdir (path.c_str (), 0700) == 0 || errno == EEXIST) && IsPrivateFolder (path))
        return path;
    // Maps each fixed-name path to the folder mkdtemp made for it. Later calls then get the same
    // folder for as long as it stays private, and the mutex keeps two threads from making two.
    static std::mutex madeMutex;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> lock (madeMutex);
    const auto found = made.find (path);
    if (found != made.end () && IsPrivateFolder (found->second))
        return found->second;
    // mkdtemp puts random characters in place of the six X's and creates the folder with mode
    // 0700, e.g. /tmp/addon-host-1000-temp-XXXXXX.
    std::string pattern = path + "-XXXXXX";
    if (mkdtemp (pattern.data ()) == nullptr)
        return std::string ();
    made[path] = pattern;
    return pattern;
}

// Gives the path before any checks. An override comes back as it is, with mustBePrivate false, so
// it never passes through PrivateFolder.
std::string SpecialFolderPath (FileSystem::SpecLocId id, bool* mustBePrivate)
{
    *mustBePrivate = false;
    {
        std::lock_guard<std::mutex> lock (OverrideMutex ());
        const auto found = Overrides ().find (id);
        if (found != Overrides ().end ())
            return found->second;
    }
    // The effective user id in decimal keeps users apart in a shared temporary root; uid 1000
    // gives /tmp/addon-host-1000-temp.
    const std::string user = std::to_string (static_cast<unsigned long> (geteuid ()));
    switch (id) {
    case FileSystem::UserPreferences: {
        const std::string config = ConfigHome ();
        // No configuration home gives an empty path, which EnsureFolder rejects.
        return config.empty () ? std::string () : config + "/" + HostFolderName;
    }
    case FileSystem::TemporaryFolder:
        *mustBePrivate = true;
        return TemporaryRoot () + "/" + HostFolderName + "-" + user + "-temp";
    case FileSystem::UserTemporaryFolder:
        *mustBePrivate = true;
        return TemporaryRoot () + "/" + HostFolderName + "-" + user + "-user-temp";
    default:
        // Unknown numbers give an empty path and end as SpecialFolderUnavailable.
        return std::string ();
    }
}

// For calls that return 0 on success and set errno on failure. errno must be read before any other
// call can change it.
GSErrCode ResultOf (int rc)
{
    return rc == 0 ? NoError : Internal::ErrorFromErrno (errno);
}

}  // namespace

GSErrCode FileSystem::GetSpecialLocation (SpecLocId id, Location* result)
{
    if (result == nullptr)
        return ErrParam;
    bool mustBePrivate = false;
    std::string path = SpecialFolderPath (id, &mustBePrivate);
    // On failure PrivateFolder returns empty, and the check below then fails.
    if (mustBePrivate)
        path = PrivateFolder (path);
    // An override path is also made here when it is missing.
    if (!EnsureFolder (path))
        return SpecialFolderUnavailable;
    *result = Location (GS::UniString (path));
    return NoError;
}

GSErrCode FileSystem::GetType (const Location& location, Type* type)
{
    if (type == nullptr || location.IsEmpty ())
        return ErrParam;
    struct stat info {};
    // stat follows links, so a link to a folder answers FolderEntry.
    if (stat (location.ToNativePath ().c_str (), &info) != 0)
        return Internal::ErrorFromErrno (errno);
    *type = S_ISREG (info.st_mode) ? FileEntry : S_ISDIR (info.st_mode) ? FolderEntry : OtherEntry;
    return NoError;
}

// The access-denied treatment is ignored. The mode 0777 is narrowed by the process umask.
GSErrCode FileSystem::CreateFolder (const Location& location, AccessDeniedTreatment)
{
    if (location.IsEmpty ())
        return ErrParam;
    return ResultOf (mkdir (location.ToNativePath ().c_str (), 0777));
}

GSErrCode FileSystem::CreateFile (const Location& location, AccessDeniedTreatment)
{
    if (location.IsEmpty ())
        return ErrParam;
    // With O_CREAT, O_EXCL fails when anything at all is at the path, a dangling link included.
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = open (location.ToNativePath ().c_str (), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Internal::ErrorFromErrno (errno);
    // An error from close is reported as the call's result.
    return ResultOf (close (fd));
}

GSErrCode FileSystem::Delete (const Location& location)
{
    if (location.IsEmpty ())
        return ErrParam;
    struct stat info {};
    // lstat looks at a link itself, so a link, even one to a folder, is removed with unlink and
    // its target stays untouched.
    if (lstat (location.ToNativePath ().c_str (), &info) != 0)
        return Internal::ErrorFromErrno (errno);
    const char* path = location.ToNativePath ().c_str ();
    return ResultOf (S_ISDIR (info.st_mode) ? rmdir (path) : unlink (path));
}

GSErrCode FileSystem::Move (const Location& from, const Location& to)
{
    if (from.IsEmpty () || to.IsEmpty ())
        return ErrParam;
    struct stat target {};
    // lstat means a link to a folder at the target is not refused; rename then replaces the link
    // itself.
    if (lstat (to.ToNativePath ().c_str (), &target) == 0 && S_ISDIR (target.st_mode))
        return WrongEntryType;
    if (rename (from.ToNativePath ().c_str (), to.ToNativePath ().c_str ()) != 0)
        return Internal::ErrorFromErrno (errno);
    // The folder's entry is what changed: flush it so that the move outlives a crash.
    const std::string folder = std::filesystem::path (to.ToNativePath ()).parent_path ().string ();
    // An empty parent part falls back to the root folder.
    const int fd = open (folder.empty () ? "/" : folder.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Internal::ErrorFromErrno (errno);
    // Calling fsync on the folder's descriptor writes its entries out. The descriptor is closed in
    // every case, and only the fsync result is returned.
    const GSErrCode synced = fsync (fd) == 0 ? NoError : Internal::ErrorFromErrno (errno);
    close (fd);
    return synced;
}

}  // namespace IO

namespace StandIn {

// An empty path removes the override. Any other path is stored in Location's absolute form, so a
// relative path is resolved against the current folder at the time of this call.
void SetSpecialFolder (IO::FileSystem::SpecLocId id, const GS::UniString& path)
{
    std::lock_guard<std::mutex> lock (IO::OverrideMutex ());
    if (path.IsEmpty ())
        IO::Overrides ().erase (id);
    else
        IO::Overrides ()[id] = IO::Location (path).ToNativePath ();
}

// Every special folder goes back to its built-in path. Folders PrivateFolder has already made stay
// remembered.
void ClearSpecialFolders ()
{
    std::lock_guard<std::mutex> lock (IO::OverrideMutex ());
    IO::Overrides ().clear ();
}

}  // namespace StandIn
