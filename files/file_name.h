// The names a pilot folder may hold: names that Windows can store, compared as Windows
// compares them.
#pragma once

#include <string>

// Whether name is one plain file or folder name that Windows can store, so that a pilot folder
// moves between systems whole: valid code page 932; not "." or ".."; no single-byte '/' or '\',
// control character (CR and LF included) or any of < > : " | ? *; not a device name
// (IsWindowsDeviceName); not ending in a dot or a space; not longer than a folder entry of this
// system holds (NativeNameFits). The rule for slot file names and for the pilot name.
bool IsPortableFileName(const std::string& name);

// Which part of that rule a name breaks, for messages that say why.
enum class NameFault {
  None,
  NotCp932,    // bytes that code page 932 does not define
  DeviceName,  // a Windows device name
  Other,       // empty, "." or "..", a separator, sign or control character, a trailing dot or
               // space, too long
};
NameFault FaultOfName(const std::string& name);

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-COM9 and LPT1-LPT9 name devices on Windows, whatever
// follows the first dot, and whatever their case; spaces before the dot do not count. Windows
// opens the device for such a name in any folder.
bool IsWindowsDeviceName(const std::string& name);

// The one form of name for the same-name rule: two names that give the same result are one
// file on some system. name as the system stores it (converted and back, so each character has
// one spelling), with every letter that has a case in lower case, as NTFS folds them: ASCII,
// full-width, Greek, Cyrillic letters and Roman numerals. Bytes that are no code page 932 text
// get their single-byte ASCII letters folded alone (a trail byte may look like a letter: "ア"
// is 0x83 0x41).
std::string FoldNameCase(const std::string& name);
