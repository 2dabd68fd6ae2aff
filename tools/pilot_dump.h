// What the editor holds after an open, as one JSON object (texts in UTF-8).
#pragma once

#include <string>

#include "platform/testing/recording_modal_host.h"

// name, messages, pictures, sounds, animations, and messagesShown from host.
std::string DumpPilotJson(const RecordingModalHost& host);
