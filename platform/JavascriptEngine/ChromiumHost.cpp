#include "ChromiumHost.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <rapidjson/document.h>

#include "GSDebug.hpp"
#include "MessageLoopExecutor.hpp"
#include "ScriptValueJson.hpp"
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

constexpr const char* kProfilePrefix = "standin-browser-";
// Inside each profile folder: locked by the host that made the folder for as long as it lives.
constexpr const char* kOwnerFile = "owner.lock";
// Inside each profile folder: the browser's temporary folder, so that removing the profile
// removes whatever a browser that was killed left there.
constexpr const char* kBrowserTemporaryFolder = "tmp";

std::filesystem::path TemporaryFolder ()
{
    std::error_code code;
    std::filesystem::path base = std::filesystem::temp_directory_path (code);
    return code ? std::filesystem::path ("/tmp") : base;
}

// Removes the profile folders whose host ended without removing them (killed, crashed): their
// owner file is no longer locked. A folder still being made (owner file empty) or of another
// kind (no owner file) stays.
void RemoveAbandonedProfiles (const std::filesystem::path& base)
{
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator (base, code)) {
        const std::string name = entry.path ().filename ().string ();
        struct stat info {};
        if (name.rfind (kProfilePrefix, 0) != 0 || lstat (entry.path ().c_str (), &info) != 0 ||
            !S_ISDIR (info.st_mode) || info.st_uid != geteuid ())
            continue;
        const int owner = open ((entry.path () / kOwnerFile).c_str (), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (owner < 0)
            continue;
        struct stat ownerInfo {};
        if (flock (owner, LOCK_EX | LOCK_NB) == 0 && fstat (owner, &ownerInfo) == 0 && ownerInfo.st_size > 0) {
            std::error_code ignored;
            std::filesystem::remove_all (entry.path (), ignored);
        }
        close (owner);
    }
}

// Makes the private profile folder (mode 0700) and locks its owner file; the lock's descriptor in
// lock, or -1 and the reason in error.
std::string MakeProfileFolder (int& lock, std::string& error)
{
    const std::filesystem::path base = TemporaryFolder ();
    RemoveAbandonedProfiles (base);
    std::string pattern = (base / (std::string (kProfilePrefix) + "XXXXXX")).string ();
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp (pattern.data ()) == nullptr) {
        error = "cannot make the browser's profile folder in " + base.string ();
        return {};
    }
    // Takes back the half-made folder: no lock, no folder, and why in error.
    const auto abandon = [&] (const std::string& why) {
        if (lock >= 0)
            close (lock);
        lock = -1;
        std::error_code ignored;
        std::filesystem::remove_all (pattern, ignored);
        error = why + pattern;
        return std::string ();
    };
    lock = open ((std::filesystem::path (pattern) / kOwnerFile).c_str (),
                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Written only once locked, so that a host cleaning up never takes a folder being made.
    if (lock < 0 || flock (lock, LOCK_EX | LOCK_NB) != 0 || write (lock, "1", 1) != 1)
        return abandon ("cannot lock the browser's profile folder ");
    if (mkdir ((std::filesystem::path (pattern) / kBrowserTemporaryFolder).c_str (), 0700) != 0)
        return abandon ("cannot make the browser's temporary folder in ");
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

std::string ChromiumHost::BrowserTemporaryFolder () const
{
    return profile.empty () ? std::string () : (std::filesystem::path (profile) / kBrowserTemporaryFolder).string ();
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
    // secrets, no flags for the browser from outside; its home is its profile, and so is its
    // temporary folder.
    std::vector<std::string> variables {"PATH=/usr/bin:/bin", "HOME=" + profile, "TMPDIR=" + BrowserTemporaryFolder ()};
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
    // A browser that ended before it served a page would end so again: it is not started again.
    if (browser != nullptr && !servedPage && startFailure.empty ())
        Fail ("the browser ended before it showed a page: " + settings.program + " " + browser->DescribeEnd ());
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
    profile = MakeProfileFolder (profileLock, error);
    if (profile.empty ())
        return Fail (error);
    const std::vector<std::string> common = Arguments ();
    arguments.insert (arguments.begin (), common.begin (), common.end ());
    auto started = std::make_unique<DevToolsBrowser> (
        [] (const DevToolsEvent& event) {
            Host::EventLoop::Get ().Post (GS::Message::NormalPriority,
                                          [event] { ChromiumHost::Get ().OnEvent (event); });
        },
        [] (const std::string& why) {
            Host::EventLoop::Get ().Post (GS::Message::NormalPriority, [why] {
                DBPrintf ("browser: the browser ended (%s); it starts again at its next use\n", why.c_str ());
            });
        });
    if (!started->Start ({settings.program, arguments, settings.errorLog, Environment (), settings.startBound},
                         error)) {
        started.reset ();  // ended with its helpers before its folders go
        return Fail (error);
    }
    browser = std::move (started);
    ++generation;
    return browser.get ();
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
    if (!profile.empty ()) {
        std::error_code ignored;
        std::filesystem::remove_all (profile, ignored);
        profile.clear ();
    }
    if (profileLock >= 0) {
        close (profileLock);
        profileLock = -1;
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
    if (event.method == "Inspector.targetCrashed") {
        if (ChromiumEngine* page = PageOf (event.sessionId))
            page->TargetLost ("the page crashed");
    } else if (event.method == "Target.detachedFromTarget") {
        rapidjson::Document params;
        if (!ParseBoundedJson (event.params, params) || !params.IsObject ())
            return;
        const auto session = params.FindMember ("sessionId");
        if (session != params.MemberEnd () && session->value.IsString ()) {
            if (ChromiumEngine* page = PageOf (session->value.GetString ()))
                page->TargetLost ("the page was closed");
        }
    }
}

}  // namespace StandIn
