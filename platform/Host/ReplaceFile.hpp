// Replacing a file's content as one step: the new text goes to a file of the writer's own beside
// it, which then takes the file's name.
#ifndef HOST_REPLACEFILE_HPP
#define HOST_REPLACEFILE_HPP

#include <string>

namespace Host {

// Writes text to a new file that it makes itself, exclusively, in path's folder (never opening an
// entry that is already there: a link, a FIFO or another program's file) and moves it over path.
// The file gets the mode of any new file (0666 less the process's umask), as a file written in
// place at a new path would. False when the file cannot be made, written or moved (path is a
// folder, say); then path is as it was and no file of the writer's own is left.
bool ReplaceFile (const std::string& path, const std::string& text);

}  // namespace Host

#endif
