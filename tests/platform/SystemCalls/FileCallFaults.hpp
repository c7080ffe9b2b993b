// The test program's own fsync, close and getrandom, which stand before the C library's for every
// caller in the program (the stand-in's library too): while a folder is watched, each call on a file
// of that folder whose name is a hidden ".<name>.<digits>.new" is noted, and the next such call may
// be made to fail; the next draws of random bits may be answered from a script. Only this program
// links them, so no other test's calls pass through them.
#ifndef TESTS_PLATFORM_SYSTEMCALLS_FILECALLFAULTS_HPP
#define TESTS_PLATFORM_SYSTEMCALLS_FILECALLFAULTS_HPP

#include <string>
#include <vector>

namespace filecallfaults {

// Watches the folder (an absolute path without a trailing slash); forgets the notes and failures
// of the folder watched before.
void Watch (const std::string& folder);
// Nothing watched: every call goes to the C library untouched.
void StopWatching ();

// The next fsync of a watched file fails with the error, the file left as it is.
void FailNextFsync (int error);
// The next close of a watched file closes it, then answers that it failed with the error.
void FailNextClose (int error);

// One answer of getrandom: up to the bytes asked for of bytes, or, when error is not 0, a failure
// with that error.
struct RandomAnswer {
    std::string bytes;
    int error = 0;
};
// The next getrandom calls get these answers, one each, in order; later calls the system's.
// Watch and StopWatching forget what is left of them.
void AnswerRandom (const std::vector<RandomAnswer>& answers);

// The calls on watched files, in order: "fsync <name>" or "close <name>", the name without its
// folder.
std::vector<std::string> Calls ();

}  // namespace filecallfaults

#endif
