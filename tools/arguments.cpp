/*
 * Walks argv once, left to right, sorting words into operands, the help flag and name/value
 * options, which Has and Value then search by exact name. A wrong option doesn't stop the walk;
 * the first problem is kept as text, so callers need to look at it before relying on the rest.
 */
#include "tools/arguments.h"

bool ParsedArguments::Has(std::string_view name) const {
  for (const auto& [option, value] : options)
    if (option == name) return true;
  return false;
}

std::optional<std::string> ParsedArguments::Value(std::string_view name) const {
  std::optional<std::string> last;
  for (const auto& [option, value] : options)
    if (option == name) last = value;
  return last;
}

ParsedArguments ParseArguments(int argc, char** argv, int first,
                               std::initializer_list<OptionSpec> known) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const std::string argument = argv[i];
    // "-" alone is an operand (standard input or output), as everywhere.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      // From here on even "-o" or "--help" is an operand; the "--" itself is dropped.
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      parsed.help = true;
      continue;
    }
    // Only long options split at '=': "--picture=0" gives "--picture" and "0", while "-o=x" is
    // looked up whole.
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& option : known)
      if (option.name == name) spec = &option;
    if (!spec) {
      if (parsed.problem.empty()) parsed.problem = "unknown option " + name;
      continue;
    }
    if (!spec->takesValue) {
      if (equals != std::string::npos && parsed.problem.empty())
        parsed.problem = name + " takes no value";
      parsed.options.emplace_back(name, "");
    } else if (equals != std::string::npos) {
      parsed.options.emplace_back(name, argument.substr(equals + 1));
    } else if (i + 1 < argc) {
      // The next word is taken whatever it looks like, so "-o --help" gives the value "--help".
      parsed.options.emplace_back(name, argv[++i]);
    } else if (parsed.problem.empty()) {
      parsed.problem = name + " needs a value";
    }
  }
  return parsed;
}
