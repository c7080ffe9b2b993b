// Everything of the host's root module.
#ifndef GS_GSROOT_HPP
#define GS_GSROOT_HPP

#include "Array.hpp"
#include "BM.hpp"
#include "Definitions.hpp"
#include "GSDebug.hpp"
#include "GSException.hpp"
#include "GSTime.hpp"
#include "Guid.hpp"
#include "HashTable.hpp"
#include "Optional.hpp"
#include "Pair.hpp"
#include "StringConversion.hpp"
#include "UniString.hpp"

#endif
