// pilot-tool's command-line conventions: help on standard output with status 0, the
// version, and wrong usage on standard error with status 2.
#include <gtest/gtest.h>

#include "tests/common/tool_run.h"

namespace {

// Help wins over missing operands: "check --help" must end with 0, although "check" alone is wrong
// usage and ends with 2 in the test below.
TEST(ToolConventions, HelpGoesToStandardOutputWithStatusZero) {
  for (const char* arguments :
       {"--help", "-h", "check --help", "render --help", "dump --help", "save --help"}) {
    ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 0) << arguments;
    EXPECT_TRUE(run.err.empty()) << arguments;
    EXPECT_NE(run.out.find("usage: pilot-tool"), std::string::npos) << arguments;
    EXPECT_NE(run.out.find("Exit status"), std::string::npos) << arguments;
  }
  // Each command's usage names its own options.
  EXPECT_NE(RunTool("check --help").out.find("--json"), std::string::npos);
  const std::string render = RunTool("render --help").out;
  // Each entry is matched as literal text, so rewording the placeholder in "-o OUT.webm" in the
  // help fails here too.
  for (const char* option : {"--picture", "--animation", "--frame", "-o OUT.webm"})
    EXPECT_NE(render.find(option), std::string::npos) << option;
}

TEST(ToolConventions, VersionIsPrinted) {
  ToolRun run = RunTool("--version");
  EXPECT_EQ(run.status, 0);
  // rfind from position 0 can match only at the start, so this is a prefix test: 0 on a match,
  // npos otherwise. The number after the prefix is left open.
  EXPECT_EQ(run.out.rfind("pilot-tool ", 0), 0u) << run.out;
}

// No row needs a.spt to exist: the arguments alone must be refused, before any script matters.
TEST(ToolConventions, WrongUsageGoesToStandardErrorWithStatusTwo) {
  for (const char* arguments : {"",
                                "frobnicate",
                                "--frobnicate",
                                "check",
                                "check a.spt --yaml",
                                "check --format=yaml a.spt",
                                "check --json=1 a.spt",
                                "check a.spt --format",
                                "render a.spt --animation=1 -o x.gif",
                                "render a.spt --picture=1 -o",
                                "render a.spt --picture=x -o x.png",
                                "dump a.spt b.spt",
                                "render a.spt -o x.png",
                                "render a.spt --picture 1 --animation 2 -o x.png",
                                "render a.spt --picture 50 -o x.png",
                                "render a.spt --animation 10 -o x.png",
                                "render a.spt --animation 1 -o x.gif",
                                "render a.spt --animation 1 --frame 3 -o x.webm",
                                "render a.spt --picture 1 -o x.webm",
                                "dump",
                                "dump a.spt --fast",
                                "save a.spt"}) {
    ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments;
    // A script that cannot be opened also ends with status 2, so the status alone would not show
    // that the arguments were refused; the usage text does.
    EXPECT_NE(run.err.find("usage: pilot-tool"), std::string::npos) << arguments;
  }
}

TEST(ToolConventions, AScriptThatCannotBeOpenedIsStatusTwo) {
  // render gets a picture number and a .png output so that its arguments are complete and the
  // script is what fails.
  for (const char* command : {"check", "dump", "render --picture 0 -o /tmp/never.png"}) {
    // The std::string is needed because two C strings cannot be joined with +.
    ToolRun run = RunTool(std::string(command) + " /nonexistent/pilot.spt");
    EXPECT_EQ(run.status, 2) << command;
  }
}

}  // namespace
