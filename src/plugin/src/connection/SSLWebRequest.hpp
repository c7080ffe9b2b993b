// Blocking HTTPS exchanges: one new connection and I/O context per call on the process's shared
// verifying TLS context, run on the calling thread; and the typed requests that read a JSON answer into a record.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SSLWEBREQUEST_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SSLWEBREQUEST_HPP

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/verb.hpp>

#include "Array.hpp"
#include "HashTable.hpp"
#include "Optional.hpp"
#include "URI.hpp"
#include "UniString.hpp"
#include "connection/Auth_Token.hpp"
#include "json/Json.hpp"

// Adds the compiled-in root bundle to the context as certificate authorities; throws
// boost::system::system_error with the library's error when that fails.
void load_root_certificates (boost::asio::ssl::context& ctx);

namespace detail {
// As above, reporting failure through ec only.
void load_root_certificates (boost::asio::ssl::context& ctx, boost::system::error_code& ec);
}  // namespace detail

// The state of one exchange. Every pending step holds a reference, so the object lives until its
// last step has completed.
class sessionX : public std::enable_shared_from_this<sessionX> {
public:
    using Headers = std::vector<std::tuple<std::string, std::string>>;

    sessionX (boost::asio::io_context& ioc, boost::asio::ssl::context& ctx);

    // Builds the request and resolves the host (waiting at most the time-out); the further steps
    // run when the caller runs the I/O context.
    void run (char const* hostName, char const* port, char const* target, int version, boost::beast::http::verb method,
              const char* body, unsigned long length, Headers headers);

    void on_resolve (boost::beast::error_code ec, boost::asio::ip::tcp::resolver::results_type results);
    void on_connect (boost::beast::error_code ec, boost::asio::ip::tcp::resolver::results_type::endpoint_type endpoint);
    void on_handshake (boost::beast::error_code ec);
    void on_write (boost::beast::error_code ec, std::size_t bytesTransferred);
    void on_read (boost::beast::error_code ec, std::size_t bytesTransferred);
    void on_shutdown (boost::beast::error_code ec);

    std::tuple<std::string, int> get_Result () const;
    std::tuple<std::string, int, Headers> get_ResultWithHeaders () const;

private:
    // Ends the exchange: status -1, result text = what followed directly by the error's message.
    void fail (const char* what, boost::beast::error_code ec);
    void armTimer ();
    // Connects to the next address resolved; last is the error of the one before (the one
    // reported when none is left).
    void connect_next (boost::beast::error_code last);

    boost::asio::ssl::stream<boost::beast::tcp_stream> stream;
    boost::beast::flat_buffer buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    boost::beast::http::response<boost::beast::http::string_body> response;
    std::string result;
    int status = -1;
    Headers responseHeaders;
    boost::beast::http::verb verb = boost::beast::http::verb::get;

    std::string host;
    std::chrono::milliseconds timeout;
    // The resolved addresses, tried in turn.
    boost::asio::ip::tcp::resolver::results_type addresses;
    boost::asio::ip::tcp::resolver::results_type::const_iterator nextEndpoint;
};

// One HTTPS request description; each exchange operation opens a new connection and leaves the
// object unchanged, so calling one again repeats the request. The peer's certificate must lead to
// a trusted root and name the host; every network wait is bounded (NetworkTimeout in TlsTrust.hpp)
// and ends at once, with status -1, when the calling thread's work is aborted (NetworkAbort.hpp).
class SSLWebRequest {
public:
    using Headers = sessionX::Headers;

    SSLWebRequest (std::string hostName, std::string requestTarget, std::string portName, int httpVersion);

    // Appends a header field; a repeated name is appended again.
    void SetHeader (std::string name, std::string value);

    std::tuple<std::string, int, Headers> Get () const;
    std::tuple<std::string, int> Post (std::string body) const;
    std::tuple<std::string, int> Put (std::string body) const;
    std::tuple<std::string, int> Patch (std::string body) const;
    std::tuple<std::string, int> Delete () const;

private:
    std::tuple<std::string, int, Headers> Exchange (boost::beast::http::verb verb, const std::string& body) const;

    std::string host;
    std::string target;
    std::string port;
    int version;
    Headers headers;
};

namespace velmora {
namespace httpClient {

template <typename T>
class jsonSSLWebRequestResponse {
public:
    jsonSSLWebRequestResponse (int statusCode, const T& record) : status (statusCode), result (record) {}

    int getStatusCode () const { return status; }
    GS::Optional<T> getResult () const { return result; }

private:
    int status;
    GS::Optional<T> result;
};

// An HTTPS request to address's host on port 443 with HTTP/1.1 (the address's scheme and port are
// not used), with "Authorization: Bearer ..." when token is given.
SSLWebRequest MakeTypedWebRequest (const IO::URI::URI& address, const velmora::authentication::Token* token);
// The url-encoded form body: each key with the first of its values, in the table's order; a key
// without values is left out.
std::string EncodeUrlForm (const GS::HashTable<GS::UniString, GS::Array<GS::UniString>>& form);

template <typename T>
class jsonSslSingleObjectWebRequest {
public:
    // GET; the answer (whatever its status) is read into a T.
    jsonSSLWebRequestResponse<T> Get (const IO::URI::URI& address, const velmora::authentication::Token* token) const
    {
        const SSLWebRequest request = MakeTypedWebRequest (address, token);
        const auto answer = request.Get ();
        return Typed (std::get<0> (answer), std::get<1> (answer));
    }

    // POST of the url-encoded form; the answer (whatever its status) is read into a T.
    jsonSSLWebRequestResponse<T> PostUrlForm (const IO::URI::URI& address,
                                              const GS::HashTable<GS::UniString, GS::Array<GS::UniString>>& form,
                                              const velmora::authentication::Token* token) const
    {
        SSLWebRequest request = MakeTypedWebRequest (address, token);
        request.SetHeader ("Content-Type", "application/x-www-form-urlencoded");
        request.SetHeader ("Accept", "*/*");
        const auto answer = request.Post (EncodeUrlForm (form));
        return Typed (std::get<0> (answer), std::get<1> (answer));
    }

private:
    static jsonSSLWebRequestResponse<T> Typed (const std::string& text, int status)
    {
        return jsonSSLWebRequestResponse<T> (status, Velmora::Json::Converter<T>::FromString (text.c_str ()));
    }
};

}  // namespace httpClient
}  // namespace velmora

#endif
