/*
 * Carries out HTTPS exchanges, one private I/O context per call: the caller's parts are checked,
 * the host is handed to the TLS check, the name is resolved within the time-out and under the
 * thread's abort, then each address is tried in turn before the handshake, write, read and
 * shutdown. sessionX holds the request and answer and chains these steps through asynchronous
 * handlers, each of which keeps it alive through shared_from_this. Every failing step ends in
 * fail, which sets status -1 and a "<step>: <reason>" text. SSLWebRequest gathers host, target,
 * port and headers and hands them to Exchange, which ties the I/O context to the thread's
 * NetworkAbort.
 */
#include "connection/SSLWebRequest.hpp"

#include <cctype>
#include <cstring>

#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl.hpp>

#include "GSDebug.hpp"
#include "connection/BoundedResolve.hpp"
#include "connection/CloseOnExecSocket.hpp"
#include "connection/NetworkAbort.hpp"
#include "connection/TlsTrust.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// Accepts letters, digits and the listed symbols, the characters a header field name is checked
// against below.
bool IsTokenChar (unsigned char c)
{
    return std::isalnum (c) != 0 || std::strchr ("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Why the request cannot be put on the wire as given, or empty: nothing a caller passes may end
// the request line or a header field early and smuggle in fields of its own.
std::string InvalidRequestPart (const std::string& host, const std::string& target, const sessionX::Headers& headers)
{
    // Bytes up to 0x20 cover the blank and every control character, CR and LF among them, so
    // "a.com\r\nX: y" is refused at the '\r'; bytes above 0x7F pass.
    for (const char c : host) {
        if (static_cast<unsigned char> (c) <= 0x20 || c == 0x7F || c == '/') {
            return ": host name holds a blank, control character or '/'";
        }
    }
    for (const char c : target) {
        if (static_cast<unsigned char> (c) <= 0x20 || c == 0x7F) {
            return ": request target holds a blank or control character";
        }
    }
    for (const auto& header : headers) {
        const std::string& name = std::get<0> (header);
        const std::string& value = std::get<1> (header);
        // An empty name fails, and so does any name with one character outside the set: "X-Id"
        // passes, "X Id" and "X:" do not.
        bool nameOk = !name.empty ();
        for (const char c : name) {
            nameOk = nameOk && IsTokenChar (static_cast<unsigned char> (c));
        }
        if (!nameOk) {
            return ": invalid header field name";
        }
        // The length 3 is needed: without it the literal would end at its NUL and the set would
        // hold only CR and LF.
        if (value.find_first_of (std::string ("\r\n\0", 3)) != std::string::npos) {
            return ": header field value holds a line break or NUL";
        }
    }
    // Empty: every part passed.
    return std::string ();
}

// The failure text of an exchange whose work was stopped.
constexpr const char* kAborted = "network wait ended: the work was stopped";

}  // namespace

namespace detail {

void load_root_certificates (asio::ssl::context& ctx, boost::system::error_code& ec)
{
    const std::string& bundle = velmora::httpClient::tls::RootBundle ();
    ctx.add_certificate_authority (asio::buffer (bundle.data (), bundle.size ()), ec);
}

}  // namespace detail

void load_root_certificates (asio::ssl::context& ctx)
{
    // Throwing form of the call above, for callers without an error code.
    boost::system::error_code ec;
    detail::load_root_certificates (ctx, ec);
    if (ec) {
        throw boost::system::system_error {ec};
    }
}

sessionX::sessionX (asio::io_context& ioc, asio::ssl::context& ctx)
    : stream (ioc, ctx), timeout (velmora::httpClient::tls::NetworkTimeout ())
{}

void sessionX::run (char const* hostName, char const* port, char const* target, int version, http::verb method,
                    const char* body, unsigned long length, Headers headers)
{
    // Stored before the checks so that the log lines of a refused request still name its verb and
    // host.
    verb = method;
    host = hostName;

    const std::string invalid = InvalidRequestPart (host, target, headers);
    // A refused request sets the same status as fail, but without an error code, and nothing is
    // sent.
    if (!invalid.empty ()) {
        status = -1;
        result = "failed to build request" + invalid;
        DBPrintf ("HTTPS %s %s: %s\n", std::string (http::to_string (verb)).c_str (), host.c_str (), result.c_str ());
        return;
    }

    // The host goes to the TLS layer's check before any lookup; a refusal ends the run with
    // nothing asked or sent.
    const beast::error_code peerError = velmora::httpClient::tls::ExpectPeer (stream.native_handle (), host);
    if (peerError) {
        status = -1;
        result = peerError.message ();
        DBPrintf ("HTTPS %s %s: server name refused: %s\n", std::string (http::to_string (verb)).c_str (),
                  host.c_str (), result.c_str ());
        return;
    }

    request.version (version);
    request.method (method);
    request.target (target);
    request.set (http::field::host, hostName);
    request.set (http::field::user_agent, "Archicad Beta");
    // A null body gives an empty body whatever length says.
    request.body ().assign (body != nullptr ? body : "", body != nullptr ? length : 0);
    for (const auto& header : headers) {
        // insert, not set: the same name given twice makes two fields.
        request.insert (std::get<0> (header), std::get<1> (header));
    }
    // Derives the length fields from the body, so it must follow the body's assignment.
    request.prepare_payload ();

    tcp::resolver::results_type endpoints;
    // Resolving runs to its end on this thread before the I/O context runs; it has the whole
    // timeout to itself.
    const beast::error_code resolveError = velmora::httpClient::ResolveWithin (hostName, port, timeout, endpoints);
    on_resolve (resolveError, std::move (endpoints));
}

void sessionX::armTimer ()
{
    // Restarts the stream's timer, so each step gets the full timeout from its own start; on
    // expiry the pending operation fails with beast::error::timeout.
    beast::get_lowest_layer (stream).expires_after (timeout);
}

void sessionX::on_resolve (beast::error_code ec, tcp::resolver::results_type results)
{
    if (ec) {
        return fail ("failed to resolve url", ec);
    }
    addresses = std::move (results);
    nextEndpoint = addresses.begin ();
    // One deadline for all the addresses tried, as for a connect to the whole list.
    armTimer ();
    // The error passed is reported only when the list is empty.
    connect_next (asio::error::host_not_found);
}

void sessionX::connect_next (beast::error_code last)
{
    // The last address's error is reported: with two addresses both refused, "failed to connect
    // url: Connection refused".
    if (nextEndpoint == addresses.end ()) {
        return fail ("failed to connect url", last);
    }
    const tcp::endpoint endpoint = nextEndpoint->endpoint ();
    ++nextEndpoint;
    tcp::socket& socket = beast::get_lowest_layer (stream).socket ();
    beast::error_code ignored;
    // Drops the socket of the address tried before, so that a fresh one can be opened for this
    // endpoint's protocol.
    socket.close (ignored);
    // Opened here with close-on-exec (a connect to the whole list would open it without); the
    // connect keeps a socket that is open.
    const beast::error_code opened = velmora::riVuzode::OpenCloseOnExec (socket, endpoint.protocol ());
    if (opened) {
        // An address whose socket cannot be opened is skipped like one that refused.
        return connect_next (opened);
    }
    beast::get_lowest_layer (stream).async_connect (endpoint,
                                                    [self = shared_from_this (), endpoint] (beast::error_code ec) {
                                                        // A time-out is not passed to the next address: the
                                                        // deadline is shared, so every further try would
                                                        // fail at once; on_connect reports it, as it handles
                                                        // a success.
                                                        if (ec && ec != beast::error::timeout) {
                                                            return self->connect_next (ec);
                                                        }
                                                        self->on_connect (ec, endpoint);
                                                    });
}

void sessionX::on_connect (beast::error_code ec, tcp::resolver::results_type::endpoint_type)
{
    if (ec) {
        return fail ("failed to connect url", ec);
    }
    // New deadlines for the handshake here, for the write and the read below.
    armTimer ();
    stream.async_handshake (asio::ssl::stream_base::client,
                            beast::bind_front_handler (&sessionX::on_handshake, shared_from_this ()));
}

void sessionX::on_handshake (beast::error_code ec)
{
    if (ec) {
        return fail ("failed on ssl handshake", ec);
    }
    armTimer ();
    http::async_write (stream, request, beast::bind_front_handler (&sessionX::on_write, shared_from_this ()));
}

void sessionX::on_write (beast::error_code ec, std::size_t)
{
    if (ec) {
        return fail ("failed to write to socket", ec);
    }
    armTimer ();
    http::async_read (stream, buffer, response, beast::bind_front_handler (&sessionX::on_read, shared_from_this ()));
}

void sessionX::on_read (beast::error_code ec, std::size_t)
{
    if (ec) {
        return fail ("failed to read response", ec);
    }
    // An interim answer ("100 Continue", "103 Early Hints") is not the answer: read on, within the
    // deadline set when the request was written, so that endless interim answers end in a time-out.
    const int code = response.result_int ();
    // 101 is taken as final. The response is reset so the next read parses a new message, while
    // buffer keeps bytes already received past the interim answer.
    if (code >= 100 && code < 200 && code != 101) {
        response = {};
        return http::async_read (stream, buffer, response,
                                 beast::bind_front_handler (&sessionX::on_read, shared_from_this ()));
    }
    // Every final status, 4xx and 5xx as well, is returned with its body; only a failed step gives
    // -1.
    status = response.result_int ();
    // The status line only: bodies and header fields carry tokens and must stay out of any log.
    DBPrintf ("HTTPS %s %s: %d\n", std::string (http::to_string (verb)).c_str (), host.c_str (), status);
    result = response.body ();
    responseHeaders.clear ();
    for (const auto& field : response) {
        // Fields are kept in their order, a repeated name as separate entries.
        responseHeaders.emplace_back (std::string (field.name_string ()), std::string (field.value ()));
    }

    beast::error_code ignored;
    // With the TCP side closed first, the TLS shutdown below cannot wait on the peer: it ends at
    // once, and its outcome is ignored.
    beast::get_lowest_layer (stream).socket ().shutdown (tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer (stream).close ();
    stream.async_shutdown (beast::bind_front_handler (&sessionX::on_shutdown, shared_from_this ()));
}

void sessionX::on_shutdown (beast::error_code ec)
{
    // The peer's end of stream is the normal close; either way nothing follows.
    if (ec == asio::error::eof) {
        ec = {};
    }
    // The answer is complete: whatever the shutdown reports changes nothing.
}

void sessionX::fail (const char* what, beast::error_code ec)
{
    status = -1;
    // "<step>: <reason>", as "failed to read response: stream truncated".
    result = std::string (what) + ": " + ec.message ();
    // The certificate reason, when there is one, goes to the log only, not into result.
    const std::string reason = velmora::httpClient::tls::VerifyFailure (stream.native_handle ());
    DBPrintf ("HTTPS %s %s: %s%s%s\n", std::string (http::to_string (verb)).c_str (), host.c_str (), result.c_str (),
              reason.empty () ? "" : "; certificate: ", reason.c_str ());
}

std::tuple<std::string, int> sessionX::get_Result () const
{
    // The body and HTTP status on success, the failure text and -1 otherwise.
    return {result, status};
}

std::tuple<std::string, int, sessionX::Headers> sessionX::get_ResultWithHeaders () const
{
    return {result, status, responseHeaders};
}

SSLWebRequest::SSLWebRequest (std::string hostName, std::string requestTarget, std::string portName, int httpVersion)
    : host (std::move (hostName)), target (std::move (requestTarget)), port (std::move (portName)),
      version (httpVersion)
{}

void SSLWebRequest::SetHeader (std::string name, std::string value)
{
    headers.emplace_back (std::move (name), std::move (value));
}

std::tuple<std::string, int, SSLWebRequest::Headers> SSLWebRequest::Exchange (http::verb verb,
                                                                              const std::string& body) const
{
    // The session's handlers run on this thread, inside ioc.run below.
    asio::io_context ioc;
    // Shared by every exchange: loading the trust anchors costs far more than a handshake.
    const std::shared_ptr<asio::ssl::context> ctx = velmora::httpClient::tls::VerifyingContext ();

    auto session = std::make_shared<sessionX> (ioc, *ctx);
    // The work this exchange belongs to may be stopped while it waits: stopping the I/O context
    // (which any thread may do) ends the wait, and a stopped context runs nothing more.
    const velmora::httpClient::NetworkAbort::Listening listening (velmora::httpClient::NetworkAbort::Current (),
                                                                  [&ioc] { ioc.stop (); });
    // Aborted before anything started: no lookup and no connection.
    if (listening.Aborted ()) {
        return {kAborted, -1, {}};
    }
    session->run (host.c_str (), port.c_str (), target.c_str (), version, verb, body.data (), body.size (), headers);
    // Returns when the handler chain ends or when the abort stops the context.
    ioc.run ();
    // After a stop the session's result may be half made, so the abort text replaces it.
    if (listening.Aborted ()) {
        DBPrintf ("HTTPS %s %s: %s\n", std::string (http::to_string (verb)).c_str (), host.c_str (), kAborted);
        return {kAborted, -1, {}};
    }
    return session->get_ResultWithHeaders ();
}

std::tuple<std::string, int, SSLWebRequest::Headers> SSLWebRequest::Get () const
{
    return Exchange (http::verb::get, std::string ());
}

std::tuple<std::string, int> SSLWebRequest::Post (std::string body) const
{
    // Post, Put, Patch and Delete drop the response headers.
    const auto answer = Exchange (http::verb::post, body);
    return {std::get<0> (answer), std::get<1> (answer)};
}

std::tuple<std::string, int> SSLWebRequest::Put (std::string body) const
{
    const auto answer = Exchange (http::verb::put, body);
    return {std::get<0> (answer), std::get<1> (answer)};
}

std::tuple<std::string, int> SSLWebRequest::Patch (std::string body) const
{
    const auto answer = Exchange (http::verb::patch, body);
    return {std::get<0> (answer), std::get<1> (answer)};
}

std::tuple<std::string, int> SSLWebRequest::Delete () const
{
    const auto answer = Exchange (http::verb::delete_, std::string ());
    return {std::get<0> (answer), std::get<1> (answer)};
}

namespace velmora {
namespace httpClient {

SSLWebRequest MakeTypedWebRequest (const IO::URI::URI& address, const velmora::authentication::Token* token)
{
    // Port 443 and version 11, which Beast reads as HTTP/1.1.
    SSLWebRequest request (address.GetHost ().ToUtf8 (), address.GetPathAndQuery ().ToUtf8 (), "443", 11);
    if (token != nullptr) {
        // A token holding CR, LF or NUL makes run refuse the request.
        request.SetHeader ("Authorization", "Bearer " + token->bearerToken.Get ().ToUtf8 ());
    }
    return request;
}

std::string EncodeUrlForm (const GS::HashTable<GS::UniString, GS::Array<GS::UniString>>& form)
{
    IO::URI::URI pairs;
    // Each key gives its first value only; keys without values are left out, and pairs follow the
    // table's iteration order.
    for (const auto& entry : form) {
        if (!entry.value.IsEmpty ()) {
            pairs.AddQueryParameterValue (entry.key, entry.value[0]);
        }
    }
    return pairs.GetRawQuery ().ToUtf8 ();
}

}  // namespace httpClient
}  // namespace velmora
