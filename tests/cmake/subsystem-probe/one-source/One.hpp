// The probe library's one function.
#ifndef SUBSYSTEMPROBE_ONE_HPP
#define SUBSYSTEMPROBE_ONE_HPP

int One ();

#endif
