// The deployment that the page-handler programs run in: the cloud peer on 127.0.0.1 for the
// identity provider and the service, the add-on's pages from pages.test, and a scratch settings
// folder. The configuration service reads them once per process, so every case shares them; a
// program that links SessionDeployment.cpp gets them before its first case.
#ifndef TESTS_PLUGIN_SESSION_SESSIONDEPLOYMENT_HPP
#define TESTS_PLUGIN_SESSION_SESSIONDEPLOYMENT_HPP

#include "ScratchFiles.hpp"

namespace sessiontest {

constexpr const char* kSettingsFile = "com.corvanta.connector.archicad.27.cnf";
constexpr const char* kWebHost = "pages.test";

// The settings folder of the process (host special folder 5).
const testsupport::ScratchFolder& SettingsFolder ();

}  // namespace sessiontest

#endif
