// pilot-tool dump: what the editor holds after opening a script, as JSON.
#include <cstdio>

#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/pilot_dump.h"
#include "tools/tool_session.h"
#include "tools/usage.h"

ExitStatus RunDump(int argc, char** argv) {
  const ParsedArguments arguments = ParseArguments(argc, argv, 2, {});
  if (arguments.help) return usage::Help("dump");
  if (!arguments.problem.empty()) return usage::Wrong("dump", arguments.problem);
  if (arguments.operands.size() != 1) return usage::Wrong("dump", "");

  // What each file decodes to, decoded on the workers while the script is read.
  ToolSession session(ToolSession::WithoutDevices{});
  if (!session.Open(arguments.operands[0], nullptr, SlotDecode::Facts))
    return ExitStatus::WrongUsage;
  std::printf("%s\n", DumpPilotJson(session.host).c_str());
  return ExitStatus::Done;
}
