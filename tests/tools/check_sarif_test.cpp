// pilot-tool check --format=sarif: a SARIF 2.1.0 log that the schema accepts, whose results
// say what the JSON output says, at the same places.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/common/json_members.h"
#include "tests/common/tool_run.h"
#include "tests/pilot/fixtures.h"

namespace {

namespace fs = std::filesystem;

using json_members::Int;
using json_members::Json;
using json_members::Str;

Json Parse(const std::string& text) {
  Json json = Json::parse(text, nullptr, false);
  EXPECT_TRUE(json.is_object()) << text;
  return json;
}

// 0 when the log at path is valid against the kept schema; the validator's lines otherwise.
ToolRun Validate(const std::string& path) {
  return RunToolAt("python3",
                   Quote(VALIDATE_SARIF) + " " + Quote(SARIF_SCHEMA) + " " + Quote(path));
}

class CheckSarif : public ::testing::Test {
 protected:
  // Problems with a place and in a file of the folder; a second pilot, in a folder whose name
  // needs escaping in a URI, has no name (a problem of its pilot.txt).
  void MakePilots() {
    for (const char* name : {"p", "two words"}) {
      const std::string p = dir / name;
      fs::create_directories(p + "/pic");
      ASSERT_TRUE(fixtures::MakePicture(p + "/pic/a.png", 20, 10));
    }
    fixtures::WriteFile(dir / "p/pilot.spt",
                        "LoadPic(0,\tpic/a.png);\r\nLoadPic(1,\tpic/gone.png);\r\n"
                        "Animation(0)\r\n#10; ChangePic(5);\r\n");
    fixtures::WriteFile(dir / "p/pilot.txt", "Test");
    fixtures::WriteFile(dir / "p/3.txt", std::string(256, 'x'));
    fixtures::WriteFile(dir / "two words/pilot.spt", "LoadPic(0,\tpic/a.png);\r\n");
  }
  fixtures::TempDir dir;
};

TEST_F(CheckSarif, TheLogIsValidAndSaysWhatJsonSays) {
  MakePilots();
  ToolRun sarif = RunTool("check --format=sarif p 'two words'", dir.path());
  EXPECT_EQ(sarif.status, 1) << sarif.err;
  fixtures::WriteFile(dir / "log.sarif", sarif.out);
  ToolRun valid = Validate(dir / "log.sarif");
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;

  Json log = Parse(sarif.out);
  EXPECT_EQ(Str(log, "version"), "2.1.0");
  Json runs = log["runs"];
  ASSERT_EQ(runs.size(), 1);
  Json run = runs[0];
  Json driver = run["tool"]["driver"];
  EXPECT_EQ(Str(driver, "name"), "pilot-tool");
  EXPECT_EQ("pilot-tool " + Str(driver, "version") + "\n", RunTool("--version").out);

  Json problems = Parse(RunTool("check --json p 'two words'", dir.path()).out)["problems"];
  Json results = run["results"];
  Json rules = driver["rules"];
  ASSERT_EQ(results.size(), problems.size());
  ASSERT_EQ(results.size(), 4u) << sarif.out;  // file missing, step picture, message, no name
  for (size_t i = 0; i < results.size(); ++i) {
    Json result = results[i], problem = problems[i];  // copies: a missing member reads as null
    SCOPED_TRACE(Str(problem, "kind"));
    EXPECT_EQ(result["ruleId"], problem["kind"]);
    EXPECT_EQ(rules[Int(result, "ruleIndex")]["id"], problem["kind"]);
    EXPECT_EQ(result["level"], problem["severity"]);
    EXPECT_EQ(result["message"]["text"], problem["text"]);
    Json location = result["locations"][0]["physicalLocation"];
    Json region = location["region"];
    EXPECT_EQ(Int(region, "startLine"), Int(problem, "line"));
    EXPECT_EQ(Int(region, "startColumn"), Int(problem, "column"));
    // The file each is in, as a URI relative to where the tool started.
    const std::string uri = location["artifactLocation"]["uri"].get<std::string>();
    const std::map<std::string, std::string> files = {
        {"file-missing", "p/pilot.spt"},
        {"step-picture-empty", "p/pilot.spt"},
        {"message-too-long", "p/3.txt"},
        {"pilot-name-missing", "two%20words/pilot.txt"}};
    EXPECT_EQ(uri, files.at(Str(problem, "kind")));
  }
}

TEST_F(CheckSarif, ACleanPilotIsAValidLogWithoutResults) {
  ToolRun sarif = RunTool(std::string("check --format=sarif ") + Quote(SAMPLE_PILOT));
  EXPECT_EQ(sarif.status, 0) << sarif.err;
  fixtures::WriteFile(dir / "log.sarif", sarif.out);
  ToolRun valid = Validate(dir / "log.sarif");
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  EXPECT_TRUE(Parse(sarif.out)["runs"][0]["results"].empty());
  // An absolute path is a file: URI.
  MakePilots();
  sarif = RunTool("check --format=sarif " + Quote(dir / "two words"));
  const std::string uri = Parse(sarif.out)["runs"][0]["results"][0]["locations"][0]
                                          ["physicalLocation"]["artifactLocation"]["uri"]
                                              .get<std::string>();
  EXPECT_EQ(uri.rfind("file:///", 0), 0u) << uri;
  EXPECT_NE(uri.find("/two%20words/pilot.txt"), std::string::npos) << uri;
}

}  // namespace
