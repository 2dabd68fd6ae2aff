/*
 * Builds check's output as strings, printing nothing itself: a line per problem, one JSON
 * document, or one SARIF log. Severity wording comes from one helper in all three forms, so a
 * problem is an error or a warning alike in each. The text form takes one script and can go out as
 * each pilot is done; the other two take the whole list, since each must be a single document.
 * Problems keep the order they are held in. Throughout, a line of 0 or less means no place in the
 * script and a negative slot means no slot.
 */
#include "tools/check_report.h"

#include <cstdio>

#include "platform/cp932.h"
#include "tools/json_writer.h"
#include "tools/usage.h"

namespace {

const char* SeverityText(const CheckProblem& p) { return IsError(p.kind) ? "error" : "warning"; }

std::string KindName(const CheckProblem& p) { return std::string(InfoOf(p.kind).name); }

// A native path as a URI reference: relative paths stay relative (to where the tool was
// started, as code-scanning services take them), absolute ones become file: URIs. Every byte
// but the unreserved ones and '/' is percent-encoded, so a ':' or a space cannot change what
// the reference means.
std::string PathUri(const std::string& path) {
  std::string uri = !path.empty() && path[0] == '/' ? "file://" : "";
  // Unsigned, so that a UTF-8 byte such as 0xE3 is formatted as %E3. As a negative char it would
  // widen to FFFFFFE3 and be cut short by the four-byte buffer, which has room for '%', two digits
  // and the terminator.
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

}  // namespace

std::optional<CheckFormat> CheckFormatNamed(std::string_view name) {
  // The match is exact, letter case included: "JSON" is not a format.
  if (name == "text") return CheckFormat::Text;
  if (name == "json") return CheckFormat::Json;
  if (name == "sarif") return CheckFormat::Sarif;
  return std::nullopt;
}

std::string ProblemPath(const std::string& script, const CheckProblem& p) {
  // A problem with a line or a slot belongs to a statement of the script even when it also names a
  // file. Only one with a file and neither of those moves: for script "a/b/pilot.spt" and file
  // "pilot.txt" the result is "a/b/pilot.txt", and for a bare "pilot.spt" it is "pilot.txt".
  if (p.line > 0 || p.slot >= 0 || p.file.empty()) return script;
  const size_t slash = script.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : script.substr(0, slash + 1);
  return folder + cp932::ToUtf8Lenient(p.file);
}

std::string CheckText(const CheckedScript& checked) {
  std::string text;
  for (const CheckProblem& p : checked.problems) {
    text += ProblemPath(checked.script, p);
    // Without a line the position is left out whole: "pilot.spt:12:3: error: ..." against
    // "pilot.txt: error: ...".
    if (p.line > 0) text += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    text += std::string(": ") + SeverityText(p) + ": " + p.text + "\n";
  }
  return text;
}

std::string CheckJson(const std::vector<CheckedScript>& checked) {
  JsonWriter json;
  json.BeginObject();
  json.Key("tool");
  json.String("pilot-tool");
  json.Key("version");
  json.String(usage::VersionNumber());
  json.Key("formatVersion");
  json.Number(kCheckJsonFormatVersion);
  json.Key("problems");
  json.BeginArray();
  for (const CheckedScript& script : checked) {
    for (const CheckProblem& p : script.problems) {
      json.BeginObject();
      json.Key("script");
      // This stays the script even for a problem about another file of the folder, which is given
      // under "file" instead.
      json.String(script.script);
      json.Key("kind");
      json.String(KindName(p));
      json.Key("severity");
      json.String(SeverityText(p));
      // Problems of the whole pilot have no place, and most have no slot or file: null.
      json.Key("line");
      p.line > 0 ? json.Number(p.line) : json.Null();
      json.Key("column");
      // Decided by the line, not by the column itself, so the two are either both numbers or both
      // null.
      p.line > 0 ? json.Number(p.column) : json.Null();
      json.Key("slot");
      p.slot >= 0 ? json.Number(p.slot) : json.Null();
      json.Key("file");
      p.file.empty() ? json.Null() : json.String(cp932::ToUtf8Lenient(p.file));
      json.Key("text");
      json.String(p.text);
      json.EndObject();
    }
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

std::string CheckSarif(const std::vector<CheckedScript>& checked) {
  // The rules are the kinds found, in the order first found, each at its severity.
  std::vector<const CheckProblem*> rules;
  // Looks the kind up and appends it when new, so kinds A, B, A give indexes 0, 1, 0. The first
  // problem of a kind can stand for the rest because name and severity depend on the kind alone.
  // The pointers lead into checked, which must not change while they are in use.
  auto ruleIndex = [&rules](const CheckProblem& p) {
    for (size_t i = 0; i < rules.size(); ++i)
      if (rules[i]->kind == p.kind) return static_cast<int>(i);
    rules.push_back(&p);
    return static_cast<int>(rules.size() - 1);
  };
  // This pass fills rules before the rules array is written. The results below then only find
  // entries that are already there, so each ruleIndex matches a position in that array.
  for (const CheckedScript& script : checked)
    for (const CheckProblem& p : script.problems) ruleIndex(p);

  JsonWriter json;
  json.BeginObject();
  json.Key("$schema");
  json.String("https://json.schemastore.org/sarif-2.1.0.json");
  json.Key("version");
  json.String("2.1.0");
  json.Key("runs");
  json.BeginArray();
  json.BeginObject();
  json.Key("tool");
  json.BeginObject();
  json.Key("driver");
  json.BeginObject();
  json.Key("name");
  json.String("pilot-tool");
  json.Key("version");
  json.String(usage::VersionNumber());
  json.Key("rules");
  json.BeginArray();
  for (const CheckProblem* rule : rules) {
    json.BeginObject();
    json.Key("id");
    json.String(KindName(*rule));
    json.Key("defaultConfiguration");
    json.BeginObject();
    json.Key("level");
    json.String(SeverityText(*rule));
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();  // driver
  json.EndObject();  // tool
  // A double-byte character of a script is one column.
  json.Key("columnKind");
  json.String("unicodeCodePoints");
  json.Key("results");
  json.BeginArray();
  for (const CheckedScript& script : checked) {
    for (const CheckProblem& p : script.problems) {
      json.BeginObject();
      json.Key("ruleId");
      json.String(KindName(p));
      json.Key("ruleIndex");
      json.Number(ruleIndex(p));
      json.Key("level");
      json.String(SeverityText(p));
      json.Key("message");
      json.BeginObject();
      json.Key("text");
      json.String(p.text);
      json.EndObject();
      json.Key("locations");
      json.BeginArray();
      json.BeginObject();
      json.Key("physicalLocation");
      json.BeginObject();
      json.Key("artifactLocation");
      json.BeginObject();
      json.Key("uri");
      json.String(PathUri(ProblemPath(script.script, p)));
      json.EndObject();
      // SARIF counts lines from 1, so a problem without a place gets no region and its result
      // points at the file as a whole.
      if (p.line > 0) {
        json.Key("region");
        json.BeginObject();
        json.Key("startLine");
        json.Number(p.line);
        json.Key("startColumn");
        json.Number(p.column);
        json.EndObject();
      }
      json.EndObject();  // physicalLocation
      json.EndObject();
      json.EndArray();
      json.EndObject();
    }
  }
  json.EndArray();
  json.EndObject();  // run
  json.EndArray();
  json.EndObject();
  return json.Text();
}
