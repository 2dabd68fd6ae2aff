// Files dropped on the editor window, and pilots named by a path (the command line, drops):
// the same fills and the same open sequence as the file commands, after a check of what kind
// of file came.
#include <filesystem>

#include "app/files/path_lookup.h"
#include "pilot/file_name.h"
#include "pilot/folder_ops.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/modal.h"
#include "resources/control_ids.h"
#include "resources/texts.h"

namespace {

namespace fs = std::filesystem;

// Folder and name of a code page 932 path with '/' between folders ('/' is never a trail byte).
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

bool HasExtension(const std::string& name, std::initializer_list<const char*> extensions) {
  std::string lower = FoldAsciiCase(name);
  for (const char* extension : extensions) {
    std::string suffix = std::string(".") + extension;
    if (lower.size() > suffix.size() && lower.ends_with(suffix)) return true;
  }
  return false;
}

// The native path of the script a path names: a *.spt file, or "pilot.spt" inside a folder,
// looked up ignoring letter case as every reader of a pilot folder does.
std::optional<fs::path> ScriptOf(const fs::path& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    auto folder = cp932::FromNativePath(path.string());
    auto script = folder ? cp932::ToNativePath(FindPathIgnoringCase(JoinPath(*folder, "pilot.spt")))
                         : std::nullopt;
    if (script && fs::is_regular_file(*script, error)) return fs::path(*script);
    return std::nullopt;
  }
  auto name = cp932::FromNativePath(path.filename().string());
  if (name && fs::is_regular_file(path, error) && HasExtension(*name, {"spt"})) return path;
  return std::nullopt;
}

std::string Lines(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n" + name;
  return text;
}

}  // namespace

bool PilotEditor::OpenPilotPath(const DroppedFile& named) {
  auto native = named.usable ? cp932::ToNativePath(named.path) : std::nullopt;
  std::optional<fs::path> script;
  if (native && !native->empty()) {
    std::error_code error;
    fs::path absolute = fs::absolute(*native, error);
    if (!error) script = ScriptOf(absolute.lexically_normal());
  }
  auto folder = script ? cp932::FromNativePath(script->parent_path().string()) : std::nullopt;
  auto name = script ? cp932::FromNativePath(script->filename().string()) : std::nullopt;
  if (!folder || !name) {
    ShowMessage(&dialog->Self(), texts::T().notPilot + "\n" + named.path, texts::T().error,
                MbButtons::Ok, MbIcon::Error);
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
      for (const DroppedFile& file : drop.files) names.push_back(file.path);
      ShowMessage(&dialog->Self(), t.notPilot + Lines(names), t.error, MbButtons::Ok,
                  MbIcon::Error);
    }
    return;
  }
  if (drop.line < 0) return;  // no slot under the drop point to start at

  std::vector<ChosenFile> files;
  std::vector<std::string> refused;
  for (const DroppedFile& file : drop.files) {
    auto [folder, name] = SplitPath(file.path);
    bool rightKind =
        onPictures ? HasExtension(name, {"jpg", "jpeg", "png"}) : HasExtension(name, {"ogg"});
    if (rightKind) {
      files.push_back({folder, name, file.usable});
    } else {
      refused.push_back(name);
    }
  }
  if (!refused.empty()) {
    ShowMessage(&dialog->Self(), (onPictures ? t.notPictureFile : t.notSoundFile) + Lines(refused),
                t.error, MbButtons::Ok, MbIcon::Error);
  }
  if (files.empty()) return;
  if (onPictures) {
    FillSlots(SlotKind::Picture, drop.line, files);
    RefreshPictureList();
  } else {
    FillSlots(SlotKind::Sound, drop.line, files);
    RefreshSoundList();
  }
}
