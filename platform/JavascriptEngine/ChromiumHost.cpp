#include "ChromiumHost.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "GSDebug.hpp"
#include "MessageLoopExecutor.hpp"
#include "Host/EventLoop.hpp"

namespace StandIn {

namespace {

// The base64 SHA-256 hashes of the keys of the certificates in a PEM file, comma-separated.
std::string KeyHashes (const std::string& pemFile, std::string& error)
{
    FILE* file = std::fopen (pemFile.c_str (), "r");
    if (file == nullptr) {
        error = "cannot read the trusted certificates " + pemFile;
        return {};
    }
    std::string hashes;
    while (X509* certificate = PEM_read_X509 (file, nullptr, nullptr, nullptr)) {
        unsigned char* der = nullptr;
        const int size = i2d_X509_PUBKEY (X509_get_X509_PUBKEY (certificate), &der);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        if (size > 0 &&
            EVP_Digest (der, static_cast<std::size_t> (size), digest, &digestSize, EVP_sha256 (), nullptr) == 1) {
            unsigned char text[4 * EVP_MAX_MD_SIZE / 3 + 4];
            const int textSize = EVP_EncodeBlock (text, digest, static_cast<int> (digestSize));
            hashes += (hashes.empty () ? "" : ",") +
                      std::string (reinterpret_cast<char*> (text), static_cast<std::size_t> (textSize));
        }
        OPENSSL_free (der);
        X509_free (certificate);
    }
    std::fclose (file);
    if (hashes.empty ())
        error = "no certificate in " + pemFile;
    return hashes;
}

// The host's folders for its browser (each made with mkdtemp, so 0700): its profile, in the host's
// temporary folder, and its temporary folder, directly under /tmp.
constexpr const char* kFolderPrefix = "standin-browser-";
constexpr const char* kProfileName = "standin-browser-XXXXXX";
constexpr const char* kTemporaryName = "standin-browser-tmp-XXXXXX";
// Chromium makes its singleton socket in a folder of its own inside its TMPDIR, and a socket's
// path holds at most 107 characters: the browser's TMPDIR is short whatever the host's is
// ("/tmp/standin-browser-tmp-XXXXXX/org.chromium.Chromium.XXXXXX/SingletonSocket", 77).
constexpr const char* kShortBase = "/tmp";
// Inside each of these folders: locked by the host that made the folder for as long as it lives.
constexpr const char* kOwnerFile = "owner.lock";

std::filesystem::path TemporaryFolder ()
{
    std::error_code code;
    std::filesystem::path base = std::filesystem::temp_directory_path (code);
    return code ? std::filesystem::path ("/tmp") : base;
}

// Removes this user's browser folders whose host ended without removing them (killed, crashed):
// their owner file is no longer locked. A folder still being made (owner file empty) or of another
// kind (no owner file, or one that is not a regular file) stays. A folder's maker locks its owner
// file before it writes it: an empty one is never locked here, since holding its lock even for a
// moment would make the maker's own lock fail.
void RemoveAbandonedFolders (const std::filesystem::path& base)
{
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator (base, code)) {
        const std::string name = entry.path ().filename ().string ();
        struct stat info {};
        if (name.rfind (kFolderPrefix, 0) != 0 || lstat (entry.path ().c_str (), &info) != 0 ||
            !S_ISDIR (info.st_mode) || info.st_uid != geteuid ())
            continue;
        // Opened so that it cannot block: a FIFO (or a device) in its place would wait for a writer
        // for ever, and it is no owner file anyway.
        const int owner =
            open ((entry.path () / kOwnerFile).c_str (), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (owner < 0)
            continue;
        struct stat ownerInfo {};
        if (fstat (owner, &ownerInfo) == 0 && S_ISREG (ownerInfo.st_mode) && ownerInfo.st_size > 0 &&
            flock (owner, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all (entry.path (), ignored);
        }
        close (owner);
    }
}

// Makes a private folder (mode 0700) named after pattern in base and locks its owner file; the
// lock's descriptor in lock, or -1 and the reason in error.
std::string MakeOwnedFolder (const std::filesystem::path& base, const char* name, const char* what, int& lock,
                             std::string& error)
{
    std::string pattern = (base / name).string ();
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp (pattern.data ()) == nullptr) {
        error =
            std::string ("cannot make the browser's ") + what + " in " + base.string () + ": " + std::strerror (errno);
        return {};
    }
    lock = open ((std::filesystem::path (pattern) / kOwnerFile).c_str (),
                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Written only once locked, so that a host cleaning up never takes a folder being made.
    if (lock < 0 || flock (lock, LOCK_EX | LOCK_NB) != 0 || write (lock, "1", 1) != 1) {
        if (lock >= 0)
            close (lock);
        lock = -1;
        std::error_code ignored;
        std::filesystem::remove_all (pattern, ignored);
        error = std::string ("cannot lock the browser's ") + what + " " + pattern;
        return {};
    }
    return pattern;
}

}  // namespace

ChromiumHost& ChromiumHost::Get ()
{
    // The browser's reader thread posts to the event loop until this host stops it: the loop is
    // made first so that, at the program's exit, it is destroyed after this host.
    Host::EventLoop::Get ();
    static ChromiumHost host;
    return host;
}

ChromiumHost::~ChromiumHost ()
{
    Stop ();
}

pid_t ChromiumHost::ProcessId () const
{
    return browser != nullptr && browser->Running () ? browser->ProcessId () : -1;
}

std::vector<std::string> ChromiumHost::Arguments () const
{
    std::vector<std::string> arguments {
        "--headless",
        "--user-data-dir=" + profile,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-gpu",
        "--disable-dev-shm-usage",
        "--disable-extensions",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--mute-audio",
        "--hide-scrollbars",
        // Pages of hidden palettes are pages in the background: they must not be slowed down.
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows",
        "--password-store=basic",
        "--window-size=" + std::to_string (settings.width) + "," + std::to_string (settings.height),
    };
    // Chromium will not start its sandbox as root (containers, CI, the tests' user namespace):
    // there it runs without one; an ordinary user keeps it.
    if (geteuid () == 0)
        arguments.push_back ("--no-sandbox");
    return arguments;
}

std::vector<std::string> ChromiumHost::Environment () const
{
    // Nothing of the host's environment but language and time zone: no add-on settings or
    // secrets, no flags for the browser from outside; its home is its profile, its temporary
    // folder its own.
    std::vector<std::string> variables {"PATH=/usr/bin:/bin", "HOME=" + profile, "TMPDIR=" + temporary};
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME",
                             "LC_COLLATE", "LC_MONETARY", "TZ"}) {
        if (const char* value = std::getenv (name))
            variables.push_back (std::string (name) + "=" + value);
    }
    return variables;
}

DevToolsBrowser* ChromiumHost::Browser (std::string& error)
{
    if (browser != nullptr && browser->Running ())
        return browser.get ();
    if (browser != nullptr && servedPage)
        TellPagesEnded ();
    // A browser that ended before it served a page would end so again: it is not started again.
    if (browser != nullptr && !servedPage && startFailure.empty ())
        FailEndedBeforeAPage ();
    if (!startFailure.empty ()) {
        error = startFailure;
        return nullptr;
    }
    Stop ();
    servedPage = false;
    std::vector<std::string> arguments;
    if (!settings.trustedCertificates.empty ()) {
        const std::string hashes = KeyHashes (settings.trustedCertificates, error);
        if (hashes.empty ())
            return Fail (error);
        arguments.push_back ("--ignore-certificate-errors-spki-list=" + hashes);
    }
    const std::filesystem::path base = TemporaryFolder ();
    RemoveAbandonedFolders (base);
    if (base != kShortBase)
        RemoveAbandonedFolders (kShortBase);
    profile = MakeOwnedFolder (base, kProfileName, "profile folder", profileLock, error);
    if (profile.empty ())
        return Fail (error);
    temporary = MakeOwnedFolder (kShortBase, kTemporaryName, "temporary folder", temporaryLock, error);
    if (temporary.empty ())
        return Fail (error);
    const std::vector<std::string> common = Arguments ();
    arguments.insert (arguments.begin (), common.begin (), common.end ());
    const unsigned startedGeneration = generation + 1;
    auto started = std::make_unique<DevToolsBrowser> (
        [] (const DevToolsEvent& event) {
            Host::EventLoop::Get ().Post (GS::Message::NormalPriority,
                                          [event] { ChromiumHost::Get ().OnEvent (event); });
        },
        [startedGeneration] (const std::string& why) {
            Host::EventLoop::Get ().Post (GS::Message::NormalPriority, [why, startedGeneration] {
                ChromiumHost::Get ().OnEnd (why, startedGeneration);
            });
        });
    if (!started->Start (
            {settings.program, arguments, settings.errorLog, Environment (), settings.startBound, settings.startLimit},
            error)) {
        started.reset ();  // ended with its helpers before its folders go
        return Fail (error);
    }
    browser = std::move (started);
    ++generation;
    return browser.get ();
}

void ChromiumHost::OnEnd (const std::string& why, unsigned endedGeneration)
{
    // Told as it is by now: a browser that served a page (or one already followed by another)
    // starts again at its next use; one that ended before it showed a page does not, and is
    // reported once, as a browser that did not start.
    if (endedGeneration != generation || servedPage) {
        DBPrintf ("browser: the browser ended (%s); it starts again at its next use\n", why.c_str ());
        if (endedGeneration == generation && browser != nullptr)
            TellPagesEnded ();
        return;
    }
    if (browser != nullptr && startFailure.empty ())
        FailEndedBeforeAPage ();
}

void ChromiumHost::TellPagesEnded ()
{
    if (toldEnd == generation)
        return;
    toldEnd = generation;
    const std::string how = "the browser " + browser->HowEnded ();
    DBPrintf ("browser: %s\n", how.c_str ());
    for (ChromiumEngine* page : pages)
        page->BrowserEnded (generation, how);
}

DevToolsBrowser* ChromiumHost::FailEndedBeforeAPage ()
{
    return Fail ("the browser ended before it showed a page: " + settings.program + " " + browser->DescribeEnd ());
}

DevToolsBrowser* ChromiumHost::Fail (const std::string& why)
{
    startFailure = why;
    DBPrintf ("browser: the browser did not start: %s\n", why.c_str ());
    Stop ();
    return nullptr;
}

void ChromiumHost::Stop ()
{
    browser.reset ();
    for (auto [folder, lock] : {std::make_pair (&profile, &profileLock), std::make_pair (&temporary, &temporaryLock)}) {
        if (!folder->empty ()) {
            std::error_code ignored;
            std::filesystem::remove_all (*folder, ignored);
            folder->clear ();
        }
        if (*lock >= 0) {
            close (*lock);
            *lock = -1;
        }
    }
}

void ChromiumHost::Add (ChromiumEngine* page)
{
    pages.push_back (page);
}

void ChromiumHost::Remove (ChromiumEngine* page)
{
    pages.erase (std::remove (pages.begin (), pages.end (), page), pages.end ());
}

ChromiumEngine* ChromiumHost::PageOf (const std::string& session) const
{
    if (session.empty ())
        return nullptr;
    for (ChromiumEngine* page : pages) {
        if (page->SessionId () == session)
            return page;
    }
    return nullptr;
}

void ChromiumHost::OnEvent (const DevToolsEvent& event)
{
    if (event.method == "Runtime.bindingCalled") {
        if (ChromiumEngine* page = PageOf (event.sessionId))
            page->ServeCall (event.params);
        return;
    }
    if (event.method.rfind ("Runtime.executionContext", 0) == 0 || event.method == "Page.frameNavigated") {
        if (ChromiumEngine* page = PageOf (event.sessionId))
            page->PageEvent (event.method, event.params);
        return;
    }
    std::string session;
    std::string why;
    if (DevToolsBrowser::PageGone (event, session, why)) {
        if (ChromiumEngine* page = PageOf (session))
            page->TargetLost (why);
    }
}

}  // namespace StandIn
