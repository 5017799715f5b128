/*
 * Files the MP3 and WAV sounds under their common scene-object base, so that stored projects can
 * name either.
 */
#include "player/sound/sound_classes.h"

#include "core/io/registry.h"
#include "player/sound/mp3_sound.h"
#include "player/sound/wav_sound.h"

namespace zor {

void RegisterSoundClasses() {
  RegisterStoredClass<TQ_MP3_Constructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_WAV_Constructor, TQ_ABObj_Constructor>();
}

}  // namespace zor
