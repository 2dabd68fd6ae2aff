// Writing the pilot script "pilot.spt" in its fixed layout.
#pragma once

#include <string>

class PilotEditor;
struct PilotSnapshot;

// The script of the pilot, CR LF line ends included.
std::string ComposePilotScript(const PilotSnapshot& pilot);
// The same for the editor's pilot.
std::string ComposePilotScript(const PilotEditor& editor);
