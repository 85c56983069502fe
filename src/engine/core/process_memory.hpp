// The process's memory as the system and the allocator see it, for the log and for tests, and a way to hand memory
// the allocator keeps after frees back to the system.
#pragma once

#include <cstddef>

namespace engine {

struct ProcessMemory {
  long residentKilobytes = -1;    // VmRSS; -1 where it cannot be read
  long long heapInUseBytes = -1;  // bytes the allocator has handed out and not had back; -1 where unknown
  long long heapFreeBytes = -1;   // bytes the allocator holds free (in its arenas, not yet given back); -1 unknown
};

ProcessMemory ReadProcessMemory();

// Gives free pages the allocator keeps back to the system (glibc's malloc_trim; nothing elsewhere). Worth it after
// a scene change, when the last scene's pictures and buffers were freed at once.
void ReturnFreeMemoryToSystem();

// Pictures are large buffers made and freed scene after scene. glibc gives a buffer above its mmap threshold a
// mapping of its own, returned whole when freed, but raises that threshold (up to 32 MB) each time such a buffer is
// freed: from then on pictures come from the heap, and the holes they leave grow it match after match. A fixed
// threshold (512 KB) keeps every large picture in its own mapping. Once, at start, before the pictures load.
void KeepLargeBuffersMapped();

}  // namespace engine
