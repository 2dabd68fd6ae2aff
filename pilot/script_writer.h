// Writing the pilot script "pilot.spt" in its fixed layout.
#pragma once

#include <string>

class PilotEditor;

// The script of the editor's pilot, CR LF line ends included.
std::string ComposePilotScript(const PilotEditor& editor);
// Writes "pilot.spt" of the pilot of PilotEditor into folder; false when it could not be
// written (any earlier file stays as it was).
bool WritePilotScript(const std::string& folder);
