// What the editor holds after an open, as one JSON object (texts in UTF-8).
#pragma once

#include <string>

#include "platform/headless_modal_host.h"

// name, messages, pictures, sounds, animations, and messagesShown from host. A picture's size and
// a clip's facts are what an open with SlotDecode::Facts for slots without devices learnt.
std::string DumpPilotJson(const HeadlessModalHost& host);
