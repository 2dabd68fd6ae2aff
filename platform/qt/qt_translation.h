// Qt's own Japanese translation, so that the standard dialogs (open file, folder picker,
// message-box buttons) read as on a Japanese system.
#pragma once

// Loads qtbase_ja from Qt's translations folder into the running application; false when it
// is not installed (the dialogs then stay in English).
bool InstallJapaneseQtTranslation();
