// How the picture box and the step picture box draw a picture; pilot-tool draws through the
// same function.
#pragma once

class Sprite;
class Window;

// One frame of the shared back buffer: grey, then the picture 1:1 at the top left when there
// is one, presented into box. Without a device nothing is drawn or presented.
void DrawIntoBox(Window* box, const Sprite* picture);
