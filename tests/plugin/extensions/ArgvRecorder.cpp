// argv_recorder [ARG...]: writes its parent's process id, then each ARG, each ended by a NUL byte,
// to the file that $ARGV_RECORDER_OUT names (made anew) and exits with 0, or 3 when it cannot.
// A first ARG "--exit=N" makes it exit with N, "--signal=N" end itself with signal N, afterwards.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main (int argc, char** argv)
{
    const char* out = std::getenv ("ARGV_RECORDER_OUT");
    if (out == nullptr)
        return 2;
    std::string record = std::to_string (static_cast<long> (getppid ()));
    record.push_back ('\0');
    for (int i = 1; i < argc; ++i) {
        record.append (argv[i]);
        record.push_back ('\0');
    }
    // Written under another name and renamed, so that a reader sees all of it or nothing.
    const std::string partial = std::string (out) + ".partial";
    const int fd = open (partial.c_str (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write (fd, record.data (), record.size ()) != static_cast<ssize_t> (record.size ()) ||
        close (fd) != 0 || rename (partial.c_str (), out) != 0)
        return 3;
    if (argc > 1 && std::strncmp (argv[1], "--exit=", 7) == 0)
        return std::atoi (argv[1] + 7);
    if (argc > 1 && std::strncmp (argv[1], "--signal=", 9) == 0)
        raise (std::atoi (argv[1] + 9));
    return 0;
}
