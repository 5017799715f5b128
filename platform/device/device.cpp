/*
 * Holds the whole state of a Direct3D 9 style device and turns each draw into a DrawCall whose
 * ranges have been checked before it goes to Draw. Setters store into state_ first and then report
 * through OnStateChange, so the receiver already finds the new value; a refused setting is neither
 * stored nor reported. Draws that cannot be made are dropped without an error. Two flags cut
 * across this: a lost device draws nothing until Reset succeeds, and an abandoned frame draws
 * nothing until the next BeginScene.
 */
#include "platform/device/device.h"

#include <algorithm>

#include "platform/device/fvf.h"
#include "platform/device/png_writer.h"
#include "platform/device/software_rasteriser.h"

namespace zor::gfx {

namespace {

// SetTransform depends on this check: its last branch subtracts D3DTS_TEXTURE0 and needs a result
// from 0 to 7.
bool ValidTransform(D3DTRANSFORMSTATETYPE type) {
  return type == D3DTS_WORLD || type == D3DTS_VIEW || type == D3DTS_PROJECTION ||
         (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7);
}

}  // namespace

// Four triangles take 12 vertices as a list but 6 as a strip or fan. Zero primitives give 0, not
// the 2 a strip's formula would yield, and an unknown type gives 0 too; the draw methods take 0 as
// nothing to draw.
uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t n) {
  if (n == 0) return 0;
  switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return 2 * n;
    case D3DPT_LINESTRIP: return n + 1;
    case D3DPT_TRIANGLELIST: return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n + 2;
  }
  return 0;
}

// Sizes below 1 are raised to 1 here, whereas Reset refuses them.
Device::Device(int backBufferWidth, int backBufferHeight)
    : back_width_(std::max(1, backBufferWidth)), back_height_(std::max(1, backBufferHeight)) {
  ResetState();
}

// Makes new surfaces and puts every state back to its default. Old surfaces live on only while
// someone else holds them, and no OnStateChange is sent for the new values.
void Device::ResetState() {
  back_buffer_ = std::make_shared<Surface>(back_width_, back_height_, D3DUSAGE_RENDERTARGET,
                                           D3DFMT_A8R8G8B8);
  auto_depth_ = std::make_shared<Surface>(back_width_, back_height_, D3DUSAGE_DEPTHSTENCIL,
                                          D3DFMT_D24S8);
  // The state is replaced before the surfaces are bound, as the assignment would otherwise wipe
  // the bindings.
  state_ = DeviceState();
  state_.render_target = back_buffer_;
  state_.depth_stencil = auto_depth_;
  state_.viewport = {0, 0, uint32_t(back_width_), uint32_t(back_height_), 0, 1};
}

// Lifts the interruption of the previous frame, so Interrupted asks its callback again.
bool Device::BeginScene() {
  abandoned_ = false;
  return !lost_;
}

void Device::EndScene() {}

bool Device::Reset(int backBufferWidth, int backBufferHeight) {
  // A refused size leaves everything as it was, including a lost device.
  if (backBufferWidth <= 0 || backBufferHeight <= 0) return false;
  back_width_ = backBufferWidth;
  back_height_ = backBufferHeight;
  // The new size must be stored by now, since ResetState builds the surfaces and the viewport from
  // it.
  ResetState();
  lost_ = false;
  return true;
}

void Device::PresentationSize(int* width, int* height) const {
  *width = back_width_;
  *height = back_height_;
}

// The limits match what the methods accept: one light and one stream because only index 0 is
// taken, and a highest vertex index of 0xFFFF because indices have 16 bits.
D3DCAPS9 Device::GetDeviceCaps() const {
  D3DCAPS9 caps;
  caps.MaxTextureWidth = caps.MaxTextureHeight = kMaxTextureSize;
  caps.TextureOpCaps = D3DTEXOPCAPS_BUMPENVMAP;
  caps.MaxTextureBlendStages = caps.MaxSimultaneousTextures = kMaxTextureStages;
  caps.MaxUserClipPlanes = kMaxClipPlanes;
  caps.MaxActiveLights = 1;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFF;
  caps.MaxStreams = 1;
  return caps;
}

bool Device::CheckDeviceFormat(uint32_t usage, D3DFORMAT format) const {
  // Depth usage is looked at first, so it decides when both usage bits are set.
  if (usage & D3DUSAGE_DEPTHSTENCIL) return format == D3DFMT_D24S8;
  if (usage & D3DUSAGE_RENDERTARGET)
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
  return IsTextureFormat(format);
}

std::shared_ptr<Texture> Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                               uint32_t usage, D3DFORMAT format, D3DPOOL pool) {
  // Only the render-target bit is passed on, so other usage bits have no influence on which
  // formats are accepted.
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
      !CheckDeviceFormat(usage & D3DUSAGE_RENDERTARGET, format))
    return nullptr;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return nullptr;
  // With software_ set, a render target can be refused for its size alone, so callers must be
  // ready for null here.
  if (software_ && (usage & D3DUSAGE_RENDERTARGET) &&
      ScalesBackBufferUp(width, height, back_width_, back_height_))
    return nullptr;
  return std::make_shared<Texture>(width, height, levels, usage, format, pool);
}

std::shared_ptr<VertexBuffer> Device::CreateVertexBuffer(uint32_t length, uint32_t usage,
                                                         uint32_t fvf, D3DPOOL pool) {
  if (length == 0) return nullptr;
  return std::make_shared<VertexBuffer>(length, usage, fvf, pool);
}

std::shared_ptr<IndexBuffer> Device::CreateIndexBuffer(uint32_t length, uint32_t usage,
                                                       D3DFORMAT format, D3DPOOL pool) {
  if (length == 0 || format != D3DFMT_INDEX16) return nullptr;
  return std::make_shared<IndexBuffer>(length, usage, format, pool);
}

std::shared_ptr<ShaderProgram> Device::CreateShaderProgram(std::string vertexMain,
                                                           std::string fragmentMain) {
  return std::make_shared<ShaderProgram>(std::move(vertexMain), std::move(fragmentMain));
}

std::shared_ptr<Surface> Device::GetRenderTarget(uint32_t index) const {
  return index == 0 ? state_.render_target : nullptr;
}

bool Device::SetRenderTarget(uint32_t index, std::shared_ptr<Surface> surface) {
  // Null is refused, so this method cannot leave the device without a target;
  // SetDepthStencilSurface does accept null, to unbind.
  if (index != 0 || !surface || !(surface->Usage() & D3DUSAGE_RENDERTARGET)) return false;
  // The size is read before the move, which leaves `surface` empty.
  const D3DSURFACE_DESC desc = surface->GetDesc();
  state_.render_target = std::move(surface);
  // The viewport is widened to the whole new target, so a smaller one has to be set after the
  // target, not before.
  state_.viewport = {0, 0, desc.Width, desc.Height, 0, 1};
  OnStateChange({StateChange::kRenderTarget});
  OnStateChange({StateChange::kViewport});
  return true;
}

void Device::SetDepthStencilSurface(std::shared_ptr<Surface> surface) {
  state_.depth_stencil = std::move(surface);
  OnStateChange({StateChange::kDepthStencil});
}

void Device::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  // The number indexes the array below, so one out of range is dropped; GetRenderState answers 0
  // for it.
  if (state >= kRenderStateCount) return;
  state_.render[state] = value;
  OnStateChange({StateChange::kRender, state, 0, value});
}

uint32_t Device::GetRenderState(D3DRENDERSTATETYPE state) const {
  return state < kRenderStateCount ? state_.render[state] : 0;
}

void Device::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  // The check on `type` matters as much as that on the sampler, since both are array indices.
  if (sampler >= kMaxTextureStages || type >= kSamplerStateCount) return;
  state_.sampler[sampler][type] = value;
  OnStateChange({StateChange::kSampler, sampler, type, value});
}

uint32_t Device::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const {
  if (sampler >= kMaxTextureStages || type >= kSamplerStateCount) return 0;
  return state_.sampler[sampler][type];
}

void Device::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return;
  state_.stage[stage][type] = value;
  OnStateChange({StateChange::kStage, stage, type, value});
}

uint32_t Device::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const {
  if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return 0;
  return state_.stage[stage][type];
}

// The device keeps a share of the texture while it is bound; null unbinds the stage.
void Device::SetTexture(uint32_t stage, std::shared_ptr<Texture> texture) {
  if (stage >= kMaxTextureStages) return;
  state_.textures[stage] = std::move(texture);
  OnStateChange({StateChange::kTexture, stage});
}

std::shared_ptr<Texture> Device::GetTexture(uint32_t stage) const {
  return stage < kMaxTextureStages ? state_.textures[stage] : nullptr;
}

void Device::SetTransform(D3DTRANSFORMSTATETYPE type, const Matrix& matrix) {
  if (!ValidTransform(type)) return;
  if (type == D3DTS_WORLD) state_.world = matrix;
  else if (type == D3DTS_VIEW) state_.view = matrix;
  else if (type == D3DTS_PROJECTION) state_.projection = matrix;
  else state_.texture_transform[type - D3DTS_TEXTURE0] = matrix;
  OnStateChange({StateChange::kTransform, type});
}

Matrix Device::GetTransform(D3DTRANSFORMSTATETYPE type) const {
  if (type == D3DTS_WORLD) return state_.world;
  if (type == D3DTS_VIEW) return state_.view;
  if (type == D3DTS_PROJECTION) return state_.projection;
  if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
    return state_.texture_transform[type - D3DTS_TEXTURE0];
  // An unknown type gets a default Matrix, as there is no slot to read.
  return Matrix{};
}

void Device::SetMaterial(const D3DMATERIAL9& material) {
  state_.material = material;
  OnStateChange({StateChange::kMaterial});
}

void Device::SetLight(uint32_t index, const D3DLIGHT9& light) {
  if (index != 0) return;
  state_.light = light;
  OnStateChange({StateChange::kLight});
}

// The switch is kept apart from the light's values, so turning it off and on again needs no new
// SetLight.
void Device::LightEnable(uint32_t index, bool enable) {
  if (index != 0) return;
  state_.light_enabled = enable;
  OnStateChange({StateChange::kLightEnable, 0, 0, enable});
}

void Device::SetClipPlane(uint32_t index, const Plane& plane) {
  if (index >= kMaxClipPlanes) return;
  state_.clip_planes[index] = plane;
  OnStateChange({StateChange::kClipPlane, index});
}

Plane Device::GetClipPlane(uint32_t index) const {
  return index < kMaxClipPlanes ? state_.clip_planes[index] : Plane{};
}

void Device::SetViewport(const D3DVIEWPORT9& viewport) {
  state_.viewport = viewport;
  OnStateChange({StateChange::kViewport});
}

// Any value is stored; whether it describes a usable vertex is found out in Drawable at draw time.
void Device::SetFVF(uint32_t fvf) {
  state_.fvf = fvf;
  OnStateChange({StateChange::kFvf, 0, 0, fvf});
}

// Offset and stride are in bytes and are not checked against the buffer until a draw, when the
// vertex range is known.
void Device::SetStreamSource(uint32_t stream, std::shared_ptr<VertexBuffer> buffer, uint32_t offset,
                             uint32_t stride) {
  if (stream != 0) return;
  state_.stream = {std::move(buffer), offset, stride};
  OnStateChange({StateChange::kStream, 0, 0, stride});
}

void Device::SetIndices(std::shared_ptr<IndexBuffer> indices) {
  state_.indices = std::move(indices);
  OnStateChange({StateChange::kIndices});
}

void Device::SetShaderProgram(std::shared_ptr<ShaderProgram> program, std::shared_ptr<ShaderProgram> outside) {
  // `outside` is kept only along with a program, so a null program clears both. This must come
  // before the move below, which empties `program`.
  state_.shader_outside = program ? std::move(outside) : nullptr;
  state_.shader = std::move(program);
  OnStateChange({StateChange::kShader});
}

// Once the callback has answered true it is not asked again, and every later draw of the frame is
// dropped, until BeginScene.
bool Device::Interrupted() {
  if (!abandoned_ && interrupted_ && interrupted_()) abandoned_ = true;
  return abandoned_;
}

bool Device::Drawable(uint32_t stride) {
  // A stride of 0 from LayoutOfFvf refuses the draw. A vertex stride larger than the layout is
  // fine, as the rest is padding.
  const uint32_t needed = LayoutOfFvf(state_.fvf).stride;
  return !Interrupted() && !lost_ && needed != 0 && stride >= needed;
}

void Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
  const StreamSource& s = state_.stream;
  const uint32_t count = VertexCountOf(type, primitiveCount);
  if (!Drawable(s.stride) || !s.buffer || count == 0) return;
  // Computed in 64 bits so that large arguments cannot wrap past the length check. With offset 16,
  // start 10 and stride 32, first is 336; two listed triangles take 6 vertices and end at 528,
  // which a buffer of 528 bytes still holds.
  const uint64_t first = s.offset + uint64_t(startVertex) * s.stride;
  const uint64_t end = first + uint64_t(count) * s.stride;
  if (end > s.buffer->Length()) return;
  DrawCall call;
  call.type = type;
  call.primitive_count = primitiveCount;
  call.vertices = s.buffer->Bytes().data() + first;
  call.vertex_bytes = uint32_t(end - first);
  call.stride = s.stride;
  call.vertex_count = count;
  call.vertex_buffer = s.buffer.get();
  call.stream_offset = s.offset;
  call.first_vertex = int32_t(startVertex);
  Draw(call);
}

void Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minIndex,
                                  uint32_t numVertices, uint32_t startIndex,
                                  uint32_t primitiveCount) {
  const StreamSource& s = state_.stream;
  const uint32_t count = VertexCountOf(type, primitiveCount);
  if (!Drawable(s.stride) || !s.buffer || !state_.indices || count == 0) return;
  const auto& ib = state_.indices->Bytes();
  // Two bytes per index. This has to pass before the search below, which reads `count` indices.
  if ((uint64_t(startIndex) + count) * 2 > ib.size()) return;
  const auto* indices = reinterpret_cast<const uint16_t*>(ib.data()) + startIndex;
  // The largest index sets how many vertices are needed: 0, 1, 2, 2, 1, 3 uses 4.
  const uint32_t used = uint32_t(*std::max_element(indices, indices + count)) + 1;
  // Signed, since the base may be negative: offset 64, base -1 and stride 32 start at byte 32. A
  // start before the buffer is refused below.
  const int64_t first = int64_t(s.offset) + int64_t(baseVertexIndex) * s.stride;
  const int64_t end = first + int64_t(used) * s.stride;
  if (first < 0 || end > int64_t(s.buffer->Length())) return;
  DrawCall call;
  call.type = type;
  call.primitive_count = primitiveCount;
  call.vertices = s.buffer->Bytes().data() + first;
  call.vertex_bytes = uint32_t(end - first);
  call.stride = s.stride;
  call.vertex_count = used;
  // The indices go on unchanged, because `vertices` already includes the base and index 0 means
  // its first vertex.
  call.indices = indices;
  call.vertex_buffer = s.buffer.get();
  call.stream_offset = s.offset;
  call.first_vertex = baseVertexIndex;
  call.index_buffer = state_.indices.get();
  call.first_index = startIndex;
  Draw(call);
}

void Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                             uint32_t stride) {
  const uint32_t count = VertexCountOf(type, primitiveCount);
  // Like Direct3D 9, a user-pointer draw leaves stream 0 unset.
  SetStreamSource(0, nullptr, 0, 0);
  // The unbinding above happens even when the draw is dropped here. No length comes with the
  // pointer, so the caller must supply at least count * stride bytes.
  if (!Drawable(stride) || !vertices || count == 0) return;
  DrawCall call;
  call.type = type;
  call.primitive_count = primitiveCount;
  call.vertices = static_cast<const uint8_t*>(vertices);
  call.vertex_bytes = count * stride;
  call.stride = stride;
  call.vertex_count = count;
  Draw(call);
}

void Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                    uint32_t primitiveCount, const void* indices,
                                    D3DFORMAT indexFormat, const void* vertices, uint32_t stride) {
  const uint32_t count = VertexCountOf(type, primitiveCount);
  // Like Direct3D 9, a user-pointer draw leaves stream 0 and the indices unset.
  SetStreamSource(0, nullptr, 0, 0);
  SetIndices(nullptr);
  if (!Drawable(stride) || !vertices || !indices || indexFormat != D3DFMT_INDEX16 || count == 0)
    return;
  const auto* idx = static_cast<const uint16_t*>(indices);
  const uint32_t used = uint32_t(*std::max_element(idx, idx + count)) + 1;
  // The vertices given are counted from the start of the array: minIndex 4 with numVertices 4
  // allows indices up to 7, so `used` may be at most 8.
  if (used > uint64_t(minIndex) + numVertices) return;  // an index past the vertices given
  DrawCall call;
  call.type = type;
  call.primitive_count = primitiveCount;
  call.vertices = static_cast<const uint8_t*>(vertices);
  call.vertex_bytes = used * stride;
  call.stride = stride;
  call.vertex_count = used;
  call.indices = idx;
  Draw(call);
}

// Reads the device's own back buffer, even while another render target is bound. False means that
// either reading the pixels or writing the file failed.
bool Device::CaptureFrame(const std::string& pngPath) {
  std::vector<uint32_t> argb;
  if (!ReadPixels(*back_buffer_, &argb)) return false;
  return WritePng(pngPath, back_width_, back_height_, argb);
}

}  // namespace zor::gfx
