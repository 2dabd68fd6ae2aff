// pilot-tool check: opens a pilot as the editor does and prints every problem found, in the
// form compilers use or as JSON.
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "tools/commands.h"
#include "tools/json_writer.h"
#include "tools/pilot_check.h"
#include "tools/tool_session.h"
#include "tools/usage.h"

namespace {

void PrintHuman(const std::string& script, const std::vector<CheckProblem>& problems) {
  // A problem of a file of the pilot folder itself (a message file, pilot.txt) names that
  // file, as compilers name the file a problem is in.
  const size_t slash = script.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : script.substr(0, slash + 1);
  for (const CheckProblem& p : problems) {
    const char* severity = p.error ? "error" : "warning";
    if (p.line > 0) {
      std::printf("%s:%d:%d: %s: %s\n", script.c_str(), p.line, p.column, severity, p.text.c_str());
    } else {
      const std::string where =
          p.slot < 0 && !p.file.empty() ? folder + cp932::ToUtf8Lenient(p.file) : script;
      std::printf("%s: %s: %s\n", where.c_str(), severity, p.text.c_str());
    }
  }
}

void PrintJson(const std::vector<CheckProblem>& problems) {
  JsonWriter json;
  json.BeginObject();
  json.Key("problems");
  json.BeginArray();
  for (const CheckProblem& p : problems) {
    json.BeginObject();
    json.Key("kind");
    json.String(p.kind);
    json.Key("severity");
    json.String(p.error ? "error" : "warning");
    // Problems of the whole pilot have no place, and most have no slot or file: null.
    json.Key("line");
    p.line > 0 ? json.Number(p.line) : json.Null();
    json.Key("column");
    p.line > 0 ? json.Number(p.column) : json.Null();
    json.Key("slot");
    p.slot >= 0 ? json.Number(p.slot) : json.Null();
    json.Key("file");
    p.file.empty() ? json.Null() : json.String(cp932::ToUtf8Lenient(p.file));
    json.Key("text");
    json.String(p.text);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
}

}  // namespace

int RunCheck(int argc, char** argv) {
  std::string script;
  bool asJson = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") return usage::Help("check");
    if (argument == "--json") {
      asJson = true;
    } else if (!argument.empty() && argument[0] == '-') {
      return usage::Wrong("check", "unknown option " + argument);
    } else if (script.empty()) {
      script = argument;
    } else {
      return usage::Wrong("check", "one script only");
    }
  }
  if (script.empty()) return usage::Wrong("check", "no script");

  QCoreApplication application(argc, argv);  // Qt's image plugins
  // No sound device: clips are decoded for their facts alone, through a small buffer, so the
  // check holds no samples whatever the pilot (PilotCheck judges the clips from their facts).
  SlotFile::factsWithoutDevices = true;
  ToolSession session;
  PilotCheck check(&session.host.messages);
  if (!session.Open(script, &check)) return usage::kWrongUsage;
  check.Finish();

  if (asJson) {
    PrintJson(check.problems);
  } else {
    PrintHuman(script, check.problems);
  }
  for (const CheckProblem& p : check.problems)
    if (p.error) return 1;
  return 0;
}
