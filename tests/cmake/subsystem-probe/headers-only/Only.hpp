// A header beside no source.
#ifndef SUBSYSTEMPROBE_ONLY_HPP
#define SUBSYSTEMPROBE_ONLY_HPP

int Only ();

#endif
