// pilot-tool check on a fuzzed pilot: every report it writes parses, and carries each problem
// exactly (kinds, places, texts), whatever bytes the script, names and messages hold.
#include <QCoreApplication>
#include <nlohmann/json.hpp>
#include <set>

#include "fuzz/fuzz_target.h"
#include "fuzz/pilot_input.h"
#include "platform/cp932.h"
#include "tools/check_json.h"
#include "tools/pilot_check.h"
#include "tools/tool_session.h"

namespace {

using Json = nlohmann::json;

// What the JSON report promises beyond parsing: one object per problem, in order, each field
// as the problem holds it.
void ExpectJsonFields(const Json& report, const std::vector<CheckProblem>& problems) {
  const Json& list = report.at("problems");
  FUZZ_EXPECT(list.is_array() && list.size() == problems.size(), "one entry per problem");
  for (size_t i = 0; i < problems.size(); ++i) {
    const CheckProblem& p = problems[i];
    const Json& entry = list[i];
    FUZZ_EXPECT(entry.at("kind") == p.kind, "the kind");
    FUZZ_EXPECT(entry.at("severity") == (p.error ? "error" : "warning"), "the severity");
    FUZZ_EXPECT(p.line > 0 ? entry.at("line") == p.line && entry.at("column") == p.column
                           : entry.at("line").is_null() && entry.at("column").is_null(),
                "the place");
    FUZZ_EXPECT(p.slot >= 0 ? entry.at("slot") == p.slot : entry.at("slot").is_null(), "the slot");
    FUZZ_EXPECT(p.file.empty() ? entry.at("file").is_null()
                               : entry.at("file") == cp932::ToUtf8Lenient(p.file),
                "the file");
    FUZZ_EXPECT(entry.at("text") == p.text, "the text");
  }
}

struct CheckReport {
  const char* name;
  std::string (*write)(const std::vector<CheckProblem>& problems);
  // What the format promises beyond parsing and carrying every text; may be null.
  void (*expect)(const Json& report, const std::vector<CheckProblem>& problems);
};
// Every machine-readable form check writes.
const CheckReport kReports[] = {
    {"json", CheckProblemsJson, ExpectJsonFields},
};

void Strings(const Json& value, std::multiset<std::string>& out) {
  if (value.is_string()) out.insert(value.get<std::string>());
  if (value.is_structured())
    for (const Json& element : value) Strings(element, out);
}

}  // namespace

int FuzzCheck(const uint8_t* data, size_t size) {
  KeepCurrentFolder keep;
  // Qt's image plugins, as pilot-tool has them.
  static int argc = 1;
  static char name[] = "fuzz_check";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

  const std::string script = WritePilotInput(data, size);
  SlotFile::factsWithoutDevices = true;
  ToolSession session;
  PilotCheck check(&session.host.messages);
  FUZZ_EXPECT(session.Open(script, &check), "a script that exists opens");
  check.Finish();

  for (const CheckReport& report : kReports) {
    const std::string text = report.write(check.problems);
    FUZZ_EXPECT(Json::accept(text), report.name);
    const Json parsed = Json::parse(text);
    std::multiset<std::string> strings;
    Strings(parsed, strings);
    for (const CheckProblem& p : check.problems)
      FUZZ_EXPECT(strings.count(p.text) > 0, "every problem's text is in the report");
    if (report.expect) report.expect(parsed, check.problems);
  }
  return 0;
}
