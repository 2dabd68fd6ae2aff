// Folders the targets that need files work in: one per process, in memory where the system
// has /dev/shm (saves flush every file), removed when the process ends.
#pragma once

#include <string>

// The process's scratch folder (native, absolute), made on first use.
const std::string& ScratchFolder();
// A fresh empty folder of that name inside it (what was there before is removed).
std::string FreshScratchFolder(const std::string& name);
