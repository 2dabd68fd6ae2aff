// One step of an animation and the growable sequence that holds an animation's steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

struct AnimationStep {
  int16_t wait = 0;   // display time in preview frames
  int8_t pic = 0;     // picture slot
  int8_t sound = -1;  // sound slot, -1 for none
};

// The frames a step is shown for: a step of display time 0 or less passes in the frame it
// begins, without being drawn. The one rule for the preview, the video render and check.
inline int FramesShown(const AnimationStep& step) { return step.wait > 0 ? step.wait : 0; }

// Whether a step holds this display time as it is: its 16 bits keep -32768 to 32767, and
// anything else would be stored wrapped (the reader, the editor's box and check ask this).
constexpr int32_t kMinWait = std::numeric_limits<int16_t>::min();
constexpr int32_t kMaxWait = std::numeric_limits<int16_t>::max();
inline bool StepHoldsWait(int32_t wait) { return wait >= kMinWait && wait <= kMaxWait; }

static_assert(sizeof(AnimationStep) == 4, "a step is stored as 4 bytes");

inline bool operator==(const AnimationStep& a, const AnimationStep& b) {
  return a.wait == b.wait && a.pic == b.pic && a.sound == b.sound;
}

// Steps stored contiguously; positions out of range change nothing.
class StepSequence {
 public:
  void Append(const AnimationStep& step) { steps_.push_back(step); }
  // Inserts before position (position == size appends); false when position is past the end.
  bool Insert(size_t position, const AnimationStep& step) {
    if (position > steps_.size()) return false;
    // push_back and rotate rather than vector::insert, which GCC 12 warns about wrongly.
    steps_.push_back(step);
    std::rotate(steps_.begin() + static_cast<std::ptrdiff_t>(position), steps_.end() - 1,
                steps_.end());
    return true;
  }
  // Removes the step at position, moving the following ones down by one.
  bool Erase(size_t position) {
    if (position >= steps_.size()) return false;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
  }
  void Clear() { steps_.clear(); }

  size_t size() const { return steps_.size(); }
  bool empty() const { return steps_.empty(); }
  AnimationStep& operator[](size_t i) { return steps_[i]; }
  const AnimationStep& operator[](size_t i) const { return steps_[i]; }
  auto begin() { return steps_.begin(); }
  auto end() { return steps_.end(); }
  auto begin() const { return steps_.begin(); }
  auto end() const { return steps_.end(); }

 private:
  std::vector<AnimationStep> steps_;
};
