// Shared ownership of device objects: every holder took one reference and drops it with
// Release; the object goes away with the last one.
#pragma once

#include <cstdint>

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  uint32_t AddRef() { return ++references_; }
  // The references left; 0 means the object is gone.
  uint32_t Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  uint32_t references_ = 1;  // the creator's
};

// Drops the reference held in *field and nulls the field; a null field is left alone.
template <typename T>
void ReleaseAndClear(T*& field) {
  if (field) {
    field->Release();
    field = nullptr;
  }
}
