#include "one-source/One.hpp"

int One ()
{
    return 1;
}
