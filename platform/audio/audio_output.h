#pragma once
#include <cstdint>

namespace zor {

class Mixer;

// The process's audio device: opened once at start-up, fed by the shared
// mixer from SDL's audio thread. When no device can be opened everything
// still runs and stays silent; the audio libraries' own complaints are kept
// off standard error, and the caller says what it needs to.
class AudioOutput {
 public:
  // The mixer every player attaches its voices to by default.
  static Mixer& SharedMixer();

  // Opens the default device (48 kHz stereo float, converted by SDL to what
  // the hardware takes) and starts it. False when there is no device.
  static bool Open();
  // Stops the device; safe to call when it is not open.
  static void Close();
  static bool IsOpen();

  // The SDL event type that graphs with notification post at the end of a
  // track (user.code is the event code, data1 the graph); 0 when SDL has no
  // event type left.
  static uint32_t EventType();
};

}  // namespace zor
