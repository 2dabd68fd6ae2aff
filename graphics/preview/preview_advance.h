// The preview player's step rule: frames counted down, each step's voice started when it
// begins, the end of the animation stopping playback.
#pragma once

class PilotEditor;

// One frame's advance of the preview fields; does nothing while not playing.
void AdvancePreview(PilotEditor& editor);
