// What pilot-tool check prints about the pilots it checked: lines in the form compilers use,
// one JSON document, or one SARIF 2.1.0 log (the form code-scanning services read).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pilot_check.h"

enum class CheckFormat { Text, Json, Sarif };
// "text", "json", "sarif"; nothing for another name.
std::optional<CheckFormat> CheckFormatNamed(std::string_view name);

struct CheckedScript {
  std::string script;  // as the user named it (native)
  std::vector<CheckProblem> problems;
};

// The file a problem is in (native): the script, or the file of the pilot folder that it is
// about (a message file, pilot.txt), as compilers name the file a problem is in.
std::string ProblemPath(const std::string& script, const CheckProblem& problem);

// One line per problem.
std::string CheckText(const CheckedScript& checked);
// {"tool","version","formatVersion","problems":[...]}, each problem naming its script.
std::string CheckJson(const std::vector<CheckedScript>& checked);
// One run of pilot-tool: the kinds found are its rules, each problem a result at its place.
std::string CheckSarif(const std::vector<CheckedScript>& checked);

// The JSON document's layout; raised when a reader of the earlier one would misread it.
constexpr int kCheckJsonFormatVersion = 1;
