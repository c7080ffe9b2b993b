// descriptor_lister [ARG...]: a program for the tests of what a started program inherits. Writes,
// to the file <$DESCRIPTOR_LISTER_OUT>/<its process id> (made whole under another name and
// renamed), the lines
//   pid <its process id>
//   arg <ARG>                              one for each argument
//   fd <n> <device> <inode> <target>       one for each of its descriptors above 2
//   parentfd <n> <device> <inode> <target> the same for its parent's, when $DESCRIPTOR_LISTER_PARENT is set
// and exits with 0 (3 when it cannot write). With $DESCRIPTOR_LISTER_HOLD set it then keeps running,
// holding what it inherited, until a signal or its parent's end ends it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The descriptors above 2 in folder (a /proc/<pid>/fd), leaving out the one that reads the folder.
std::string Descriptors (const std::string& folder, const char* key)
{
    std::string lines;
    DIR* entries = opendir (folder.c_str ());
    if (entries == nullptr)
        return lines;
    const int own = dirfd (entries);
    while (const dirent* entry = readdir (entries)) {
        const char* name = entry->d_name;
        if (name[0] < '0' || name[0] > '9')
            continue;
        const int fd = std::atoi (name);
        if (fd <= 2 || fd == own)
            continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        char target[4096];
        const ssize_t length = readlink (path.c_str (), target, sizeof target - 1);
        if (stat (path.c_str (), &info) != 0 || length < 0)
            continue;  // closed meanwhile
        target[length] = '\0';
        lines += std::string (key) + " " + name + " " + std::to_string (info.st_dev) + " " +
                 std::to_string (info.st_ino) + " " + target + "\n";
    }
    closedir (entries);
    return lines;
}

}  // namespace

int main (int argc, char** argv)
{
    const char* out = std::getenv ("DESCRIPTOR_LISTER_OUT");
    if (out == nullptr)
        return 2;
    std::string listing = "pid " + std::to_string (getpid ()) + "\n";
    for (int i = 1; i < argc; ++i)
        listing += std::string ("arg ") + argv[i] + "\n";
    listing += Descriptors ("/proc/self/fd", "fd");
    if (std::getenv ("DESCRIPTOR_LISTER_PARENT") != nullptr)
        listing += Descriptors ("/proc/" + std::to_string (getppid ()) + "/fd", "parentfd");

    const std::string file = std::string (out) + "/" + std::to_string (getpid ());
    const std::string partial = file + ".partial";
    const int fd = open (partial.c_str (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write (fd, listing.data (), listing.size ()) != static_cast<ssize_t> (listing.size ()) ||
        close (fd) != 0 || rename (partial.c_str (), file.c_str ()) != 0)
        return 3;
    if (std::getenv ("DESCRIPTOR_LISTER_HOLD") != nullptr) {
        // Not past the test that started it, whose output it would keep open.
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        for (;;)
            pause ();
    }
    return 0;
}
