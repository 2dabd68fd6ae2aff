// Writing the pilot script "pilot.spt" in its fixed layout.
#pragma once

#include <string>

class PilotEditor;
struct PilotSnapshot;

// Whether slots that name a file they hold no bytes of are named in the script. A save leaves
// them out (it could not copy their files, and refuses such a pilot first); a recovery copy
// names them, so that the pilot it brings back still has them, as it had before.
enum class UnreadSlots { Left, Named };

// The script of the pilot, CR LF line ends included.
std::string ComposePilotScript(const PilotSnapshot& pilot, UnreadSlots unread = UnreadSlots::Left);
// The same for the editor's pilot.
std::string ComposePilotScript(const PilotEditor& editor);
