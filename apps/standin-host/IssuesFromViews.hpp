// The user makes issues from views: in the issue page they ask for the create-from-views dialog;
// once the dialog runs, its page lists the views and the user publishes the first ones.
#ifndef APPS_STANDIN_HOST_ISSUESFROMVIEWS_HPP
#define APPS_STANDIN_HOST_ISSUESFROMVIEWS_HPP

#include <ostream>
#include <string>

namespace standin {

// Tells what happened in out; false with the reason in error when a step failed or the add-on
// answered that not every chosen view became an issue.
bool CreateIssuesFromViews (const std::string& engine, int count, std::ostream& out, std::string& error);

}  // namespace standin

#endif
