#ifndef TESTS_SUPPORT_HELDFLOCK_HPP
#define TESTS_SUPPORT_HELDFLOCK_HPP

// A lock held back, or kept, on purpose at one chosen moment: linked into a test program (object
// library held_flock), it replaces the C library's flock () in that program. Armed in a process
// (a host the test forked), it holds the next flock () on a browser folder's owner file inside the
// process's TMPDIR once: before the lock is taken, on a file opened for writing (the folder's
// maker), or after it was taken, on a file opened for reading (a scan of abandoned folders). While
// held it has written one byte to the test ('M' for a maker, 'S' for a scan) and waits for a byte
// back, at most a minute. So a test puts another host's step between a folder's making and its
// lock without counting on anyone's pace.

namespace testsupport {

enum class FlockHold {
    BeforeMakersLock,  // 'M'
    AfterScansLock,    // 'S'
};

// From now on, holds the next such flock (): tells on the descriptor told, waits on release.
void HoldOwnerFileFlock (FlockHold hold, int told, int release);

}  // namespace testsupport

#endif
