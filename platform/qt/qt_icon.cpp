/*
 * Looks up an XPM image by name and wraps it in a QIcon.
 */
#include "platform/qt/qt_icon.h"

#include <QPixmap>

#include "resources/dialog_templates.h"

QIcon IconResource(const std::string& name) {
  const resources::IconTemplate* icon = resources::FindIconTemplate(name);
  if (!icon) return QIcon();
  return QIcon(QPixmap(icon->xpm));
}
