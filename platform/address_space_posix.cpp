#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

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

namespace {

// The kernel's huge page size when it grants huge pages to memory that asks for them, else 0.
size_t HugePageSize() {
  static const size_t size = [] {
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    size_t bytes = 0;
    std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> bytes;
    const bool granted =
        mode.find("[always]") != std::string::npos || mode.find("[madvise]") != std::string::npos;
    return granted && bytes != 0 && (bytes & (bytes - 1)) == 0 ? bytes : size_t(0);
  }();
  return size;
}

}  // namespace

void* MapHugePages(size_t bytes, size_t* length) {
  const size_t hugePage = HugePageSize();
  if (hugePage == 0 || bytes < hugePage) return nullptr;
  *length = (bytes + PageSize() - 1) / PageSize() * PageSize();
  const size_t span = *length + hugePage;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
  if (aligned != start) ::munmap(raw, aligned - start);
  const uintptr_t end = aligned + *length;
  if (start + span != end) ::munmap(reinterpret_cast<void*>(end), start + span - end);
  // A partial huge page at the end stays in small pages, so it costs no more memory than asked.
  ::madvise(reinterpret_cast<void*>(aligned), bytes / hugePage * hugePage, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void KeepFreedHeapForReuse() {
#ifdef __GLIBC__
  // Blocks up to 4 MB (picture files, clips of some seconds) come from the heap, and up to
  // 64 MB free at a heap's top stays there; larger blocks are still mapped and unmapped alone.
  // Fixed values also stop glibc moving the thresholds by itself.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace address_space
