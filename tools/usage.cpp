/*
 * Holds the help texts as constants and prints them in two situations: asked for, on standard
 * output with the status for done, or after a mistake, on standard error with the status for wrong
 * usage. Both ways pick the text through Of, which falls back to the text of the whole program.
 * The texts spell out options, ranges and exit statuses by hand, so a change to the behaviour of a
 * command needs the same change here.
 */
#include "tools/usage.h"

#include <cstdio>
#include <string>

namespace usage {

namespace {

// Has to keep step with the table in Commands(): a command added there alone would run but stay
// unlisted. The exit statuses sum up those of the single commands, so 1 covers both errors found
// by check and a render with nothing to draw.
constexpr const char* kMain =
    "usage: pilot-tool COMMAND ARGUMENTS...\n"
    "       pilot-tool --help | --version\n"
    "\n"
    "The pilot data of the editor from the command line, without a display or a sound card.\n"
    "\n"
    "commands:\n"
    "  check [--json | --format=text|json|sarif] PILOT...\n"
    "      every problem to fix before the pilots go to the game\n"
    "  render PATH/pilot.spt (--picture SLOT | --animation N [--frame F]) -o OUT.png|-\n"
    "  render PATH/pilot.spt --animation N -o OUT.webm|OUT.mp4\n"
    "      what the editor's boxes show, as a picture or as a video with the voices\n"
    "  dump PATH/pilot.spt\n"
    "      what the editor holds after opening the script, as JSON\n"
    "  save PATH/pilot.spt PARENT\n"
    "      open the script, then save the pilot folder into PARENT as the editor would\n"
    "\n"
    "'pilot-tool COMMAND --help' describes one command. An option's value may follow it or be\n"
    "joined to it (--format=sarif); after '--' every argument is a file.\n"
    "Exit status: 0 done, 1 problems found or the command failed, 2 wrong usage or the\n"
    "script cannot be opened.\n";

// The literal that ends after --format=json has no line break, so the one below it continues the
// same printed line.
constexpr const char* kCheck =
    "usage: pilot-tool check [--json | --format=text|json|sarif] PILOT...\n"
    "\n"
    "Opens each pilot as the editor does and reports every problem to fix before it goes to\n"
    "the game. A PILOT is a script or a pilot folder (its pilot.spt, as the editor opens it).\n"
    "  --format=text    one problem per line, as PATH/pilot.spt:LINE:COLUMN: error|warning: TEXT\n"
    "                   (the default)\n"
    "  --format=json    "
    "{\"tool\",\"version\",\"formatVersion\",\"problems\":[{\"script\",\"kind\",\n"
    "                   \"severity\",\"line\",\"column\",\"slot\",\"file\",\"text\"}...]}\n"
    "  --json           the same as --format=json\n"
    "  --format=sarif   one SARIF 2.1.0 log, for code-scanning services: each problem a result\n"
    "                   whose rule id is its kind, at its file, line and column\n"
    "Exit status, the worst over the pilots: 0 no errors (warnings allowed), 1 errors found,\n"
    "2 wrong usage or a script cannot be opened.\n";

// The numbers repeat values set elsewhere: 200 x 150 is the box size of ToolSession, and slots
// 0-49 are its 50 picture slots. The frame rate follows from the 16 ms step, 1000 / 16 = 62.5.
constexpr const char* kRender =
    "usage: pilot-tool render PATH/pilot.spt --picture SLOT -o OUT.png\n"
    "       pilot-tool render PATH/pilot.spt --animation N [--frame F] -o OUT.png\n"
    "       pilot-tool render PATH/pilot.spt --animation N -o OUT.webm|OUT.mp4\n"
    "\n"
    "Draws what the editor's boxes show, 200 x 150 pixels, without a display.\n"
    "  --picture SLOT   the picture box showing picture slot SLOT (0-49)\n"
    "  --animation N    the preview box playing animation N (0-9)\n"
    "  --frame F        the frame to draw, 0 being the first frame after Play (default 0)\n"
    "  -o OUT.png       one picture\n"
    "  -o -             one picture, as PNG on standard output\n"
    "  -o OUT.webm      the animation from Play to its last step with its voices, one frame\n"
    "                   per 16 ms (62.5 per second): VP9 video and Opus audio\n"
    "  -o OUT.mp4       the same as H.264 video and AAC audio\n"
    "The file is written whole under a temporary name beside OUT and renamed to OUT when\n"
    "complete; a failure or an interrupt (Ctrl+C) leaves OUT as it was. OUT must be a regular\n"
    "file or not exist.\n"
    "Exit status: 0 written, 1 nothing to draw or the file could not be written, 2 wrong\n"
    "usage or the script cannot be opened.\n";

// Names no status 1, unlike the other commands: a script that cannot be opened shares status 2
// with wrong usage.
constexpr const char* kDump =
    "usage: pilot-tool dump PATH/pilot.spt\n"
    "\n"
    "Prints what the editor holds after opening the script, as one JSON object.\n"
    "Exit status: 0 printed, 2 wrong usage or the script cannot be opened.\n";

// The open divides the statuses: a failure up to and including it gives 2, a failed or refused
// save after it gives 1.
constexpr const char* kSave =
    "usage: pilot-tool save PATH/pilot.spt PARENT\n"
    "\n"
    "Opens the script, then saves the pilot folder into PARENT as the editor would; what the\n"
    "editor would tell about a failed save is printed.\n"
    "Exit status: 0 saved, 1 the save failed or was refused, 2 wrong usage or the script\n"
    "cannot be opened.\n";

}  // namespace

// Compares exactly, case included, with the names in the command table. The result is never null,
// so callers print it unchecked; a new command without a line here would show the main text as its
// help.
const char* Of(std::string_view command) {
  if (command == "check") return kCheck;
  if (command == "render") return kRender;
  if (command == "dump") return kDump;
  if (command == "save") return kSave;
  return kMain;
}

// Adjacent literals are joined at compile time, so PILOT_TOOL_VERSION must expand to a string
// literal; a variable would not compile here.
const char* Version() { return "pilot-tool " PILOT_TOOL_VERSION; }

const char* VersionNumber() { return PILOT_TOOL_VERSION; }

ExitStatus Help(std::string_view command) {
  // fputs adds no line break, so each text carries its own at the end.
  std::fputs(Of(command), stdout);
  return ExitStatus::Done;
}

// Returns the status so that a caller can report and leave in one statement, as main does. For the
// argument "foo", main's call prints "pilot-tool: unknown command foo" and then the main text;
// with no arguments problem is empty and the usage stands alone.
ExitStatus Wrong(std::string_view command, std::string_view problem) {
  if (!problem.empty())
    std::fprintf(stderr, "pilot-tool: %.*s\n", static_cast<int>(problem.size()), problem.data());
  std::fputs(Of(command), stderr);
  return ExitStatus::WrongUsage;
}

}  // namespace usage
