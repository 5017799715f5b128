/*
 * Builds four-corner strip rectangles and fits pictures into views. Construction puts every
 * position at 0, and the other functions then set or scale x and y only, so depth and texture
 * coordinates stay as constructed. Sizes used as divisors pass through DivisorSize first.
 */
#include "player/device/quad_rect.h"

#include <cmath>

#include "player/device/device_record.h"

namespace zor {

void QuadRect::SetIdentity() {
  for (int i = 0; i < 4; ++i) c[i] = {0, 0, 1, kStripUv[i][0], kStripUv[i][1]};
}

QuadRect QuadRect::FromSize(float w, float h) {
  QuadRect q;
  // Coordinates not set here are still 0 from the constructor, which leaves c[1] at the origin.
  q.c[0].y = h;
  q.c[2].x = w;
  q.c[2].y = h;
  q.c[3].x = w;
  return q;
}

void QuadRect::SetFullBackBuffer() {
  const DeviceRecord& d = CurrentDeviceRecord();
  *this = FromSize(float(d.backBufferWidth), float(d.backBufferHeight));
}

void QuadRect::ScaleToBackBuffer(int a, int b) {
  const DeviceRecord& d = CurrentDeviceRecord();
  const float sx = float(d.backBufferWidth) / DivisorSize(float(a));
  const float sy = float(d.backBufferHeight) / DivisorSize(float(b));
  for (QuadCorner& corner : c) {
    corner.x *= sx;
    corner.y *= sy;
  }
}

QuadRect FitRectToAspect(uint32_t pictureWidth, uint32_t pictureHeight, int a, int b) {
  const float r = DivisorSize(float(pictureHeight)) / DivisorSize(float(pictureWidth));
  const float t = float(b) / DivisorSize(float(a));
  float fw, fh, left, top;
  // A 200 x 100 picture in a 100 x 100 view has r 0.5 and t 1, so it takes the full width: fh 50,
  // top 25.
  if (r > t) {
    fh = float(b);
    fw = float(b) / r;
    left = (float(a) - fw) * 0.5f;
    top = 0;
  } else {
    fw = float(a);
    fh = float(a) * r;
    left = 0;
    top = (float(b) - fh) * 0.5f;
  }
  QuadRect q;
  q.c[0].x = left;
  q.c[0].y = top + fh;
  q.c[1].x = left;
  q.c[1].y = top;
  q.c[2].x = left + fw;
  q.c[2].y = top + fh;
  q.c[3].x = left + fw;
  q.c[3].y = top;
  return q;
}

int RoundToInt(float f) { return int(std::nearbyint(f)); }

}  // namespace zor
