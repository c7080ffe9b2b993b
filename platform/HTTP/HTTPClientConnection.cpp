/*
 * Runs one HTTP or HTTPS exchange at a time on the calling thread over Boost.Beast. Connect
 * resolves the address and opens the stream, verifying the peer for https. Send stores the request
 * and writes it, and BeginReceive reads the response header, following redirections by
 * reconnecting and resending the stored request. It then hands out a channel whose first Read
 * pulls in the whole body. Every network step goes through Await, which runs the private
 * io_context until the one operation started finishes, bounded by a deadline on the lowest
 * tcp_stream. Calls must come as Connect, Send, then BeginReceive, and the code throws otherwise.
 */
#include "HTTPClientConnection.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "HTTPClientResolve.hpp"
#include "HTTPClientSettings.hpp"
#include "HTTPClientTls.hpp"

namespace HTTP {
namespace Client {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// Default body limit of 67,108,864 bytes; a longer body makes the parser fail the read.
constexpr GS::UInt64 DefaultMaximumBodySize = 64ull * 1024 * 1024;
// Upper bound on the status line plus header fields of one response.
constexpr std::uint32_t HeaderSectionLimit = 64 * 1024;

bool IsRedirection (int status)
{
    // Only these statuses are followed; any other status, 300 and 304 included, is handed back as
    // it came.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsHttpScheme (const GS::UniString& scheme)
{
    // Compared exactly, code unit by code unit, so only these lower-case spellings count.
    return scheme == "http" || scheme == "https";
}

// An http or https address without user information whose host is in host-name syntax: the
// resolver and the certificate check read the host as a C string, so a NUL or another stray byte
// would have them reach and accept another host than the address names.
bool IsReachable (const IO::URI::URI& address)
{
    return address.IsValid () && IsHttpScheme (address.GetScheme ()) && address.GetUserInfo ().IsEmpty () &&
           IO::URI::URI::IsHostSyntax (address.GetHost ());
}

bool SameOrigin (const IO::URI::URI& a, const IO::URI::URI& b)
{
    // Scheme and port must match exactly, while the host is compared case-insensitively; http and
    // https on the same host are different origins.
    return a.GetScheme () == b.GetScheme () && a.GetHost ().IsEqual (b.GetHost (), GS::CaseInsensitive) &&
           a.GetPort () == b.GetPort ();
}

}  // namespace

// Holds the connection, the request last sent and the parser, all shared by the ClientConnection
// methods.
class ClientConnection::Impl {
public:
    // The body channel is bound to this Impl and lives exactly as long as it does.
    explicit Impl (const IO::URI::URI& address) : uri (address), channel (*this) {}
    // Closes without a TLS close notification, since a destructor must not wait on the peer.
    ~Impl () { CloseStream (false); }

    // The response body, read in full on the first Read.
    class BodyChannel : public GS::IBinaryChannel {
    public:
        explicit BodyChannel (Impl& owner_) : owner (owner_) {}
        GS::USize Read (char* destination, GS::USize size) override { return owner.ReadBodyBytes (destination, size); }

    private:
        Impl& owner;
    };

    // The timeout is read again on each call, so later operations use the current setting.
    std::chrono::milliseconds Timeout () const { return GetNetworkTimeout (); }

    std::string Where () const
    {
        // Appends ":" and the port GetPort answers only when the address names no port itself, so
        // error messages always show one.
        return uri.GetAuthority ().ToUtf8 () +
               (uri.HasPort () ? std::string () : ":" + std::to_string (uri.GetPort ()));
    }

    // Under TLS the tcp_stream is the next layer; callers must check HasStream first, because
    // otherwise plain is null.
    beast::tcp_stream& Lowest () { return secure ? secure->next_layer () : *plain; }
    bool HasStream () const { return secure != nullptr || plain != nullptr; }

    // Runs the operation that initiate starts to its end on the calling thread.
    template <typename Initiate>
    boost::system::error_code Await (Initiate initiate)
    {
        // would_block remains the result only if the handler never ran. restart is needed because
        // run leaves the io_context stopped once its work is done.
        boost::system::error_code result = asio::error::would_block;
        initiate ([&result] (const boost::system::error_code& ec, auto&&...) { result = ec; });
        ioc.restart ();
        ioc.run ();
        return result;
    }

    // Connects to the first of endpoints that answers, within the deadline the stream has. Each
    // socket is opened here with close-on-exec, so that no program started meanwhile keeps the
    // connection (a connect to the whole list would open them without).
    boost::system::error_code ConnectToOneOf (const tcp::resolver::results_type& endpoints)
    {
        // An empty endpoint list answers host_not_found. Otherwise each failed attempt overwrites
        // ec, so the last error is the one reported.
        boost::system::error_code ec = asio::error::host_not_found;
        for (const auto& entry : endpoints) {
            const tcp::endpoint endpoint = entry.endpoint ();
            tcp::socket& socket = Lowest ().socket ();
            boost::system::error_code ignored;
            socket.close (ignored);
            // SOCK_CLOEXEC is ORed into the socket type so that the descriptor is closed on exec.
            const int fd = ::socket (endpoint.protocol ().family (), endpoint.protocol ().type () | SOCK_CLOEXEC,
                                     endpoint.protocol ().protocol ());
            if (fd < 0) {
                ec = boost::system::error_code (errno, boost::system::system_category ());
                continue;
            }
            // When assign fails, Asio never took the descriptor, so it is closed here to avoid
            // leaking it.
            socket.assign (endpoint.protocol (), fd, ec);
            if (ec) {
                ::close (fd);
                continue;
            }
            ec = Await ([&] (auto handler) { Lowest ().async_connect (endpoint, std::move (handler)); });
            // A timeout ends the search, because the one deadline set before the loop covers every
            // endpoint.
            if (!ec || ec == beast::error::timeout)
                return ec;
        }
        return ec;
    }

    template <typename Operation>
    boost::system::error_code OnStream (Operation operation)
    {
        // Gives the operation a fresh deadline of one Timeout before running it.
        Lowest ().expires_after (Timeout ());
        return OnStreamUntil (std::move (operation));
    }

    // As OnStream, but bounded by the deadline the stream already has.
    template <typename Operation>
    boost::system::error_code OnStreamUntil (Operation operation)
    {
        // The operation is a generic lambda, called with whichever stream exists.
        if (secure)
            return operation (*secure);
        return operation (*plain);
    }

    void ConnectTo (const IO::URI::URI& address)
    {
        // The old stream is closed and uri is replaced before the check, so GetURI reports the
        // address attempted even when this throws.
        CloseStream (false);
        uri = address;
        if (!IsReachable (uri))
            throw ClientConnectionException ("HTTP client: not an http or https address with a host name: " +
                                             uri.ToString ().ToUtf8 ());
        // The UTF-8 host feeds both the resolver and the TLS name check.
        const std::string host = uri.GetHost ().ToUtf8 ();
        const std::string port = std::to_string (uri.GetPort ());

        tcp::resolver::results_type endpoints;
        const boost::system::error_code resolveError = ResolveBounded (host, port, Timeout (), endpoints);
        if (resolveError)
            throw ClientConnectionException ("HTTP client: failed to resolve " + host + ": " + resolveError.message ());

        if (uri.GetScheme () == "https") {
            // Each https connection gets a new verifying context. The expected host name is set on
            // the SSL handle before any handshake.
            tls = Tls::VerifyingContext ();
            secure = std::make_unique<asio::ssl::stream<beast::tcp_stream>> (ioc, *tls);
            try {
                Tls::ExpectPeer (secure->native_handle (), host);
            } catch (const GS::GSException& e) {
                CloseStream (false);
                throw ClientConnectionException (std::string ("HTTP client: ") + e.what ());
            }
        } else {
            plain = std::make_unique<beast::tcp_stream> (ioc);
        }

        // One deadline spans the whole connect phase, across all endpoints.
        Lowest ().expires_after (Timeout ());
        boost::system::error_code ec = ConnectToOneOf (endpoints);
        if (ec)
            throw ClientConnectionException ("HTTP client: failed to connect to " + Where () + ": " + ec.message ());
        if (secure) {
            // The handshake gets its own fresh deadline.
            Lowest ().expires_after (Timeout ());
            ec = Await (
                [&] (auto handler) { secure->async_handshake (asio::ssl::stream_base::client, std::move (handler)); });
            if (ec) {
                // The verification reason is read before CloseStream, which drops the SSL handle
                // it comes from.
                const std::string reason = Tls::VerifyFailure (secure->native_handle ());
                CloseStream (false);
                throw ClientConnectionException ("HTTP client: TLS handshake with " + Where () +
                                                 " failed: " + ec.message () +
                                                 (reason.empty () ? std::string () : " (" + reason + ")"));
            }
        }
        // Clearing the buffer keeps bytes from an earlier connection from being parsed as this
        // one's response.
        buffer.clear ();
    }

    void Write ()
    {
        if (method == MessageHeader::Method::Unknown)
            throw GS::IllegalArgumentException ("HTTP client: the request method is unknown");
        http::request<http::string_body> message;
        // Any version other than 1.0 is sent as HTTP/1.1.
        message.version (version == MessageHeader::HTTPVersion::Version10 ? 10 : 11);
        message.method_string (MessageHeader::Method::GetName (method));
        message.target (target);
        // Host always comes from the current address. The caller's Host, Content-Length and
        // Transfer-Encoding fields are skipped, because prepare_payload sets the framing fields
        // itself.
        message.set (http::field::host, uri.GetAuthority ().ToUtf8 ());
        for (const MessageHeader::HeaderField& field : fields.GetHeaderFields ()) {
            const GS::UniString& name = field.GetName ();
            if (name.IsEqual ("Host", GS::CaseInsensitive) || name.IsEqual ("Content-Length", GS::CaseInsensitive) ||
                name.IsEqual ("Transfer-Encoding", GS::CaseInsensitive))
                continue;
            message.insert (name.ToUtf8 (), field.GetValue ().ToUtf8 ());
        }
        // The body is copied only for a Send that supplied one.
        if (hasBody)
            message.body () = body;
        try {
            // Errors that prepare_payload throws reach the caller as IllegalArgumentException.
            message.prepare_payload ();
        } catch (const std::exception& e) {
            throw GS::IllegalArgumentException (std::string ("HTTP client: ") + e.what ());
        }
        // One deadline bounds the request and its answer's header, however many interim answers
        // come first: a peer may send "100 Continue" for ever.
        const boost::system::error_code ec = OnStream ([&] (auto& stream) {
            // Unlike ReadHeader, the write starts a fresh deadline, which the header reads then
            // share.
            return Await ([&] (auto handler) { http::async_write (stream, message, std::move (handler)); });
        });
        if (ec)
            throw ClientConnectionException ("HTTP client: failed to send the request to " + Where () + ": " +
                                             ec.message ());
        // Allows BeginReceive to proceed.
        sent = true;
    }

    void ReadHeader ()
    {
        for (;;) {
            // A Beast parser handles exactly one message, so each response, interim ones included,
            // gets a new parser with the current limits.
            parser.emplace ();
            parser->header_limit (HeaderSectionLimit);
            parser->body_limit (maximumBody);
            // A HEAD answer has no body even when its header announces a length, so the parser is
            // told to skip it.
            if (method == MessageHeader::Method::Head)
                parser->skip (true);
            const boost::system::error_code ec = OnStreamUntil ([&] (auto& stream) {
                return Await (
                    [&] (auto handler) { http::async_read_header (stream, buffer, *parser, std::move (handler)); });
            });
            if (ec)
                throw ClientConnectionException ("HTTP client: failed to read the response from " + Where () + ": " +
                                                 ec.message ());
            // A 101 status falls through and is returned as the final answer.
            const int status = parser->get ().result_int ();
            // An interim answer (100 Continue, 103 Early Hints) precedes the real one.
            if (status >= 100 && status < 200 && status != 101)
                continue;
            // The parser now holds the final header, ready for BeginReceive and ReadBodyBytes.
            return;
        }
    }

    GS::USize ReadBodyBytes (char* destination, GS::USize size)
    {
        // With no parser, after Close or a new Send, the channel reports end of data.
        if (!parser)
            return 0;
        // The whole body is read on the first call; later calls serve it from the parser's string
        // at bodyOffset.
        if (!bodyRead) {
            bodyRead = true;
            // is_done is already true when the header ends the message, for example with
            // Content-Length 0 or for HEAD.
            if (!parser->is_done ()) {
                boost::system::error_code ec = OnStream ([&] (auto& stream) {
                    return Await (
                        [&] (auto handler) { http::async_read (stream, buffer, *parser, std::move (handler)); });
                });
                // A TLS peer that closes without a close notification ends a body that runs to
                // the end of the connection just as well.
                if (ec == asio::ssl::error::stream_truncated && parser->need_eof ())
                    parser->put_eof (ec);
                // Any other error, including a truncation where the length was known, is thrown.
                if (ec)
                    throw ClientConnectionException ("HTTP client: failed to read the response body from " + Where () +
                                                     ": " + ec.message ());
            }
        }
        const std::string& content = parser->get ().body ();
        // With a 10-byte body, bodyOffset 8 and size 4, count is 2 and bodyOffset becomes 10; the
        // next call returns 0.
        const std::size_t count = std::min<std::size_t> (size, content.size () - bodyOffset);
        if (count > 0)
            std::memcpy (destination, content.data () + bodyOffset, count);
        bodyOffset += count;
        return static_cast<GS::USize> (count);
    }

    void CloseStream (bool graceful) noexcept
    {
        // With no stream there is nothing to close, so repeated calls are harmless.
        if (!HasStream ())
            return;
        boost::system::error_code ignored;
        // A TLS close notification is attempted only when asked and the socket is open, under its
        // own deadline; its result is ignored.
        if (secure && graceful && Lowest ().socket ().is_open ()) {
            Lowest ().expires_after (Timeout ());
            Await ([&] (auto handler) { secure->async_shutdown (std::move (handler)); });
        }
        // Shutdown and close errors are ignored so that this can stay noexcept.
        if (Lowest ().socket ().is_open ()) {
            Lowest ().socket ().shutdown (tcp::socket::shutdown_both, ignored);
            Lowest ().socket ().close (ignored);
        }
        // The stream is released before the TLS context it was built with.
        secure.reset ();
        plain.reset ();
        tls.reset ();
        buffer.clear ();
    }

    IO::URI::URI uri;
    // With the default of 0, BeginReceive follows no redirection.
    GS::UInt32 maximumRedirections = 0;
    // Applied to parsers created afterwards, that is, from the next ReadHeader on.
    GS::UInt64 maximumBody = DefaultMaximumBodySize;

    // Used only inside Await, which runs it on the calling thread.
    asio::io_context ioc;
    std::shared_ptr<asio::ssl::context> tls;
    std::unique_ptr<beast::tcp_stream> plain;
    std::unique_ptr<asio::ssl::stream<beast::tcp_stream>> secure;
    beast::flat_buffer buffer;
    // Empty between Send and the first ReadHeader, and after Close.
    std::optional<http::response_parser<http::string_body>> parser;

    // The request as sent, kept to repeat it at a redirection's address.
    MessageHeader::Method::Id method = MessageHeader::Method::Get;
    MessageHeader::HTTPVersion::Version version = MessageHeader::HTTPVersion::Version11;
    MessageHeader::HeaderFieldCollection fields;
    std::string target;
    std::string body;
    // Tells Write whether the request carries a body.
    bool hasBody = false;
    // Set only after a successful write; BeginReceive requires it.
    bool sent = false;

    BodyChannel channel;
    bool bodyRead = false;
    // Reset by BeginReceive for each response.
    std::size_t bodyOffset = 0;
};

ClientConnection::ClientConnection (const IO::URI::URI& uri) : impl (std::make_unique<Impl> (uri)) {}

ClientConnection::~ClientConnection () = default;

void ClientConnection::SetMaximumRedirection (GS::UInt32 count)
{
    impl->maximumRedirections = count;
}

void ClientConnection::SetMaximumBodySize (GS::UInt64 bytes)
{
    impl->maximumBody = bytes;
}

void ClientConnection::Connect ()
{
    // Connects to the current uri, which after redirections is the last address followed.
    impl->ConnectTo (impl->uri);
}

void ClientConnection::Send (Request& request)
{
    if (!impl->HasStream ())
        throw GS::LogicErrorException ("HTTP client: Send before Connect");
    impl->method = request.GetMethod ();
    impl->version = request.GetVersion ();
    // The fields are copied, so removals made during redirections leave the caller's request
    // untouched.
    impl->fields = request.GetRequestHeaderFieldCollection ();
    // Only the path and query are sent; the connection's own address decides which host is
    // reached.
    impl->target = request.GetURI ().GetPathAndQuery ().ToUtf8 ();
    impl->body.clear ();
    impl->hasBody = false;
    // Dropping the old parser keeps the previous response from being read as this one's.
    impl->parser.reset ();
    impl->Write ();
}

void ClientConnection::Send (Request& request, const void* body, GS::UInt32 length)
{
    if (!impl->HasStream ())
        throw GS::LogicErrorException ("HTTP client: Send before Connect");
    impl->method = request.GetMethod ();
    impl->version = request.GetVersion ();
    impl->fields = request.GetRequestHeaderFieldCollection ();
    impl->target = request.GetURI ().GetPathAndQuery ().ToUtf8 ();
    // A null body yields an empty body whatever length is given.
    impl->body.assign (static_cast<const char*> (body), body != nullptr ? length : 0);
    impl->hasBody = true;
    impl->parser.reset ();
    impl->Write ();
}

GS::IBinaryChannel& ClientConnection::BeginReceive (Response& response)
{
    if (!impl->sent)
        throw GS::LogicErrorException ("HTTP client: BeginReceive before Send");
    // Counts the redirections followed, checked against maximumRedirections.
    GS::UInt32 followed = 0;
    for (;;) {
        impl->ReadHeader ();
        const auto& message = impl->parser->get ();
        const int status = message.result_int ();
        const auto location = message.find (http::field::location);
        // The loop stops on a non-redirection status, at the limit, or when Location is missing;
        // the response then in hand is returned. With a limit of 2, a third redirection is itself
        // returned.
        if (!IsRedirection (status) || followed >= impl->maximumRedirections || location == message.end ())
            break;
        // Location is resolved against the current address, so a relative value such as "/next"
        // works.
        const IO::URI::URI next = impl->uri.Resolve (GS::UniString (std::string (location->value ())));
        // A target that fails IsReachable, for example another scheme or one carrying user
        // information, ends the following.
        if (!IsReachable (next))
            break;
        // Credentials and cookies are never carried to another origin.
        if (!SameOrigin (impl->uri, next)) {
            impl->fields.Remove ("Authorization");
            impl->fields.Remove ("Proxy-Authorization");
            impl->fields.Remove ("Cookie");
        }
        // 303 turns every method except HEAD into GET, while 301 and 302 do so only for POST; for
        // example a POST answered by 302 is resent as a GET with no body and no Content-Type. 307
        // and 308 keep the method and body.
        const bool becomesGet = (status == 303 && impl->method != MessageHeader::Method::Head) ||
                                ((status == 301 || status == 302) && impl->method == MessageHeader::Method::Post);
        if (becomesGet) {
            impl->method = MessageHeader::Method::Get;
            impl->hasBody = false;
            impl->body.clear ();
            impl->fields.Remove ("Content-Type");
        }
        impl->parser.reset ();
        // Every redirection opens a new connection, even to the same origin.
        impl->ConnectTo (next);
        impl->target = next.GetPathAndQuery ().ToUtf8 ();
        // Resends the stored request, adjusted above, with a fresh deadline.
        impl->Write ();
        ++followed;
    }

    const auto& message = impl->parser->get ();
    // Any version other than 1.0 is reported as HTTP/1.1.
    response.SetStatus (message.result_int (), GS::UniString (std::string (message.reason ())),
                        message.version () == 10 ? MessageHeader::HTTPVersion::Version10
                                                 : MessageHeader::HTTPVersion::Version11);
    // After redirections this is the address that actually answered.
    response.SetEffectiveURI (impl->uri);
    MessageHeader::HeaderFieldCollection& fields = response.GetResponseHeaderFieldCollection ();
    fields.Clear ();
    // Each field the parser holds is added in the order it arrived.
    for (const auto& field : message)
        fields.Add (GS::UniString (std::string (field.name_string ())), GS::UniString (std::string (field.value ())));
    impl->bodyRead = false;
    impl->bodyOffset = 0;
    // The same channel object is returned for every response.
    return impl->channel;
}

void ClientConnection::FinishReceive ()
{
    // Only clears sent, so a new Send is needed before the next BeginReceive; the stream stays
    // open.
    impl->sent = false;
}

void ClientConnection::Close (bool graceful)
{
    // A graceful close first sends the TLS close notification, then the parser and sent state are
    // dropped.
    impl->CloseStream (graceful);
    impl->parser.reset ();
    impl->sent = false;
}

bool ClientConnection::IsConnected () const
{
    // Answers from local state only; a peer that has already closed is not detected here.
    return impl->HasStream () && impl->Lowest ().socket ().is_open ();
}

const IO::URI::URI& ClientConnection::GetURI () const
{
    return impl->uri;
}

}  // namespace Client
}  // namespace HTTP
