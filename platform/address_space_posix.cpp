#include <sys/mman.h>
#include <unistd.h>

#include "platform/address_space.h"

namespace address_space {

size_t PageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

void* Reserve(size_t size) {
  void* base = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

bool Commit(void* at, size_t size) {
  if (::mprotect(at, size, PROT_READ | PROT_WRITE) != 0) return false;
#ifdef MADV_POPULATE_WRITE
  // The caller fills these pages next; faulting them in one go instead of one trap per page
  // is a good part of the decoding time of a long clip. Advisory: older systems fault.
  ::madvise(at, size, MADV_POPULATE_WRITE);
#endif
  return true;
}

// The pages stay mapped (their contents go) until the reservation itself goes.
void Decommit(void* at, size_t size) { ::madvise(at, size, MADV_DONTNEED); }

void Shrink(void* base, size_t size, size_t keep) {
  if (keep < size) ::munmap(static_cast<char*>(base) + keep, size - keep);
}

void Release(void* base, size_t size) {
  if (base) ::munmap(base, size);
}

}  // namespace address_space
