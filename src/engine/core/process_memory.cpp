#include "engine/core/process_memory.hpp"

#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

long ReadResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

ProcessMemory ReadProcessMemory() {
  ProcessMemory memory;
  memory.residentKilobytes = ReadResidentKilobytes();
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  // uordblks: in use from the arenas; hblkhd: large blocks mapped on their own (always in use).
  memory.heapInUseBytes = static_cast<long long>(info.uordblks + info.hblkhd);
  memory.heapFreeBytes = static_cast<long long>(info.fordblks);
#endif
  return memory;
}

void KeepLargeBuffersMapped() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}

void ReturnFreeMemoryToSystem() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
