#include "ChromiumHost.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <rapidjson/document.h>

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

std::string MakeProfileFolder (std::string& error)
{
    std::error_code code;
    std::filesystem::path base = std::filesystem::temp_directory_path (code);
    if (code)
        base = "/tmp";
    std::string pattern = (base / "standin-browser-XXXXXX").string ();
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp (pattern.data ()) == nullptr) {
        error = "cannot make the browser's profile folder in " + base.string ();
        return {};
    }
    return pattern;
}

}  // namespace

ChromiumHost& ChromiumHost::Get ()
{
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
    // Chromium will not run its sandbox as root (containers, CI); an ordinary user keeps it.
    if (geteuid () == 0)
        arguments.push_back ("--no-sandbox");
    return arguments;
}

DevToolsBrowser* ChromiumHost::Browser (std::string& error)
{
    if (browser != nullptr && browser->Running ())
        return browser.get ();
    Stop ();
    std::vector<std::string> arguments;
    if (!settings.trustedCertificates.empty ()) {
        const std::string hashes = KeyHashes (settings.trustedCertificates, error);
        if (hashes.empty ())
            return nullptr;
        arguments.push_back ("--ignore-certificate-errors-spki-list=" + hashes);
    }
    profile = MakeProfileFolder (error);
    if (profile.empty ())
        return nullptr;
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
    if (!started->Start ({settings.program, arguments, settings.errorLog}, error)) {
        std::error_code ignored;
        std::filesystem::remove_all (profile, ignored);
        profile.clear ();
        return nullptr;
    }
    browser = std::move (started);
    ++generation;
    return browser.get ();
}

void ChromiumHost::Stop ()
{
    browser.reset ();
    if (!profile.empty ()) {
        std::error_code ignored;
        std::filesystem::remove_all (profile, ignored);
        profile.clear ();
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
    rapidjson::Document params;
    params.Parse (event.params.data (), event.params.size ());
    if (params.HasParseError () || !params.IsObject ())
        return;
    if (event.method == "Page.frameNavigated") {
        const auto frame = params.FindMember ("frame");
        if (frame == params.MemberEnd () || !frame->value.IsObject () || frame->value.HasMember ("parentId"))
            return;
        const auto address = frame->value.FindMember ("url");
        ChromiumEngine* page = PageOf (event.sessionId);
        if (page != nullptr && address != frame->value.MemberEnd () && address->value.IsString ())
            page->Navigated (address->value.GetString ());
    } else if (event.method == "Inspector.targetCrashed") {
        if (ChromiumEngine* page = PageOf (event.sessionId))
            page->TargetLost ("the page crashed");
    } else if (event.method == "Target.detachedFromTarget") {
        const auto session = params.FindMember ("sessionId");
        if (session != params.MemberEnd () && session->value.IsString ()) {
            if (ChromiumEngine* page = PageOf (session->value.GetString ()))
                page->TargetLost ("the page was closed");
        }
    }
}

}  // namespace StandIn
