// pilot-tool check --format=sarif: a SARIF 2.1.0 log that the schema accepts, whose results
// say what the JSON output says, at the same places.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <map>

#include "tests/common/tool_run.h"
#include "tests/pilot/fixtures.h"

namespace {

namespace fs = std::filesystem;

QJsonObject Parse(const std::string& text) {
  QJsonParseError error;
  QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return json.object();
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

  const QJsonObject log = Parse(sarif.out);
  EXPECT_EQ(log["version"].toString(), "2.1.0");
  const QJsonArray runs = log["runs"].toArray();
  ASSERT_EQ(runs.size(), 1);
  const QJsonObject run = runs[0].toObject();
  const QJsonObject driver = run["tool"].toObject()["driver"].toObject();
  EXPECT_EQ(driver["name"].toString(), "pilot-tool");
  EXPECT_EQ("pilot-tool " + driver["version"].toString().toStdString() + "\n",
            RunTool("--version").out);

  const QJsonArray problems =
      Parse(RunTool("check --json p 'two words'", dir.path()).out)["problems"].toArray();
  const QJsonArray results = run["results"].toArray();
  const QJsonArray rules = driver["rules"].toArray();
  ASSERT_EQ(results.size(), problems.size());
  ASSERT_EQ(results.size(), 4) << sarif.out;  // file missing, step picture, message, no name
  for (int i = 0; i < results.size(); ++i) {
    const QJsonObject result = results[i].toObject(), problem = problems[i].toObject();
    SCOPED_TRACE(problem["kind"].toString().toStdString());
    EXPECT_EQ(result["ruleId"], problem["kind"]);
    EXPECT_EQ(rules[result["ruleIndex"].toInt()].toObject()["id"], problem["kind"]);
    EXPECT_EQ(result["level"], problem["severity"]);
    EXPECT_EQ(result["message"].toObject()["text"], problem["text"]);
    const QJsonObject location =
        result["locations"].toArray()[0].toObject()["physicalLocation"].toObject();
    const QJsonObject region = location["region"].toObject();
    EXPECT_EQ(region["startLine"].toInt(0), problem["line"].toInt(0));
    EXPECT_EQ(region["startColumn"].toInt(0), problem["column"].toInt(0));
    // The file each is in, as a URI relative to where the tool started.
    const std::string uri = location["artifactLocation"].toObject()["uri"].toString().toStdString();
    const std::map<std::string, std::string> files = {
        {"file-missing", "p/pilot.spt"},
        {"step-picture-empty", "p/pilot.spt"},
        {"message-too-long", "p/3.txt"},
        {"pilot-name-missing", "two%20words/pilot.txt"}};
    EXPECT_EQ(uri, files.at(problem["kind"].toString().toStdString()));
  }
}

TEST_F(CheckSarif, ACleanPilotIsAValidLogWithoutResults) {
  ToolRun sarif = RunTool(std::string("check --format=sarif ") + Quote(SAMPLE_PILOT));
  EXPECT_EQ(sarif.status, 0) << sarif.err;
  fixtures::WriteFile(dir / "log.sarif", sarif.out);
  ToolRun valid = Validate(dir / "log.sarif");
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  EXPECT_TRUE(Parse(sarif.out)["runs"].toArray()[0].toObject()["results"].toArray().isEmpty());
  // An absolute path is a file: URI.
  MakePilots();
  sarif = RunTool("check --format=sarif " + Quote(dir / "two words"));
  const std::string uri = Parse(sarif.out)["runs"]
                              .toArray()[0]
                              .toObject()["results"]
                              .toArray()[0]
                              .toObject()["locations"]
                              .toArray()[0]
                              .toObject()["physicalLocation"]
                              .toObject()["artifactLocation"]
                              .toObject()["uri"]
                              .toString()
                              .toStdString();
  EXPECT_EQ(uri.rfind("file:///", 0), 0u) << uri;
  EXPECT_NE(uri.find("/two%20words/pilot.txt"), std::string::npos) << uri;
}

}  // namespace
