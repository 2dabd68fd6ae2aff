// pilot-tool save: open a script, then save the pilot folder as the editor's save command does.
#include <cstdio>

#include "files/current_folder.h"
#include "pilot/pilot_folder.h"
#include "platform/cp932.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/tool_session.h"
#include "tools/usage.h"

ExitStatus RunSave(int argc, char** argv) {
  const ParsedArguments arguments = ParseArguments(argc, argv, 2, {});
  if (arguments.help) return usage::Help("save");
  if (!arguments.problem.empty()) return usage::Wrong("save", arguments.problem);
  if (arguments.operands.size() != 2) return usage::Wrong("save", "");
  const std::string& namedParent = arguments.operands[1];
  auto parentCp932 = Cp932Argument(namedParent);
  if (!parentCp932) return ExitStatus::WrongUsage;
  // Opening makes the script's folder current; PARENT is meant from where the tool started.
  auto parent = AbsolutePath(*parentCp932);
  if (!parent) {
    std::fprintf(stderr, "pilot-tool: %s: the current folder cannot be named\n",
                 namedParent.c_str());
    return ExitStatus::WrongUsage;
  }

  ToolSession session(ToolSession::WithoutDevices{});
  if (!session.Open(arguments.operands[0])) return ExitStatus::WrongUsage;

  ExitStatus status = ExitStatus::Done;
  SaveResult saved = SavePilot(*parent);
  if (std::optional<SaveMessage> problem = SaveResultMessage(saved)) {
    // Another save that held the folder all the time is no fault of the pilot: said where
    // failures of the system go.
    std::FILE* stream = saved.refusal == SaveResult::Refusal::Busy ? stderr : stdout;
    std::fprintf(stream, "%s\n", cp932::ToUtf8Lenient(problem->text).c_str());
    status = ExitStatus::Failed;
  }
  // Why, where the system said: after the fixed message, on the error stream.
  for (size_t i = 0; i < saved.unwritten.size() && i < saved.reasons.size(); ++i) {
    std::fflush(stdout);
    std::fprintf(stderr, "pilot-tool: %s: %s\n", cp932::ToUtf8Lenient(saved.unwritten[i]).c_str(),
                 saved.reasons[i].c_str());
  }
  return status;
}
