/*
 * Composes the list lines from slot and step values, and reads the display time back from its box.
 * The functions keep no state; picture and sound lines share one form and differ only in the tag
 * inside the bracket.
 */
#include "editor/list_lines.h"

#include <cstdio>
#include <limits>

#include "pilot/pilot_data.h"
#include "resources/texts.h"

namespace {

std::string Number(int value) { return std::to_string(value); }

// Two digits at least, as slot numbers show.
std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string SlotLine(const std::string& bracket, const std::string& fileName, uint32_t fileSize) {
  // A size of 3000000000 shows as -1294967296.
  if (fileName.empty()) return bracket + texts::T().notSet;
  // The size shows as a signed 32-bit number, as it always has.
  return bracket + fileName + " - " + Number(static_cast<int32_t>(fileSize)) + " byte";
}

}  // namespace

std::string SoundGroupTag(int slot) {
  // Five slots share a tag: 10 to 14 give index 0, and 44 gives (44 - 10) / 5 = 6.
  if (slot < 10 || slot > 44) return {};
  return "-" + texts::T().soundGroups[(slot - 10) / 5];
}

std::string PictureLine(int slot, const std::string& fileName, uint32_t fileSize) {
  std::string tag = slot == 0 ? "-" + texts::T().basePicture : std::string();
  return SlotLine("[" + TwoDigits(slot) + tag + "]", fileName, fileSize);
}

std::string SoundLine(int slot, const std::string& fileName, uint32_t fileSize) {
  return SlotLine("[" + TwoDigits(slot) + SoundGroupTag(slot) + "]", fileName, fileSize);
}

std::string StepLine(int index, const AnimationStep& step) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "[%02d]Wait=%d [pic=%d]", index, static_cast<int>(step.wait),
                static_cast<int>(step.pic));
  std::string line = buffer;
  if (step.sound >= 0) line += " - [Sound=" + Number(step.sound) + "]";
  return line;
}

int32_t ParseDisplayTime(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Empty text, blanks alone or a lone sign end here.
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      // A blank ends the digits, and only blanks may follow: "12 " gives 12, but "1 2" gives 0.
      if (text[i] == ' ' || text[i] == '\t') break;
      return 0;
    }
    value = value * 10 + (text[i] - '0');
    // Lets 2147483648 through, since with a minus it is the lowest int32_t. Testing at each digit
    // also keeps value from overflowing.
    if (value > std::numeric_limits<int32_t>::max() + int64_t{1}) return 0;
  }
  for (; i < text.size(); ++i)
    if (text[i] != ' ' && text[i] != '\t') return 0;
  value = negative ? -value : value;
  // Without a minus, 2147483648 is one too many and gives 0.
  if (value > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(value);
}
