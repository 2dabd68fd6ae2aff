#include <windows.h>

#include "platform/address_space.h"

namespace address_space {

size_t PageSize() {
  static const size_t page = [] {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
  }();
  return page;
}

void* Reserve(size_t size) { return ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS); }

bool Commit(void* at, size_t size) {
  return ::VirtualAlloc(at, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void Decommit(void* at, size_t size) { ::VirtualFree(at, size, MEM_DECOMMIT); }

// Address space is given back only whole: the tail stays reserved, without memory.
void Shrink(void* base, size_t size, size_t keep) {
  if (keep < size) ::VirtualFree(static_cast<char*>(base) + keep, size - keep, MEM_DECOMMIT);
}

// A reservation is given back only whole, from its base.
void Release(void* base, size_t) {
  if (base) ::VirtualFree(base, 0, MEM_RELEASE);
}

// Large pages on Windows need a privilege that ordinary users lack: the heap serves.
void* MapHugePages(size_t, size_t*) { return nullptr; }

// The process heap's thresholds are not settable: it keeps its own policy.
void KeepFreedHeapForReuse() {}

}  // namespace address_space
