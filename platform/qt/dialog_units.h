// Dialog units to pixels, from the base units of the dialog's font.
#pragma once

#include <QFont>
#include <QRect>
#include <string>

namespace dialog_units {

struct BaseUnits {
  int x = 0;  // average width of "A".."Z" "a".."z", rounded
  int y = 0;  // character height, as a Japanese system's dialog font has it
};

// The font a template names. "MS Shell Dlg" does not exist here: it becomes a font with
// Japanese glyphs at the same point size.
QFont TemplateFont(const std::string& fontName, int pointSize);

BaseUnits Measure(const QFont& font);

// Maps the rectangle's corners separately, so that controls that touch in dialog units
// touch in pixels too.
QRect ToPixels(const BaseUnits& base, int x, int y, int width, int height);

}  // namespace dialog_units
