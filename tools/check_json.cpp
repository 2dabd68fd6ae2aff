/*
 * Turns the problems into one JSON object, giving each the same seven keys, so a reader tests for
 * null and not for a missing key.
 */
#include "tools/check_json.h"

#include "platform/cp932.h"
#include "tools/json_writer.h"

std::string CheckProblemsJson(const std::vector<CheckProblem>& problems) {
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
    // Slot 0 is a real slot, so unlike the line, zero is written as a number.
    p.slot >= 0 ? json.Number(p.slot) : json.Null();
    json.Key("file");
    // The path is held in CP932 and converted to UTF-8 here.
    p.file.empty() ? json.Null() : json.String(cp932::ToUtf8Lenient(p.file));
    json.Key("text");
    json.String(p.text);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}
