#include "platform/qt/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace dialog_units {
namespace {

// du * base / divisor, rounded half up (dialog units are never negative here).
int Scale(int du, int base, int divisor) { return (du * base * 2 + divisor) / (2 * divisor); }

}  // namespace

QFont TemplateFont(const std::string& fontName, int pointSize) {
  QFont font;
  if (fontName == "MS Shell Dlg" || fontName == "MS Shell Dlg 2") {
    font.setFamilies(QStringList{QStringLiteral("Noto Sans CJK JP")});
  } else {
    font.setFamilies(
        QStringList{QString::fromStdString(fontName), QStringLiteral("Noto Sans CJK JP")});
  }
  font.setPointSize(pointSize);
  return font;
}

BaseUnits Measure(const QFont& font) {
  QFontMetrics metrics(font);
  int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The character height of a Japanese system's dialog font is about its em in whole pixels
  // plus one; the CJK font here reports one and a half ems for its tall ascenders and
  // descenders, which would make every dialog a third taller than it is there. The text is
  // centred in its control, where the ink of one line still fits.
  int em = QFontInfo(font).pixelSize();
  return BaseUnits{(width / 26 + 1) / 2, em + 1};
}

QRect ToPixels(const BaseUnits& base, int x, int y, int width, int height) {
  int left = Scale(x, base.x, 4);
  int top = Scale(y, base.y, 8);
  int right = Scale(x + width, base.x, 4);
  int bottom = Scale(y + height, base.y, 8);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace dialog_units
