// Address space reserved for a block whose final size is not known yet: pages are made usable
// (and counted as the process's memory) only as they are needed, and given back early.
// address_space_posix.cpp: mmap and mprotect; address_space_win32.cpp: VirtualAlloc.
#pragma once

#include <cstddef>

namespace address_space {

// The unit of everything below.
size_t PageSize();
// size bytes (whole pages) of address space, none of it usable; null when there is no room.
void* Reserve(size_t size);
// Makes [at, at + size) of a reservation readable and writable (zeroed pages).
bool Commit(void* at, size_t size);
// Gives the memory of [at, at + size) back to the system; the range stays reserved and must
// not be used again.
void Decommit(void* at, size_t size);
// Gives back every page of a reservation of size bytes past its first keep bytes (whole
// pages); from then on the reservation counts as keep bytes long.
void Shrink(void* base, size_t size, size_t keep);
// Gives back the whole reservation of size bytes (as made, or as shrunk).
void Release(void* base, size_t size);

// Fresh zeroed memory for a large block, starting on a huge page boundary, its whole huge
// pages backed by huge pages (one fault per huge page instead of one per page); *length gets
// the length to give to Release. Null where the system grants no huge pages to memory that
// asks for them, or when bytes are less than one huge page: the caller allocates otherwise.
void* MapHugePages(size_t bytes, size_t* length);

// The heap keeps blocks of a slot's size (up to a few megabytes) and what a closed pilot gave
// back, for the next open, instead of mapping them fresh and returning them to the system each
// time: a fresh page costs a fault and a clearing, which an open of 100 slots pays thousands
// of times. Called once at the editor's start. Nothing where the heap's
// policy cannot be set (Windows).
void KeepFreedHeapForReuse();

}  // namespace address_space
