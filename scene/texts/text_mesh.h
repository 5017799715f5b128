#pragma once
// The glyph mesh a 3D text stores: the record as read, written back byte for
// byte, and its device copy made on the first draw.
#include <cstdint>
#include <memory>

#include "platform/media/fvf_mesh.h"

namespace zor {

class TQ_IOF_Archive;
struct DeviceMesh;
namespace gfx {
class Device;
}

struct TextMesh {
  FvfMesh record;
  std::shared_ptr<const DeviceMesh> uploaded;  // null: not made, or refused
  const gfx::Device* uploadedTo = nullptr;
};

// The stored record: u32 faces F, vertices V, options, format, bytes per
// vertex B, then V x B vertex bytes, F x 6 index bytes and F x 4 attribute
// bytes. A record longer than the bytes left refuses the stream; one that
// makes no drawable mesh (stride, 32-bit indices, an index past the
// vertices) is read past and gives null.
std::shared_ptr<TextMesh> ReadTextMesh(TQ_IOF_Archive& archive);
// Null writes a record of no faces, no vertices and no format.
void WriteTextMesh(TQ_IOF_Archive& archive, const TextMesh* mesh);
// The device copy, made when this device has none (null when it refuses the mesh).
void MakeDeviceMesh(TextMesh& mesh, gfx::Device& device);
// Draws the faces of subset `attribute`, making the device copy first when
// this device has none; nothing when the device refuses the mesh.
void DrawTextMeshSubset(TextMesh& mesh, gfx::Device& device, uint32_t attribute);

}  // namespace zor
