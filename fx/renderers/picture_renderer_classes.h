#pragma once
// The picture renderers: slide renderers with their own look, chosen per
// slide by their stored class name.
#include <vector>

#include "player/device/quad_rect.h"

namespace zor {

// Puts the falling-code, water-ring, flame and underwater renderers into the
// slide-renderer registry, with the flame's heat effect.
void RegisterPictureRendererClasses();

// What a picture renderer covers: the whole picture as the view settings
// record it. Appends it and answers true.
bool AppendPictureBounds(std::vector<RectF>& rects);

}  // namespace zor
