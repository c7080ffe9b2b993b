/*
 * Setters that store each value unchecked and answer it; StartServer treats a thread count below 2
 * as 1, and runit refuses ports outside 0..65535.
 */
#include "connection/ServerConfiguration.hpp"

namespace velmora {
namespace riVuzode {

int serverConfiguration::setThreadCount (int count)
{
    threadCount = count;
    return threadCount;
}

int serverConfiguration::setPortNumber (int port)
{
    portNumber = port;
    return portNumber;
}

unsigned int serverConfiguration::setRequestSize (unsigned int size)
{
    requestSize = size;
    return requestSize;
}

}  // namespace riVuzode
}  // namespace velmora
