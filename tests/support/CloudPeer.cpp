#include "CloudPeer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace std::chrono_literals;

namespace testsupport {
namespace {

// Passed to cloud-peer.js as --port and used by TlsRoundTrip, so the peer and the client always
// agree on the port.
constexpr uint16_t kPort = 443;

// Appends every queued OpenSSL error after what, separated by ": ". ERR_get_error removes each
// one, so the thread's error queue is empty afterwards.
std::string OpenSslError (const std::string& what)
{
    std::string text = what;
    while (unsigned long code = ERR_get_error ()) {
        char buffer[256];
        ERR_error_string_n (code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    return text;
}

// The cast to unsigned char keeps std::tolower defined for bytes above 0x7F. Only ASCII letters
// change.
std::string Lower (std::string text)
{
    std::transform (text.begin (), text.end (), text.begin (),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

// Splits a complete response (read until the server closed the connection).
CloudResponse ParseResponse (const std::string& raw)
{
    // The response must begin with "HTTP/" and contain the blank line that ends the headers.
    // Otherwise this throws, quoting at most the first 200 bytes.
    const size_t headEnd = raw.find ("\r\n\r\n");
    if (raw.compare (0, 5, "HTTP/") != 0 || headEnd == std::string::npos) {
        throw std::runtime_error ("CloudPeer: malformed response: " + raw.substr (0, 200));
    }
    CloudResponse response;
    const size_t lineEnd = raw.find ("\r\n");
    const size_t space = raw.find (' ');
    // The status is the three characters after the first space, so "HTTP/1.1 204 No Content" gives
    // 204.
    response.status = std::stoi (raw.substr (space + 1, 3));
    size_t pos = lineEnd + 2;
    // Header lines without a colon are skipped. Blanks after the colon are trimmed, and repeated
    // names are all kept in the order received.
    while (pos < headEnd) {
        size_t end = raw.find ("\r\n", pos);
        const std::string line = raw.substr (pos, end - pos);
        const size_t colon = line.find (':');
        if (colon != std::string::npos) {
            const size_t valueStart = line.find_first_not_of (' ', colon + 1);
            response.headers.emplace_back (line.substr (0, colon),
                                           valueStart == std::string::npos ? "" : line.substr (valueStart));
        }
        pos = end + 2;
    }
    std::string body = raw.substr (headEnd + 4);
    const auto encoding = response.Header ("Transfer-Encoding");
    // Each chunk is a hex size line, the data and a CRLF. For "5\r\nhello\r\n0\r\n\r\n", the first
    // pass takes "hello" and moves at past data and CRLF onto "0", whose size of zero ends the
    // loop; any trailers are dropped.
    if (encoding && Lower (*encoding).find ("chunked") != std::string::npos) {
        std::string plain;
        size_t at = 0;
        for (;;) {
            const size_t sizeEnd = body.find ("\r\n", at);
            if (sizeEnd == std::string::npos)
                throw std::runtime_error ("CloudPeer: truncated chunked body");
            const size_t size = std::stoul (body.substr (at, sizeEnd - at), nullptr, 16);
            if (size == 0)
                break;
            plain += body.substr (sizeEnd + 2, size);
            at = sizeEnd + 2 + size + 2;
        }
        body = plain;
    } else if (const auto length = response.Header ("Content-Length")) {
        // Content-Length only cuts off surplus bytes and never pads a short body. Without either
        // header, the body is everything read before the close.
        body.resize (std::min (body.size (), static_cast<size_t> (std::stoul (*length))));
    }
    response.body = std::move (body);
    return response;
}

// One request over TLS to 127.0.0.1:port, trusting only caPath; returns all bytes read until
// the server closed the connection.
std::string TlsRoundTrip (const std::string& caPath, const std::string& request)
{
    // Each OpenSSL object and the socket is owned by a guard. Every throw below therefore frees
    // them, and ssl is released before the socket is closed.
    std::unique_ptr<SSL_CTX, decltype (&SSL_CTX_free)> ctx (SSL_CTX_new (TLS_client_method ()), SSL_CTX_free);
    if (!ctx)
        throw std::runtime_error (OpenSslError ("CloudPeer: SSL_CTX_new"));
    if (SSL_CTX_load_verify_locations (ctx.get (), caPath.c_str (), nullptr) != 1) {
        throw std::runtime_error (OpenSslError ("CloudPeer: cannot load " + caPath));
    }
    // With only the test CA loaded, the handshake fails for any certificate that CA did not sign.
    SSL_CTX_set_verify (ctx.get (), SSL_VERIFY_PEER, nullptr);
    // Node may close without close_notify once the response is written.
    SSL_CTX_set_options (ctx.get (), SSL_OP_IGNORE_UNEXPECTED_EOF);

    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error ("CloudPeer: socket failed");
    std::unique_ptr<int, void (*) (int*)> closer (new int (fd), [] (int* p) {
        ::close (*p);
        delete p;
    });
    // Bounds each blocking send and receive to 30 seconds, so a peer that never answers cannot
    // block the test indefinitely.
    timeval timeout {30, 0};
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (kPort);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof address) != 0) {
        throw std::runtime_error ("CloudPeer: cannot connect to 127.0.0.1:443");
    }

    std::unique_ptr<SSL, decltype (&SSL_free)> ssl (SSL_new (ctx.get ()), SSL_free);
    if (!ssl)
        throw std::runtime_error (OpenSslError ("CloudPeer: SSL_new"));
    X509_VERIFY_PARAM_set1_ip_asc (SSL_get0_param (ssl.get ()), "127.0.0.1");
    SSL_set_fd (ssl.get (), fd);
    if (SSL_connect (ssl.get ()) != 1)
        throw std::runtime_error (OpenSslError ("CloudPeer: TLS handshake failed"));

    // Keeps writing until the whole request is sent. Any non-positive return throws with the
    // queued OpenSSL errors.
    size_t written = 0;
    while (written < request.size ()) {
        const int n = SSL_write (ssl.get (), request.data () + written, static_cast<int> (request.size () - written));
        if (n <= 0)
            throw std::runtime_error (OpenSslError ("CloudPeer: write failed"));
        written += static_cast<size_t> (n);
    }
    std::string raw;
    char buffer[16384];
    for (;;) {
        const int n = SSL_read (ssl.get (), buffer, sizeof buffer);
        if (n > 0) {
            raw.append (buffer, static_cast<size_t> (n));
            continue;
        }
        // A clean close_notify ends the read. An end of stream with no queued error is also
        // accepted, but only once some bytes have arrived; an empty read before that throws.
        const int error = SSL_get_error (ssl.get (), n);
        if (error == SSL_ERROR_ZERO_RETURN)
            break;
        if (error == SSL_ERROR_SYSCALL && ERR_peek_error () == 0 && !raw.empty ())
            break;
        throw std::runtime_error (OpenSslError ("CloudPeer: read failed"));
    }
    // The result is ignored because the server has already closed its side.
    SSL_shutdown (ssl.get ());
    return raw;
}

// Yields the member only when the text is a JSON object and the member is a string.
// {"access_token":"abc"} gives "abc", while {"access_token":5}, a missing member or unparsable
// text give nullopt.
std::optional<std::string> JsonMember (const std::string& json, const char* name)
{
    rapidjson::Document doc;
    doc.Parse (json.c_str (), json.size ());
    if (doc.HasParseError () || !doc.IsObject ())
        return std::nullopt;
    const auto member = doc.FindMember (name);
    if (member == doc.MemberEnd () || !member->value.IsString ())
        return std::nullopt;
    return std::string (member->value.GetString (), member->value.GetStringLength ());
}

}  // namespace

std::string JsonQuote (const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char> (ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf (escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// Linear and case-insensitive, and the first match wins, so "content-length" finds
// "Content-Length".
std::optional<std::string> CloudResponse::Header (const std::string& name) const
{
    const std::string wanted = Lower (name);
    for (const auto& [key, value] : headers) {
        if (Lower (key) == wanted)
            return value;
    }
    return std::nullopt;
}

// The blank in the prefix keeps "CODE" from matching a line such as "CODE_X 1". "STATUS 200" gives
// "200", and only the first matching line counts.
std::optional<std::string> BrowserResult::Value (const std::string& key) const
{
    const std::string prefix = key + " ";
    for (const std::string& line : lines) {
        if (line.compare (0, prefix.size (), prefix) == 0)
            return line.substr (prefix.size ());
    }
    return std::nullopt;
}

// dir_ is declared before pki_, so it already exists when the body hands its path to TestPki.
CloudPeer::CloudPeer (CloudPeerOptions options)
    : clientId_ (options.clientId.empty () ? kDefaultClientId : options.clientId)
{
    struct stat info {};
    const std::string modules = PeersDir () + "/node_modules/oidc-provider";
    // Only checks that the module folder exists, so a missing install fails here with a hint
    // instead of later in the peer.
    if (::stat (modules.c_str (), &info) != 0) {
        throw std::runtime_error ("CloudPeer: " + modules + " is missing; run `npm ci --prefix tests/peers`");
    }
    pki_ = std::make_unique<TestPki> (dir_.Path ());
    certificate_ = pki_->Issue ("cloud", {"localhost"}, {"127.0.0.1"});

    std::vector<std::string> argv = {NodeBinary (),
                                     PeersDir () + "/cloud-peer.js",
                                     "--cert",
                                     certificate_.chainPath,
                                     "--key",
                                     certificate_.keyPath,
                                     "--port",
                                     std::to_string (kPort),
                                     "--client-id",
                                     clientId_,
                                     "--access-ttl",
                                     std::to_string (options.accessTtlSeconds),
                                     "--static-token-user",
                                     options.staticTokenUser};
    // The optional flags are passed only when they are non-empty. The extra arguments always come
    // last, after every built-in flag.
    if (!options.clientSecret.empty ())
        argv.insert (argv.end (), {"--client-secret", options.clientSecret});
    if (!options.rotateRefreshTokens.empty ())
        argv.insert (argv.end (), {"--rotate-refresh-tokens", options.rotateRefreshTokens});
    if (!options.staticToken.empty ())
        argv.insert (argv.end (), {"--static-token", options.staticToken});
    argv.insert (argv.end (), options.extraArgs.begin (), options.extraArgs.end ());

    // Blocks until the peer prints a line beginning "READY ", giving up after 45 seconds.
    process_ = StartPeer (argv, "READY ", 45s);  // generous: sanitizer runs load the machine
}

// Stops the peer process when one was started.
CloudPeer::~CloudPeer ()
{
    if (process_)
        process_->Stop ();
}

const std::string& CloudPeer::CaPath () const
{
    return pki_->CaPath ();
}

const std::string& CloudPeer::ClientId () const
{
    return clientId_;
}

const TempDir& CloudPeer::Dir () const
{
    return dir_;
}

PeerProcess& CloudPeer::Process ()
{
    return *process_;
}

CloudResponse CloudPeer::Request (const std::string& method, const std::string& target,
                                  const std::vector<std::pair<std::string, std::string>>& headers,
                                  const std::string& body) const
{
    // Host is always 127.0.0.1. "Connection: close" makes the server end the connection, and that
    // close is how TlsRoundTrip knows the response is complete.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    // A POST, PUT or PATCH with an empty body still sends "Content-Length: 0".
    if (!body.empty () || method == "POST" || method == "PUT" || method == "PATCH") {
        request += "Content-Length: " + std::to_string (body.size ()) + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + body;
    return ParseResponse (TlsRoundTrip (CaPath (), request));
}

CloudResponse CloudPeer::Control (const std::string& method, const std::string& target, const std::string& body) const
{
    // Every control call is sent as JSON. A status outside 200–299 throws with the method, target,
    // status and body.
    CloudResponse response = Request (method, target, {{"Content-Type", "application/json"}}, body);
    if (response.status < 200 || response.status > 299) {
        throw std::runtime_error ("CloudPeer: " + method + " " + target + " answered " +
                                  std::to_string (response.status) + ": " + response.body);
    }
    return response;
}

std::string CloudPeer::Requests () const
{
    return Control ("GET", "/__control/requests").body;
}

std::string CloudPeer::Uploads () const
{
    return Control ("GET", "/__control/uploads").body;
}

void CloudPeer::Reset (bool revokeTokens) const
{
    // With revokeTokens the body is {"tokens":true}; otherwise it is {}.
    Control ("POST", "/__control/reset", revokeTokens ? R"({"tokens":true})" : "{}");
}

void CloudPeer::Fail (const std::string& method, const std::string& pathRegex, int status, const std::string& bodyJson,
                      int times) const
{
    // method and pathRegex are quoted, but bodyJson is inserted raw and must already be JSON.
    // Fail("GET", "^/api", 503) sends
    // {"method":"GET","pathRegex":"^/api","status":503,"body":"","times":1}.
    Control ("POST", "/__control/fail",
             "{\"method\":" + JsonQuote (method) + ",\"pathRegex\":" + JsonQuote (pathRegex) + ",\"status\":" +
                 std::to_string (status) + ",\"body\":" + bodyJson + ",\"times\":" + std::to_string (times) + "}");
}

void CloudPeer::Unanswered (const char* kind, const std::string& method, const std::string& pathRegex, int times) const
{
    // kind becomes a key set to true, for example
    // {"method":"GET","pathRegex":"^/x","noAnswer":true,"times":1}.
    Control ("POST", "/__control/fail",
             "{\"method\":" + JsonQuote (method) + ",\"pathRegex\":" + JsonQuote (pathRegex) + ",\"" + kind +
                 "\":true,\"times\":" + std::to_string (times) + "}");
}

void CloudPeer::DropConnection (const std::string& method, const std::string& pathRegex, int times) const
{
    Unanswered ("dropConnection", method, pathRegex, times);
}

void CloudPeer::NoAnswer (const std::string& method, const std::string& pathRegex, int times) const
{
    Unanswered ("noAnswer", method, pathRegex, times);
}

std::string CloudPeer::MintToken (const std::string& user) const
{
    // Throws when the route fails or the answer has no string access_token.
    const CloudResponse response = Control ("POST", "/__control/token", "{\"user\":" + JsonQuote (user) + "}");
    const auto token = JsonMember (response.body, "access_token");
    if (!token)
        throw std::runtime_error ("CloudPeer: no access_token in " + response.body);
    return *token;
}

BrowserResult CloudPeer::RunBrowser (const std::string& loginUrl, const BrowserOptions& options) const
{
    std::vector<std::string> argv = {
        NodeBinary (),   PeersDir () + "/browser-driver.js", "--ca", CaPath (), "--login", options.login, "--password",
        options.password};
    // Each flag that is set is appended in this fixed order, after the login and password.
    const std::pair<bool, const char*> flags[] = {{options.deny, "--deny"},
                                                  {options.replay, "--replay"},
                                                  {options.tamperState, "--tamper-state"},
                                                  {options.flipStateCase, "--flip-state-case"},
                                                  {options.dropState, "--drop-state"},
                                                  {options.dropCode, "--drop-code"},
                                                  {options.printOnly, "--print-only"}};
    for (const auto& [on, flag] : flags) {
        if (on)
            argv.emplace_back (flag);
    }
    if (options.state)
        argv.insert (argv.end (), {"--state", *options.state});
    argv.insert (argv.end (), options.extraArgs.begin (), options.extraArgs.end ());
    // The authorization address is the last argument, after all flags and extra arguments.
    argv.push_back (loginUrl);

    // Waits up to 120 seconds for the exit line. The driver is stopped either way, so no process
    // outlives this call.
    PeerProcess driver (argv);
    const bool finished = driver.WaitForLine ("BROWSER-DRIVER-EXIT ", 120s);
    driver.Stop ();
    BrowserResult result;
    result.lines = driver.Lines ();
    for (const std::string& line : result.lines) {
        if (!result.output.empty ())
            result.output += "\n";
        result.output += line;
    }
    // exitCode is set only when the exit line was seen: "BROWSER-DRIVER-EXIT 3" gives 3. Otherwise
    // it stays -1.
    if (finished) {
        if (const auto code = result.Value ("BROWSER-DRIVER-EXIT"))
            result.exitCode = std::stoi (*code);
    }
    return result;
}

}  // namespace testsupport
