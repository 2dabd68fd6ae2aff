// Files dropped on the editor window, and pilots named by a path (the command line, drops):
// the same fills and the same open sequence as the file commands, after a check of what kind
// of file came.

#include "files/current_folder.h"
#include "files/file_name.h"
#include "files/folder_ops.h"
#include "files/path.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "platform/cp932.h"
#include "platform/modal.h"
#include "resources/control_ids.h"
#include "resources/texts.h"

namespace {

// Folder and name of a code page 932 path with '/' between folders ('/' is never a trail byte).
bool HasExtension(const std::string& name, std::initializer_list<const char*> extensions) {
  std::string lower = FoldNameCase(name);
  for (const char* extension : extensions) {
    std::string suffix = std::string(".") + extension;
    if (lower.size() > suffix.size() && lower.ends_with(suffix)) return true;
  }
  return false;
}

// The script a path names: a *.spt file, or "pilot.spt" inside a folder, looked up ignoring
// letter case as every reader of a pilot folder does.
std::optional<std::string> ScriptOf(const std::string& path) {
  const EntryKind kind = KindAtPath(path);
  if (kind == EntryKind::Folder) {
    std::string script = ScriptInFolder(path);
    if (KindAtPath(script) == EntryKind::File) return script;
    return std::nullopt;
  }
  if (kind == EntryKind::File && HasExtension(FileNameFromPath(path), {"spt"})) return path;
  return std::nullopt;
}

std::string Lines(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n" + name;
  return text;
}

// A file no code page 932 path names, refused as the file dialogs refuse one: named as the
// system shows it, by its own name when that has no code page 932 form, else by its folder.
void RefuseUnusable(Window* owner, const DroppedFile& file) {
  const NativeSplit split = SplitNativePath(file.shown);
  const bool nameFits = !split.name.empty() && cp932::FromNativePath(split.name).has_value();
  ShowMessageNaming(owner, texts::T().badFileName, nameFits ? split.folder : split.name,
                    texts::T().error);
}

}  // namespace

bool PilotEditor::OpenPilotPath(const DroppedFile& named) {
  if (!named.usable) {
    RefuseUnusable(&dialog->Self(), named);
    return false;
  }
  auto absolute = !named.path.empty() ? AbsolutePath(named.path) : std::nullopt;
  auto script = absolute ? ScriptOf(*absolute) : std::nullopt;
  std::optional<std::string> folder, name;
  if (script) {
    folder = FolderFromPath(*script);
    name = FileNameFromPath(*script);
  }
  if (!folder || !name) {
    const bool missing = absolute && KindAtPath(*absolute) == EntryKind::Missing;
    ShowMessage(&dialog->Self(),
                (missing ? texts::T().pathMissing : texts::T().notPilot) + "\n" + named.path,
                texts::T().error, MbButtons::Ok, MbIcon::None);
    return false;
  }
  if (!MayDiscardChanges(texts::T().discardToOpen)) return true;
  OpenChosenPilot(*folder, *name);
  return true;
}

void PilotEditor::DropFiles(const DroppedFiles& drop) {
  const texts::Texts& t = texts::T();
  const bool onPictures = drop.controlId == ids::kPictureList;
  const bool onSounds = drop.controlId == ids::kSoundList;
  if (!onPictures && !onSounds) {
    if (drop.files.size() == 1) {
      OpenPilotPath(drop.files.front());
    } else {
      std::vector<std::string> names;
      for (const DroppedFile& file : drop.files) {
        if (file.usable) {
          names.push_back(file.path);
        } else {
          RefuseUnusable(&dialog->Self(), file);
        }
      }
      if (!names.empty())
        ShowMessage(&dialog->Self(), t.notPilot + Lines(names), t.error, MbButtons::Ok,
                    MbIcon::None);
    }
    return;
  }
  if (drop.line < 0) return;  // no slot under the drop point to start at

  // As in the add dialog, names without a code page 932 form are refused first, each alone,
  // and take no slot; the kind of a name is only read from one the editor can hold.
  std::vector<ChosenFile> files;
  std::vector<std::string> refused;
  for (const DroppedFile& file : drop.files) {
    if (!file.usable) {
      RefuseUnusable(&dialog->Self(), file);
      continue;
    }
    auto [folder, name] = SplitNativePath(file.path);
    bool rightKind =
        onPictures ? HasExtension(name, {"jpg", "jpeg", "png"}) : HasExtension(name, {"ogg"});
    if (rightKind) {
      files.push_back({folder, name});
    } else {
      refused.push_back(name);
    }
  }
  if (!refused.empty()) {
    ShowMessage(&dialog->Self(), (onPictures ? t.notPictureFile : t.notSoundFile) + Lines(refused),
                t.error, MbButtons::Ok, MbIcon::None);
  }
  if (files.empty()) return;
  const SlotKind kind = onPictures ? SlotKind::Picture : SlotKind::Sound;
  FillSlots(kind, drop.line, files);
  ShowFilledSlots(kind, drop.line);
}
