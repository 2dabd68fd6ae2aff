// pilot-tool dump: what the editor holds after opening a script, as JSON.
#include <QCoreApplication>
#include <cstdio>

#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/headless_open.h"
#include "tools/pilot_dump.h"
#include "tools/usage.h"

ExitStatus RunDump(int argc, char** argv) {
  const ParsedArguments arguments = ParseArguments(argc, argv, 2, {});
  if (arguments.help) return usage::Help("dump");
  if (!arguments.problem.empty()) return usage::Wrong("dump", arguments.problem);
  if (arguments.operands.size() != 1) return usage::Wrong("dump", "");
  const std::string& named = arguments.operands[0];
  auto script = Cp932Argument(named.c_str());
  if (!script) return ExitStatus::WrongUsage;

  // Pictures decode through Qt's image plugins, which need no display nor GUI application.
  QCoreApplication application(argc, argv);
  // No device: what each file decodes to, decoded on the workers while the script is read.
  HeadlessOpen open;
  if (!open.Open(*script, named.c_str(), SlotDecode::Facts)) return ExitStatus::WrongUsage;
  std::printf("%s\n", DumpPilotJson(open.host).c_str());
  return ExitStatus::Done;
}
