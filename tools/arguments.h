// A command's arguments as pilot-tool reads them: options anywhere among the operands, a
// value after its option or joined to it ("--format sarif", "--format=sarif", "-o x.png"), and
// "--" ending the options, so that an operand may begin with '-'.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct OptionSpec {
  std::string_view name;  // "--json", "-o"
  bool takesValue = false;
};

struct ParsedArguments {
  bool help = false;    // --help or -h before "--"
  std::string problem;  // wrong usage, for people; empty when none
  std::vector<std::string> operands;
  std::vector<std::pair<std::string, std::string>> options;  // in order; value "" for a flag

  bool Has(std::string_view name) const;
  // The value of the last one of that name.
  std::optional<std::string> Value(std::string_view name) const;
};

// Reads argv[first..argc) against the options the command knows.
ParsedArguments ParseArguments(int argc, char** argv, int first,
                               std::initializer_list<OptionSpec> known);
