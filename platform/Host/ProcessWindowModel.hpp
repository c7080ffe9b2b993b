// The process window of the stand-in host: whether it is open and what it showed, line by line.
#ifndef HOST_PROCESSWINDOWMODEL_HPP
#define HOST_PROCESSWINDOWMODEL_HPP

#include <string>
#include <vector>

namespace Host {

struct ProcessWindowModel {
    bool processWindowOpen = false;
    std::vector<std::string> processWindowLog;
};

}  // namespace Host

#endif
