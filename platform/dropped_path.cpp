/*
 * Keeps an exact code page 932 path where the native one survives the round trip, else a lossy one
 * that is marked unusable.
 */
#include "platform/dropped_path.h"

#include <utility>

#include "platform/control_text.h"
#include "platform/cp932.h"
#include "platform/cp932_convert.h"

DroppedFile DroppedFileOf(std::string_view absolute, std::string shown) {
  DroppedFile file;
  file.shown = std::move(shown);
  if (auto converted = cp932::FromNativePath(absolute)) {
    file.path = *converted;
  } else {
    file.usable = false;
    file.path = control_text::Cp932Dropping(cp932::system::NativeSlashes(absolute));
  }
  return file;
}
