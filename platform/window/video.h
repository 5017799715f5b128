#pragma once

namespace zor {

// Starts SDL's video, events and timer for the rest of the process, with the
// OpenGL library loaded once and kept: unloading Mesa's EGL leaks memory,
// which sanitizer runs would report as ours. Nothing shuts it down; the
// process exit takes it all. Later calls only report whether it is running.
bool StartVideo();

// True when the video runs on SDL's offscreen driver although no driver was
// asked for (SDL_VIDEODRIVER unset): SDL found no display it could open, and
// a window made now would never be seen by anyone.
bool FoundNoDisplay();

}  // namespace zor
