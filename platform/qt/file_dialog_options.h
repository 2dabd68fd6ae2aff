// What the open-file dialog is given and what its answer becomes, apart from the dialog itself.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/modal.h"

namespace file_dialog {

// ("text", "*.jpg;*.png") pairs as Qt name filters "text (*.jpg *.png)". "*.*" means every
// file, as it does on Windows.
QStringList NameFilters(const std::vector<std::pair<std::string, std::string>>& filters);

// Where the dialog starts: the folder of a code page 932 "folder\name", and the name to
// preselect (empty when the name is a pattern such as "*.ogg").
struct StartPoint {
  QString folder;
  QString name;
};
StartPoint StartFrom(const std::string& initialName);

// The chosen files (absolute native paths, all in one folder) in code page 932. A name
// without a code page 932 form is left out and added to refused (as shown); nullopt when the
// folder has none (then the folder is refused) or no name is left.
std::optional<OpenFileChoice> ChoiceFromPaths(const QStringList& paths, QStringList& refused);

}  // namespace file_dialog
