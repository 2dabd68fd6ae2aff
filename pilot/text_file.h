// The text files of a pilot folder ("pilot.spt", "pilot.txt", the message files): written
// with CR LF line ends on every system, read back byte for byte.
#pragma once

#include <string>
#include <string_view>

constexpr size_t kTextFileLimit = 255;

// Each line feed not already preceded by a carriage return becomes CR LF; a CR LF already in
// the text stays as it is.
std::string ToTextMode(std::string_view text);
// The one rule of the text files the editor keeps a text in (the name, the messages), for
// every way a text comes in (a file read, an edit box) and goes out (the save): text up to
// its first zero byte, cut after its last whole character (a CR LF counts as one) whose
// text-mode form still fits kTextFileLimit bytes. Its file then never ends in a lone lead
// byte, and reads back as the bytes that were written.
std::string FitTextFile(std::string_view text);
// What the file of text holds: ToTextMode(FitTextFile(text)).
std::string TextFileBytes(std::string_view text);
// Reads the file's first kTextFileLimit bytes into text, as FitTextFile keeps them; false (text
// untouched) when the file cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);
