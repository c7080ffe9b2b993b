// Host memory handles: a handle is a pointer to a pointer to a block that the owner releases.
#ifndef GS_BM_HPP
#define GS_BM_HPP

#include "Definitions.hpp"

using GSHandle = char**;
using GSSize = GS::Int64;

GSHandle BMAllocateHandle (GSSize size, GS::Int32 flags = 0, GS::Int32 actSize = 0);
GSHandle BMReallocHandle (GSHandle handle, GSSize newSize, GS::Int32 flags = 0, GS::Int32 actSize = 0);
GSSize BMGetHandleSize (GSHandle handle);  // 0 for a null handle
inline GSSize BMhGetSize (GSHandle handle)
{
    return BMGetHandleSize (handle);
}
void BMKillHandle (GSHandle* handle);  // frees and sets *handle to null; a null handle is ignored

#endif
