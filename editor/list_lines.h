// The exact texts of the picture, sound and step lines (code page 932).
#pragma once

#include <cstdint>
#include <string>

struct AnimationStep;

// "[%02d-基本画像]%s - %d byte" for slot 0, "[%02d]%s - %d byte" for the others, or the
// "--設定なし--" form when fileName is empty. Lines are composed whole, however long the name.
std::string PictureLine(int slot, const std::string& fileName, uint32_t fileSize);
// "[%02d%s]%s - %d byte" with the slot's group tag, or the "--設定なし--" form.
std::string SoundLine(int slot, const std::string& fileName, uint32_t fileSize);
// The group tag of a sound slot: "-攻撃" for 10-14 ... "-起き上がり" for 40-44, else empty.
std::string SoundGroupTag(int slot);
// "[%02d]Wait=%d [pic=%d]" and, for a sound of 0 or more, " - [Sound=%d]".
std::string StepLine(int index, const AnimationStep& step);
// The display-time box's text read as a signed whole number; 0 when it is not one.
int32_t ParseDisplayTime(const std::string& text);
