// pilot-tool check on a fuzzed pilot: every report it writes parses, and carries each problem
// exactly (kinds, severities, places, texts), whatever bytes the script, names and messages hold.
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "fuzz/fuzz_target.h"
#include "fuzz/pilot_input.h"
#include "platform/cp932.h"
#include "tools/check_kinds.h"
#include "tools/check_report.h"
#include "tools/pilot_check.h"
#include "tools/tool_session.h"

namespace {

using Json = nlohmann::json;

std::string KindName(CheckKind kind) { return std::string(InfoOf(kind).name); }
const char* SeverityName(CheckKind kind) { return IsError(kind) ? "error" : "warning"; }

// One object per problem, in order, each field as the problem holds it.
void ExpectJsonFields(const Json& report, const CheckedScript& checked) {
  FUZZ_EXPECT(
      report.at("tool") == "pilot-tool" && report.at("formatVersion") == kCheckJsonFormatVersion,
      "the tool and the layout are named");
  const Json& list = report.at("problems");
  const std::vector<CheckProblem>& problems = checked.problems;
  FUZZ_EXPECT(list.is_array() && list.size() == problems.size(), "one entry per problem");
  for (size_t i = 0; i < problems.size(); ++i) {
    const CheckProblem& p = problems[i];
    const Json& entry = list[i];
    FUZZ_EXPECT(entry.at("script") == checked.script, "the script");
    FUZZ_EXPECT(entry.at("kind") == KindName(p.kind), "the kind");
    FUZZ_EXPECT(entry.at("severity") == SeverityName(p.kind), "the severity");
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

// The path a URI reference names: "file://" before an absolute path, every byte but the
// unreserved ones and '/' percent-encoded; nothing when it is not such a reference.
std::optional<std::string> PathOfUri(const std::string& uri) {
  const bool absolute = uri.starts_with("file:///");
  std::string path;
  for (size_t i = absolute ? 7 : 0; i < uri.size(); ++i) {
    const char c = uri[i];
    if (c == '%') {
      if (i + 2 >= uri.size() || !std::isxdigit(uint8_t(uri[i + 1])) ||
          !std::isxdigit(uint8_t(uri[i + 2])))
        return std::nullopt;
      path += char(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (std::isalnum(uint8_t(c)) || std::strchr("-._~/", c)) {
      path += c;
    } else {
      return std::nullopt;
    }
  }
  if (!absolute && path.starts_with("/")) return std::nullopt;
  return path;
}

// One run; each problem a result whose rule is its kind, at its severity and place, and each
// kind found one rule.
void ExpectSarifFields(const Json& log, const CheckedScript& checked) {
  FUZZ_EXPECT(log.at("version") == "2.1.0" && log.at("runs").size() == 1, "one run of 2.1.0");
  const Json& run = log.at("runs")[0];
  const Json& rules = run.at("tool").at("driver").at("rules");
  const Json& results = run.at("results");
  const std::vector<CheckProblem>& problems = checked.problems;
  FUZZ_EXPECT(results.is_array() && results.size() == problems.size(), "one result per problem");
  std::set<std::string> kinds;
  for (const CheckProblem& p : problems) kinds.insert(KindName(p.kind));
  FUZZ_EXPECT(rules.is_array() && rules.size() == kinds.size(), "one rule per kind found");
  for (size_t i = 0; i < problems.size(); ++i) {
    const CheckProblem& p = problems[i];
    const Json& result = results[i];
    FUZZ_EXPECT(result.at("ruleId") == KindName(p.kind), "the rule");
    const size_t rule = result.at("ruleIndex").get<size_t>();
    FUZZ_EXPECT(rule < rules.size() && rules[rule].at("id") == result.at("ruleId") &&
                    rules[rule].at("defaultConfiguration").at("level") == SeverityName(p.kind),
                "the rule's index and level");
    FUZZ_EXPECT(result.at("level") == SeverityName(p.kind), "the level");
    FUZZ_EXPECT(result.at("message").at("text") == p.text, "the text");
    const Json& location = result.at("locations").at(0).at("physicalLocation");
    FUZZ_EXPECT(PathOfUri(location.at("artifactLocation").at("uri").get<std::string>()) ==
                    ProblemPath(checked.script, p),
                "the file, whatever bytes its path holds");
    FUZZ_EXPECT(p.line > 0 ? location.at("region").at("startLine") == p.line &&
                                 location.at("region").at("startColumn") == p.column
                           : !location.contains("region"),
                "the place");
  }
}

struct CheckReport {
  const char* name;
  std::string (*write)(const std::vector<CheckedScript>& checked);
  // What the format promises beyond parsing and carrying every text.
  void (*expect)(const Json& report, const CheckedScript& checked);
};
// Every machine-readable form check writes.
const CheckReport kReports[] = {
    {"json", CheckJson, ExpectJsonFields},
    {"sarif", CheckSarif, ExpectSarifFields},
};

void Strings(const Json& value, std::multiset<std::string>& out) {
  if (value.is_string()) out.insert(value.get<std::string>());
  if (value.is_structured())
    for (const Json& element : value) Strings(element, out);
}

}  // namespace

int FuzzCheck(const uint8_t* data, size_t size) {
  KeepCurrentFolder keep;
  const std::string script = WritePilotInput(data, size);
  std::vector<CheckedScript> checked(1);
  {
    // As pilot-tool check opens a pilot: clips decoded for their facts alone.
    ToolSession session;
    PilotCheck check;
    FUZZ_EXPECT(session.Open(script, &check, SlotDecode::Facts), "a script that exists opens");
    check.Finish();
    checked[0] = {script, std::move(check.problems)};
  }

  for (const CheckReport& report : kReports) {
    const std::string text = report.write(checked);
    FUZZ_EXPECT(Json::accept(text), report.name);
    const Json parsed = Json::parse(text);
    std::multiset<std::string> strings;
    Strings(parsed, strings);
    for (const CheckProblem& p : checked[0].problems)
      FUZZ_EXPECT(strings.count(p.text) > 0, "every problem's text is in the report");
    report.expect(parsed, checked[0]);
  }
  return 0;
}
