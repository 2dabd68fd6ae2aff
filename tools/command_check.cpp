// pilot-tool check: opens each pilot as the editor does and prints every problem found, in the
// form compilers use, as JSON or as a SARIF log.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_set.h"
#include "files/path.h"
#include "pilot/pilot_folder.h"
#include "platform/cp932.h"
#include "tools/arguments.h"
#include "tools/check_report.h"
#include "tools/commands.h"
#include "tools/pilot_check.h"
#include "tools/tool_session.h"
#include "tools/usage.h"

namespace {

// The script a PILOT argument names, native: a folder means its pilot.spt, found as the editor
// finds it; anything else is the script itself. shown: the same as the user would write it.
struct Target {
  std::string native, shown;
};

Target TargetOf(const std::string& argument) {
  const std::string native = AbsoluteNativePath(argument);
  std::error_code error;
  if (!std::filesystem::is_directory(FsPath(native), error)) return {native, argument};
  auto folder = cp932::FromNativePath(native);
  auto script = folder ? cp932::ToNativePath(ScriptInFolder(*folder)) : std::nullopt;
  std::string shownFolder = argument;
  while (shownFolder.size() > 1 && shownFolder.back() == '/') shownFolder.pop_back();
  if (!script) return {native + "/pilot.spt", shownFolder + "/pilot.spt"};
  const std::string name = NativeOf(FsPath(*script).filename());
  return {*script, (shownFolder == "/" ? "" : shownFolder) + "/" + name};
}

}  // namespace

ExitStatus RunCheck(int argc, char** argv) {
  const ParsedArguments arguments =
      ParseArguments(argc, argv, 2, {{"--json", false}, {"--format", true}});
  if (arguments.help) return usage::Help("check");
  if (!arguments.problem.empty()) return usage::Wrong("check", arguments.problem);
  CheckFormat format = arguments.Has("--json") ? CheckFormat::Json : CheckFormat::Text;
  if (auto named = arguments.Value("--format")) {
    auto chosen = CheckFormatNamed(*named);
    if (!chosen || (arguments.Has("--json") && *chosen != CheckFormat::Json))
      return usage::Wrong("check", "--format takes text, json or sarif (--json is json)");
    format = *chosen;
  }
  if (arguments.operands.empty()) return usage::Wrong("check", "no script");

  // Every path from where the tool started, before the first open moves the current folder.
  std::vector<Target> targets;
  for (const std::string& operand : arguments.operands) targets.push_back(TargetOf(operand));

  ExitStatus status = ExitStatus::Done;
  std::vector<CheckedScript> checked;
  for (const Target& target : targets) {
    // No device: clips and pictures are decoded for their facts alone, through a small buffer,
    // so the check holds no samples or texels whatever the pilot (PilotCheck judges them from
    // their facts).
    ToolSession session(ToolSession::WithoutDevices{});
    session.noteJournal = false;
    PilotCheck check;
    if (!session.Open(target.native, &check, SlotDecode::Facts, target.shown.c_str())) {
      status = Worst(status, ExitStatus::WrongUsage);
      continue;
    }
    check.Finish();
    if (const std::string note = session.JournalNote(); !note.empty())
      check.problems.push_back({CheckKind::SaveInterrupted, 0, 0, -1, FileSet::kJournalName, note});
    for (const CheckProblem& p : check.problems)
      if (IsError(p.kind)) status = Worst(status, ExitStatus::Failed);
    checked.push_back({target.shown, std::move(check.problems)});
    // Text goes out as each pilot is done; the other forms are one document for all.
    if (format == CheckFormat::Text) {
      std::fputs(CheckText(checked.back()).c_str(), stdout);
      std::fflush(stdout);
      checked.clear();
    }
  }
  if (format == CheckFormat::Json) std::printf("%s\n", CheckJson(checked).c_str());
  if (format == CheckFormat::Sarif) std::printf("%s\n", CheckSarif(checked).c_str());
  return status;
}
