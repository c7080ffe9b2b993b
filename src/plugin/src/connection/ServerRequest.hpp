// One request received by the sign-in listener, as its request handler sees it, and the parsing
// of the request target's query.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SERVERREQUEST_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SERVERREQUEST_HPP

#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace riVuzode {

class IRoutedHttpRequest {
public:
    virtual ~IRoutedHttpRequest () = default;

    virtual std::string getHttpMethod () const = 0;
    // Empty when the request carried no Content-Length.
    virtual std::string getHttpBody () const = 0;
    // The query arguments (not the header fields).
    virtual std::map<std::string, std::string> getHeaders () = 0;
    virtual void SetHttpMethod (const std::string& method) = 0;
    virtual void SetArguments (const std::map<std::string, std::string>& arguments) = 0;
    virtual void SetBody (void* data, unsigned long length) = 0;
    // The request target exactly as received, path and query, not decoded.
    virtual std::string getRawUrl () const = 0;
    virtual void SetRawUrl (const std::string& url) = 0;
};

class RoutedHttpRequest : public IRoutedHttpRequest {
public:
    std::string getHttpMethod () const override { return method; }
    std::string getHttpBody () const override { return body; }
    std::map<std::string, std::string> getHeaders () override { return arguments; }
    void SetHttpMethod (const std::string& newMethod) override { method = newMethod; }
    void SetArguments (const std::map<std::string, std::string>& newArguments) override { arguments = newArguments; }
    void SetBody (void* data, unsigned long length) override;
    std::string getRawUrl () const override { return rawUrl; }
    void SetRawUrl (const std::string& url) override { rawUrl = url; }

private:
    std::string method;
    std::string body;
    std::map<std::string, std::string> arguments;
    std::string rawUrl;
};

// A request target split into its path (without the leading "/"), the path's segments and the
// query arguments.
struct ParsedTarget {
    std::string path;
    std::vector<std::string> segments;
    std::map<std::string, std::string> arguments;
};

// The query is the text after the first "?", split on "&" and each piece again on "?" (empty
// pieces kept); see extractParameters.
ParsedTarget parseUrlArgumentDefinition (const std::string& target);

// Each piece in order: "key=value" gives key (as written) and Decode(value); "!key" gives key
// with "0"; anything else the whole piece with "1". The first occurrence of a key wins.
std::map<std::string, std::string> extractParameters (const std::vector<std::string>& pieces);

// Turns each "%" and the (up to) two characters after it into the byte that C's "%x" conversion
// reads from them; "+" stays "+". A "%" that starts no number is kept as it is.
std::string Decode (const std::string& text);

}  // namespace riVuzode
}  // namespace velmora

#endif
