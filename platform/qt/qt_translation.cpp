/*
 * Loads Qt's Japanese texts and installs them, which needs an existing QCoreApplication.
 */
#include "platform/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallJapaneseQtTranslation() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  // installTranslator takes no ownership, so the application as parent keeps the translator alive
  // until it ends.
  auto* translator = new QTranslator(application);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
