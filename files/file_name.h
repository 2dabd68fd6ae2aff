// The names a pilot folder may hold: names that Windows can store, compared as Windows
// compares them.
#pragma once

#include <string>

// Whether name is one plain file or folder name that Windows can store, so that a pilot folder
// moves between systems whole: valid code page 932; not "." or ".."; no single-byte '/' or '\',
// control character (CR and LF included) or any of < > : " | ? *; not a device name (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with or without an extension); not ending in a
// dot or a space; not longer than a folder entry of this system holds (NativeNameFits). The rule
// for slot file names and for the pilot name.
bool IsPortableFileName(const std::string& name);

// name with its single-byte ASCII letters in lower case: two names that give the same result
// are one file on Windows. Double-byte characters stay as they are (a trail byte may look
// like a letter: "ア" is 0x83 0x41).
std::string FoldAsciiCase(const std::string& name);
