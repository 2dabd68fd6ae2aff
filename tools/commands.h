// The commands of pilot-tool besides dump and save; each takes the program's whole argument
// list (argv[1] is the command) and returns the exit status.
#pragma once

int RunCheck(int argc, char** argv);
int RunRender(int argc, char** argv);
