// What the editor holds after an open, as one JSON object (texts in UTF-8).
#pragma once

#include <string>

#include "app/modal.h"

// name, messages, pictures, sounds, animations, and messagesShown from host.
std::string DumpPilotJson(const RecordingModalHost& host);

// A code page 932 text in UTF-8; bytes that are no code page 932 become U+FFFD.
std::string ToUtf8Lenient(const std::string& cp932Text);
