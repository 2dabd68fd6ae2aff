// pilot-tool: the pilot data of the editor from the command line, without a display or a
// sound card. Opening, saving, checking and drawing run the editor's own code; the commands
// and their options are in tools/usage.cpp and the manual page tools/pilot-tool.1.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "files/current_folder.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "platform/cp932.h"
#include "platform/headless_modal_host.h"
#include "resources/texts.h"
#include "tools/commands.h"
#include "tools/pilot_dump.h"
#include "tools/usage.h"

namespace {

constexpr int kUsageOrOpenError = 2;

int Usage(const std::string& command) { return usage::Wrong(command, ""); }

std::optional<std::string> Cp932Argument(const char* argument) {
  auto path = cp932::FromNativePath(argument);
  if (!path) std::fprintf(stderr, "pilot-tool: %s: not representable in code page 932\n", argument);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") return usage::Help("");
  if (command == "--version") {
    std::printf("%s\n", usage::Version());
    return 0;
  }
  if (command == "check") return RunCheck(argc, argv);
  if (command == "render") return RunRender(argc, argv);
  if (command != "dump" && command != "save") return usage::Wrong("", "unknown command " + command);
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") return usage::Help(command);
    if (argument.size() > 1 && argument[0] == '-')
      return usage::Wrong(command, "unknown option " + argument);
  }
  if (!((command == "dump" && argc == 3) || (command == "save" && argc == 4)))
    return Usage(command);
  auto script = Cp932Argument(argv[2]);
  std::optional<std::string> parent;
  if (command == "save") {
    // Opening makes the script's folder current; PARENT is meant from where the tool started.
    auto named = Cp932Argument(argv[3]);
    if (!named) return kUsageOrOpenError;
    if (!(parent = AbsolutePath(*named))) {
      std::fprintf(stderr, "pilot-tool: %s: the current folder cannot be named\n", argv[3]);
      return kUsageOrOpenError;
    }
  }
  if (!script) return kUsageOrOpenError;

  // Pictures decode through Qt's image plugins, which need no display nor GUI application.
  QCoreApplication application(argc, argv);
  HeadlessModalHost host;
  ScopedModalHost hostGuard(&host);

  // No rendering device: slots keep their files' bytes, which is all dump and save need.
  PilotEditor& editor = PilotEditor::Instance();
  editor.CreatePictureSlots(PilotEditor::kSlotCount);
  editor.CreateSoundSlots(PilotEditor::kSlotCount);
  // Dump reports what each file decodes to, decoded on the workers while the script is read.
  SlotFile::factsWithoutDevices = command == "dump";

  OpenResult opened = OpenPilot(*script);
  if (!opened.scriptRead) {
    std::fprintf(stderr, "pilot-tool: cannot open the script %s: %s\n", argv[2],
                 opened.scriptFailure.c_str());
    return kUsageOrOpenError;
  }

  int status = 0;
  if (command == "dump") {
    std::printf("%s\n", DumpPilotJson(host).c_str());
  } else {
    std::optional<SaveMessage> problem;
    SaveResult saved = SavePilot(*parent);
    problem = SaveResultMessage(saved);
    if (problem) {
      // Another save that held the folder all the time is no fault of the pilot: said where
      // failures of the system go.
      std::FILE* stream = saved.refusal == SaveResult::Refusal::Busy ? stderr : stdout;
      std::fprintf(stream, "%s\n", cp932::ToUtf8Lenient(problem->text).c_str());
      status = 1;
    }
    // Why, where the system said: after the fixed message, on the error stream.
    for (size_t i = 0; i < saved.unwritten.size() && i < saved.reasons.size(); ++i) {
      std::fflush(stdout);
      std::fprintf(stderr, "pilot-tool: %s: %s\n", cp932::ToUtf8Lenient(saved.unwritten[i]).c_str(),
                   saved.reasons[i].c_str());
    }
  }
  return status;
}
