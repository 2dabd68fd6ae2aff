#include "files/path_lookup.h"

// Windows' own file systems ignore letter case: the system finds "Pic\Base.PNG" as
// "pic\base.png" itself, and a path is looked up as it is.
std::string PathLookup::Find(const std::string& path) { return path; }

std::string FindPathIgnoringCase(const std::string& path) { return PathLookup().Find(path); }
