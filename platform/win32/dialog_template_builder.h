// A dialog template of resources/ as the in-memory DLGTEMPLATEEX that CreateDialogIndirectParamW
// builds the window from: the real control classes, the template's font, its styles.
#pragma once

#include <windows.h>

#include <vector>

#include "resources/dialog_templates.h"

namespace dialog_template_builder {

// The template's bytes, DWORD-aligned as the system requires. The menu is not in it (the
// dialog sets its menu after creation, from the menu template).
std::vector<DWORD> Build(const resources::DialogTemplate& dialogTemplate);

// The window styles of a dialog and of one of its controls.
DWORD DialogStyle(uint32_t styles);
DWORD ControlStyle(const resources::ControlTemplate& control);

}  // namespace dialog_template_builder
