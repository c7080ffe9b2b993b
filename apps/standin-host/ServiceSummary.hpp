// A readable summary of what the signed-in user sees at the service, read from the answers of the
// add-on's page functions as the issue page calls them: hubs, the projects of one hub, the first
// page of one project's issues (which makes that project the active one).
#ifndef APPS_STANDIN_HOST_SERVICESUMMARY_HPP
#define APPS_STANDIN_HOST_SERVICESUMMARY_HPP

#include <ostream>

#include "StandInOptions.hpp"

namespace standin {

// Writes the summary; false (with the reason written to errors) when a list the summary needs
// cannot be read.
bool PrintServiceSummary (const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace standin

#endif
