// The tokenizer: GetInt's value forms, token delimiters, double-byte characters and the
// bounds of every buffer.
#include "pilot/script_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/headless_modal_host.h"
#include "resources/texts.h"

namespace {

struct GetIntCase {
  const char* text;
  int32_t value;
  const char* rest;  // the text left at the cursor
  bool badVariable;
};

class TokenizerTest : public ::testing::Test {
 protected:
  HeadlessModalHost modal;
  ScopedModalHost guard{&modal};
  ScriptReader reader;

  std::string Rest() const { return reader.cursor; }
};

TEST_F(TokenizerTest, GetIntForms) {
  const GetIntCase cases[] = {
      {"  42,next", 42, "next", false},
      {"15);", 15, ");", false},
      {"-3;", -3, ";", false},
      {"+8)", 8, ")", false},
      {"7abc)", 7, ")", false},
      {")", 0, ")", false},
      {"99999999999;", INT32_MAX, ";", false},
      {"-99999999999;", INT32_MIN, ";", false},
      {"@int[3],x", 33, "x", false},
      {"@int[ 3 ] ,x", 33, "x", false},
      {"@float[2]);", -2, ");", false},
      {"@int [3]", 100, "[3]", false},  // "int " is no table name: variable 0
      {"@3)", 33, ")", false},
      {"@int[250])", 0, ")", true},
      {"@int[-1])", 0, ")", true},
      {"@float[200])", 0, ")", true},
      {"@300)", 0, ")", true},
      {"@-1)", 0, ")", true},
      {"@65539)", 33, ")", false},  // the index is the low 16 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    modal.messages.clear();
    reader.OpenText(c.text);
    reader.intVars[0] = 100;
    reader.intVars[3] = 33;
    reader.floatVars[2] = -2.7f;
    EXPECT_EQ(reader.GetInt(), c.value);
    EXPECT_EQ(Rest(), c.rest);
    if (c.badVariable) {
      ASSERT_EQ(modal.messages.size(), 1u);
      EXPECT_EQ(modal.messages[0].text, texts::T().badVariable);
      EXPECT_EQ(modal.messages[0].caption, texts::T().getInt);
      EXPECT_EQ(modal.messages[0].buttons, MbButtons::Ok);
      EXPECT_EQ(modal.messages[0].owner, nullptr);
    } else {
      EXPECT_TRUE(modal.messages.empty());
    }
  }
}

TEST_F(TokenizerTest, ReadTokenDelimiters) {
  struct Case {
    const char* text;
    const char* token;
    const char* rest;
  } cases[] = {
      {"\t pic/a.png );", "pic/a.png ", ");"},
      {"a,b", "a", "b"},
      {"a=b", "a", "=b"},
      {"a[b", "a", "[b"},
      {"a]b", "a", "]b"},
      {"a;b", "a", ";b"},
      {"abc\r\ndef", "abc", "\r\ndef"},
      {"a\rb\nc)", "a\rb\nc", ")"},  // a lone CR or LF is part of the token
      // double-byte characters move whole: the trail bytes 0x5B ([) and 0x5C (\) included
      {"pic/\x82\x81.png);", "pic/\x82\x81.png", ");"},
      {"\x83\x81\x81\x5B\x83\x5C.ogg)", "\x83\x81\x81\x5B\x83\x5C.ogg", ")"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reader.OpenText(c.text);
    char token[ScriptReader::kTokenSize];
    EXPECT_STREQ(reader.ReadToken(token), c.token);
    EXPECT_EQ(Rest(), c.rest);
  }
}

TEST_F(TokenizerTest, LongTokenIsCutNeverOverrun) {
  char buffer[ScriptReader::kPathSize + 64];
  struct Case {
    std::string text;
    size_t kept;
  } cases[] = {
      {std::string(300, 'a') + ")", 255},
      {std::string(255, 'a') + ")", 255},
      // a double-byte character that does not fit whole is left out whole
      {std::string(254, 'a') + "\x82\x81" + "b)", 254},
  };
  for (const auto& c : cases) {
    std::memset(buffer, 'Z', sizeof buffer);
    reader.OpenText(c.text);
    reader.ReadToken(buffer, ScriptReader::kPathSize);
    EXPECT_EQ(std::strlen(buffer), c.kept);
    EXPECT_EQ(Rest(), ")");  // the whole token is consumed
    for (size_t i = ScriptReader::kPathSize; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'Z');
  }
}

TEST_F(TokenizerTest, SkipLine) {
  struct Case {
    const char* text;
    const char* rest;
  } cases[] = {
      {"'face\r\nLoadPic", "LoadPic"},
      {"'a\nb\nc", ""},         // LF alone is no line end
      {"'\x81\r\nX", ""},       // \x81\r is one character: no CR LF follows
      {"'\x83\x5C\r\nX", "X"},  // trail byte 0x5C inside a comment
      {"'last line", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reader.OpenText(c.text);
    reader.SkipLine();
    EXPECT_EQ(Rest(), c.rest);
  }
}

TEST_F(TokenizerTest, LeadByteAtTheEndStopsAtTheTerminator) {
  const std::string text = "ab\x82";
  reader.OpenText(text);
  char token[ScriptReader::kTokenSize];
  EXPECT_STREQ(reader.ReadToken(token), "ab\x82");
  EXPECT_EQ(reader.Position(), text.size());

  reader.OpenText("'c\x82");
  reader.SkipLine();
  EXPECT_EQ(reader.Position(), 3u);

  reader.OpenText("(");
  reader.Advance(5);
  EXPECT_EQ(reader.Position(), 1u);
  EXPECT_EQ(reader.Peek(), '\0');
}

TEST_F(TokenizerTest, OpenMissingFileReadsNothing) {
  EXPECT_FALSE(reader.Open("/nonexistent/pilot.spt"));
  EXPECT_EQ(reader.cursor, nullptr);
  EXPECT_EQ(reader.GetInt(), 0);
  EXPECT_EQ(reader.Peek(), '\0');
}

}  // namespace
