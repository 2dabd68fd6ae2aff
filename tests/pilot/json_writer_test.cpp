// The command-line tool's JSON writer: what a parser reads back, byte for byte where the
// layout is fixed.
#include "tools/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(JsonWriter, NestedContainersAreSeparatedAndCompact) {
  JsonWriter json;
  json.BeginObject();
  json.Key("a");
  json.BeginArray();
  json.Number(-5);
  json.Bool(true);
  // Empty containers in the middle of an array show that a comma follows a closed container, and
  // that none is left inside an empty one.
  json.BeginObject();
  json.EndObject();
  json.BeginArray();
  json.EndArray();
  json.EndArray();
  json.Key("b");
  // This is 2^53 + 1, which a double cannot hold; a writer going through floating point would
  // print a different last digit.
  json.Number(9007199254740993);
  json.EndObject();
  EXPECT_EQ(json.Text(), R"({"a":[-5,true,{},[]],"b":9007199254740993})");
}

TEST(JsonWriter, StringsWithQuotesControlsAndMultibyteTextReadBack) {
  const std::string texts[] = {"plain",
                               "quote \" and \\ back",
                               "line\r\nbreak\ttab",
                               std::string("nul \0 and \x01 \x1f", 13),
                               "テスト機",
                               ""};
  JsonWriter json;
  json.BeginArray();
  for (const std::string& text : texts) json.String(text);
  json.EndArray();
  // With exceptions turned off, malformed text yields a discarded value, so the is_array check
  // fails and prints the text instead of the test ending in a throw.
  const nlohmann::json parsed = nlohmann::json::parse(json.Text(), nullptr, false);
  ASSERT_TRUE(parsed.is_array()) << json.Text();
  ASSERT_EQ(parsed.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(parsed[i], texts[i]) << i;
  EXPECT_NE(json.Text().find("\\u0001"), std::string::npos);
}

}  // namespace
