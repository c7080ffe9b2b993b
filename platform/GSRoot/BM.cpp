/*
 * Implements host memory handles as a header that holds the size and a data pointer. The handle is
 * the address of that pointer, so callers reach the bytes through *handle, and each function finds
 * the header by stepping back from the handle to the start of Block. A count of live handles rises
 * on each allocation and falls on each kill.
 */
#include "BM.hpp"

#include "../StandIn/Host.hpp"

#include <atomic>
#include <cstdlib>
#include <cstddef>
#include <cstring>

namespace {
// Each block keeps its size in a header in front of the bytes the handle points to.
struct Block {
    GSSize size;
    char* data;
};
std::atomic<GS::Int64> liveHandles {0};
}  // namespace

GSHandle BMAllocateHandle (GSSize size, GS::Int32, GS::Int32)
{
    if (size < 0)
        return nullptr;
    auto* block = static_cast<Block*> (std::calloc (1, sizeof (Block)));
    if (block == nullptr)
        return nullptr;
    block->size = size;
    // A zero-size request still gets one zeroed byte, so the data pointer is never null; the
    // recorded size stays 0.
    block->data = static_cast<char*> (std::calloc (static_cast<std::size_t> (size > 0 ? size : 1), 1));
    if (block->data == nullptr) {
        std::free (block);
        return nullptr;
    }
    ++liveHandles;
    return &block->data;
}

GSHandle BMReallocHandle (GSHandle handle, GSSize newSize, GS::Int32, GS::Int32)
{
    if (handle == nullptr || newSize < 0)
        return nullptr;
    Block* block = reinterpret_cast<Block*> (reinterpret_cast<char*> (handle) - offsetof (Block, data));
    // The handle stays the same because only the data pointer inside the header moves; if realloc
    // fails, the old bytes and size are kept.
    char* grown = static_cast<char*> (std::realloc (block->data, static_cast<std::size_t> (newSize > 0 ? newSize : 1)));
    if (grown == nullptr)
        return nullptr;
    // Growth zeroes the new tail, as a fresh allocation is zeroed: growing from 4 to 10 bytes
    // clears bytes 4 to 9.
    if (newSize > block->size)
        std::memset (grown + block->size, 0, static_cast<std::size_t> (newSize - block->size));
    block->data = grown;
    block->size = newSize;
    return handle;
}

GSSize BMGetHandleSize (GSHandle handle)
{
    if (handle == nullptr)
        return 0;
    const Block* block =
        reinterpret_cast<const Block*> (reinterpret_cast<const char*> (handle) - offsetof (Block, data));
    return block->size;
}

void BMKillHandle (GSHandle* handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    Block* block = reinterpret_cast<Block*> (reinterpret_cast<char*> (*handle) - offsetof (Block, data));
    std::free (block->data);
    std::free (block);
    *handle = nullptr;
    --liveHandles;
}

namespace StandIn {
GS::Int64 LiveHandleCount ()
{
    return liveHandles.load ();
}
}  // namespace StandIn
