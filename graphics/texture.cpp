#include "graphics/texture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace {

// The kernel's huge page size when it grants huge pages to memory that asks for them, else 0.
std::size_t HugePageSize() {
  static const std::size_t size = [] {
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    std::size_t bytes = 0;
    std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> bytes;
    const bool granted =
        mode.find("[always]") != std::string::npos || mode.find("[madvise]") != std::string::npos;
    return granted && bytes != 0 && (bytes & (bytes - 1)) == 0 ? bytes : std::size_t(0);
  }();
  return size;
}

// Maps bytes of fresh zero memory starting on a huge page boundary, its whole huge pages marked
// for huge pages; *length gets the mapped length. Nullptr if the mapping fails.
uint32_t* MapHugeAligned(std::size_t bytes, std::size_t hugePage, std::size_t* length) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  *length = (bytes + page - 1) / page * page;
  const std::size_t span = *length + hugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
  if (aligned != start) munmap(raw, aligned - start);
  const std::uintptr_t end = aligned + *length;
  if (start + span != end) munmap(reinterpret_cast<void*>(end), start + span - end);
  // A partial huge page at the end stays in small pages, so it costs no more memory than asked.
  madvise(reinterpret_cast<void*>(aligned), bytes / hugePage * hugePage, MADV_HUGEPAGE);
  return reinterpret_cast<uint32_t*>(aligned);
}

}  // namespace

TexelBlock::TexelBlock(std::size_t count) : count_(count) {
  count = std::max<std::size_t>(count, 1);
  if (count > std::numeric_limits<std::size_t>::max() / 4) throw std::bad_alloc();
  // Picture textures are mostly 2 MB or more, and zero-filling them cost one page fault per
  // 4 KB. Fresh mapped memory is already transparent black, and in huge pages takes one fault
  // per 2 MB.
  const std::size_t hugePage = HugePageSize();
  if (hugePage != 0 && count * 4 >= hugePage)
    texels_ = MapHugeAligned(count * 4, hugePage, &mappedBytes_);
  if (!texels_) {
    mappedBytes_ = 0;
    texels_ = static_cast<uint32_t*>(std::calloc(count, 4));
  }
  if (!texels_) throw std::bad_alloc();
}

TexelBlock::~TexelBlock() {
  if (mappedBytes_ != 0)
    munmap(texels_, mappedBytes_);
  else
    std::free(texels_);
}

TexelBlock::TexelBlock(TexelBlock&& other) noexcept
    : texels_(std::exchange(other.texels_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

TexelBlock& TexelBlock::operator=(TexelBlock&& other) noexcept {
  TexelBlock old(std::move(*this));
  texels_ = std::exchange(other.texels_, nullptr);
  count_ = std::exchange(other.count_, 0);
  mappedBytes_ = std::exchange(other.mappedBytes_, 0);
  return *this;
}

Texture::Texture(uint32_t width, uint32_t height, TextureFormat format, TexturePool pool,
                 uint32_t usage)
    : width_(width),
      height_(height),
      format_(format),
      pool_(pool),
      usage_(usage),
      texels_(std::size_t(width) * height) {}

Texture::~Texture() = default;

bool Texture::AdoptTexels(TexelBlock&& block) {
  if (!block.Bits() || block.Count() != std::size_t(width_) * height_) return false;
  texels_ = std::move(block);
  return true;
}
