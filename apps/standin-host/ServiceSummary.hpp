// A readable summary of what the signed-in user sees at the service: hubs, the projects of one
// hub, the first page of one project's issues.
#pragma once

#include <ostream>

#include "StandInOptions.hpp"
#include "connection/srv_CorvantaClient.hpp"

namespace standin {

// Writes the summary; false (with the client's last error written to errors) when a list the
// summary needs cannot be read.
bool PrintServiceSummary (velmora::services::CorvantaClient& client, const Options& options, long pageSize,
                          std::ostream& out, std::ostream& errors);

}  // namespace standin
