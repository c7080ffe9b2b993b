// Settings of the sign-in listener.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SERVERCONFIGURATION_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SERVERCONFIGURATION_HPP

namespace velmora {
namespace riVuzode {

class serverConfiguration {
public:
    int getThreadCount () const { return threadCount; }
    int getPortNumber () const { return portNumber; }
    // The largest request body accepted; a longer request ends its connection without an answer.
    unsigned int getRequestSize () const { return requestSize; }

    // Each setter answers the new value.
    int setThreadCount (int count);
    int setPortNumber (int port);
    unsigned int setRequestSize (unsigned int size);

private:
    int threadCount = 1;
    int portNumber = 2345;
    unsigned int requestSize = 524288;
};

}  // namespace riVuzode
}  // namespace velmora

#endif
