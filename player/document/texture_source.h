#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "core/text/text_blocks.h"
#include "player/document/file_link.h"

namespace zor {

// A named set of picture links: the pictures of a sprite, the grid of sub-pictures
// in them, whether their colours are premultiplied, a pivot and a speed mode.
struct TQ_NamedFileLinkData {
  static constexpr uint32_t kVersion = 5;

  MediaParamTB<zor_string> name;
  ImageLinkVector links;
  uint32_t columns = 1;  // the picture is a grid of columns x rows sub-pictures
  uint32_t rows = 1;
  zor_string mainPath;
  int64_t mainId = 0;
  uint8_t premultiplied = 0;
  MediaParamT<Vec3> pivot;
  MediaParamT<int32_t> speedMode{-1};  // 0: the texture-source player takes its speed unscaled
  uint32_t version = kVersion;

  TQ_NamedFileLinkData() = default;
  // Named after the first link's file name.
  explicit TQ_NamedFileLinkData(const ImageLinkVector& from);
  TQ_NamedFileLinkData(const TQ_NamedFileLinkData& other) { CopyFrom(other); }
  TQ_NamedFileLinkData& operator=(const TQ_NamedFileLinkData&) = delete;
  void CopyFrom(const TQ_NamedFileLinkData& other);

  // Fields a stored version lacks keep their values; versions 0 and 1 take the
  // main key from the first link. A grid of 0 columns or rows reads as 1.
  void Load(TQ_IOF_Archive& archive);
  // Stages each link's data in the current document, then writes version 5.
  void Save(TQ_IOF_Archive& archive) const;
};

// Which picture a particle, sprite or glyph draws. Six kinds are stored; each keeps
// the parameters its picture was made with only to copy and write them back.
class ZOR_TextureSRC : public TQ_NamedFileLinkData, public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_TextureSRC";
  static constexpr uint32_t kVersion = 1;

  // One link to the picture the document files under a new GUID.
  ZOR_TextureSRC();
  ZOR_TextureSRC(const ZOR_TextureSRC& other) : TQ_NamedFileLinkData(other), TQ_IOF_Item() {}

  virtual std::unique_ptr<ZOR_TextureSRC> Clone() const = 0;

  // The kind's own parameters, then the base level and the link set.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

 protected:
  // The header of the kind's own level.
  virtual std::u16string_view KindName() const = 0;
  virtual uint32_t KindVersion() const = 0;
  virtual void LoadOwn(TQ_IOF_Archive&) {}
  virtual void SaveOwn(TQ_IOF_Archive&) const {}
};

// The common part of every kind: its stored name and its copy.
template <class X>
class TextureSourceKind : public ZOR_TextureSRC {
 public:
  std::unique_ptr<ZOR_TextureSRC> Clone() const override {
    return std::make_unique<X>(static_cast<const X&>(*this));
  }

 protected:
  std::u16string_view KindName() const override { return X::kStoredName; }
  uint32_t KindVersion() const override { return X::kVersion; }
};

class ZOR_ResIDTex : public TextureSourceKind<ZOR_ResIDTex> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ResIDTex";
  static constexpr uint32_t kVersion = 1;
};

class ZOR_ImgFileTex : public TextureSourceKind<ZOR_ImgFileTex> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ImgFileTex";
  static constexpr uint32_t kVersion = 1;
};

class ZOR_CustomTexure : public TextureSourceKind<ZOR_CustomTexure> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_CustomTexure";
  static constexpr uint32_t kVersion = 1;
};

class ZOR_SoftCircleTex : public TextureSourceKind<ZOR_SoftCircleTex> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SoftCircleTex";
  static constexpr uint32_t kVersion = 1;
  MediaParamTB<uint32_t> value1;
  MediaParamTB<uint32_t> value2;
  MediaParamTB<int32_t> value3;

 protected:
  void LoadOwn(TQ_IOF_Archive& archive) override;
  void SaveOwn(TQ_IOF_Archive& archive) const override;
};

class ZOR_TextTexure : public TextureSourceKind<ZOR_TextTexure> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_TextTexure";
  static constexpr uint32_t kVersion = 1;
  ZOR_TextTexure() = default;
  ZOR_TextTexure(const ZOR_TextTexure& other);

  MediaParamTB<zor_string> text;
  TextFontBlock font;
  TextParamGroup layer;

 protected:
  void LoadOwn(TQ_IOF_Archive& archive) override;
  void SaveOwn(TQ_IOF_Archive& archive) const override;
};

class ZOR_PolygonTex : public TextureSourceKind<ZOR_PolygonTex> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PolygonTex";
  static constexpr uint32_t kVersion = 1;
  MediaParamTB<uint32_t> value1;
  MediaParamTB<uint32_t> value2;
  UINTSclaleTo<float> value3{0, 1.0f, 0.0f};
  MediaParamTB<int32_t> value4;
  MediaParamTB<int32_t> value5;

 protected:
  void LoadOwn(TQ_IOF_Archive& archive) override;
  void SaveOwn(TQ_IOF_Archive& archive) const override;
};

// Fills the texture-source registry with the six kinds; the loader calls it once.
bool RegisterTextureSources();

}  // namespace zor
