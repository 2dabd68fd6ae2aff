// Members of the JSON the tool writes, read leniently by the tests: a member that is missing or
// of another kind reads as 0 or "", and the comparison that follows fails.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace json_members {

using Json = nlohmann::json;

inline int Int(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? it->get<int>() : 0;
}
inline std::string Str(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace json_members
