/*
 * Reads and writes the mesh record of a 3D text and draws it through a device copy. Reading fills
 * only the record; the copy is made by MakeDeviceMesh, which DrawTextMeshSubset calls before
 * drawing. Reader and writer must keep the same order of header fields and blocks.
 */
#include "scene/texts/text_mesh.h"

#include <vector>

#include "core/io/archive.h"
#include "core/io/stream_error.h"
#include "platform/media/device_mesh.h"

namespace zor {

std::shared_ptr<TextMesh> ReadTextMesh(TQ_IOF_Archive& archive) {
  uint32_t faces = 0, vertices = 0, options = 0, format = 0, stride = 0;
  for (uint32_t* v : {&faces, &vertices, &options, &format, &stride}) archive.Read(*v);
  // In 64 bits: the products of hostile counts would wrap in 32.
  const uint64_t vertexBytes = uint64_t(vertices) * stride;
  // Three 16-bit indices a face, and below one 32-bit attribute a face. Two faces and four
  // vertices of 32 bytes need 128 + 12 + 8 = 148 bytes.
  const uint64_t indexBytes = uint64_t(faces) * 6;
  const uint64_t attributeBytes = uint64_t(faces) * 4;
  if (vertexBytes + indexBytes + attributeBytes > archive.Stream().BytesLeft())
    throw StreamFormatError("mesh record longer than the stream");
  std::vector<uint8_t> v(vertexBytes), ix(indexBytes), at(attributeBytes);
  archive.Stream().ReadBytes(uint32_t(vertexBytes), v.data());
  archive.Stream().ReadBytes(uint32_t(indexBytes), ix.data());
  archive.Stream().ReadBytes(uint32_t(attributeBytes), at.data());
  std::optional<FvfMesh> made = MakeFvfMesh(faces, vertices, options, format, stride, v, ix, at);
  // The record's bytes are already consumed, so the caller can read on after a null.
  if (!made) return nullptr;
  auto mesh = std::make_shared<TextMesh>();
  mesh->record = std::move(*made);
  return mesh;
}

void WriteTextMesh(TQ_IOF_Archive& archive, const TextMesh* mesh) {
  if (!mesh) {
    // Five zeros keep the header at full length; the reader then expects no blocks after it.
    for (int i = 0; i < 5; ++i) archive.Write(uint32_t{0});
    return;
  }
  const FvfMesh& m = mesh->record;
  for (uint32_t v : {m.FaceCount(), m.vertex_count, m.options, m.format, m.stride}) archive.Write(v);
  TQ_IOF_Virtual& out = archive.Stream();
  out.WriteBytes(uint32_t(m.vertices.size()), m.vertices.data());
  out.WriteBytes(uint32_t(m.indices.size() * sizeof(uint16_t)), m.indices.data());
  out.WriteBytes(uint32_t(m.attributes.size() * sizeof(uint32_t)), m.attributes.data());
}

void MakeDeviceMesh(TextMesh& mesh, gfx::Device& device) {
  if (mesh.uploadedTo == &device) return;
  std::optional<DeviceMesh> made = UploadMesh(device, mesh.record);
  mesh.uploaded = made ? std::make_shared<const DeviceMesh>(std::move(*made)) : nullptr;
  // Set after a refusal too, so a refused mesh is not uploaded again at each draw. Another device
  // replaces the copy.
  mesh.uploadedTo = &device;
}

void DrawTextMeshSubset(TextMesh& mesh, gfx::Device& device, uint32_t attribute) {
  MakeDeviceMesh(mesh, device);
  if (mesh.uploaded) mesh.uploaded->DrawSubset(device, attribute);
}

}  // namespace zor
