/*
 * Answers with the calling thread's installed settings, or else one shared static record.
 */
#include "player/document/view_settings.h"

namespace zor {

DocViewSettings& CurrentViewSettings() {
  if (DocViewSettings* settings = ThreadSlot<DocViewSettings>::Get()) return *settings;
  static DocViewSettings none;
  return none;
}

}  // namespace zor
