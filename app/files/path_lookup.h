// Paths written on Windows, whose file systems ignore letter case, found on systems that do
// not. Pilot folders are made on Windows: a script's "Pic\Base.PNG" means "pic/base.png".
#pragma once

#include <string>

// The path of the file that path (code page 932) names on a system that ignores ASCII letter
// case. path itself when it names something exactly; otherwise each folder and the file name
// are looked up in turn: an exact name wins, else the entries equal to it ignoring ASCII case,
// the first of them in byte order. path unchanged when some part matches nothing (the open
// that follows then fails as for any missing file). Every reader of names that come from a
// pilot folder (script paths, "pilot.txt", the message files) looks them up here first.
std::string FindPathIgnoringCase(const std::string& path);
