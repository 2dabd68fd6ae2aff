// Writing the pilot script "pilot.spt" in its fixed layout.
#pragma once

#include <string>

class PilotEditor;

// The script of the editor's pilot, CR LF line ends included.
std::string ComposePilotScript(const PilotEditor& editor);
