/*
 * Loads, saves and copies the link sets behind textures, and the kinds of texture source built on
 * them. A stored source has two levels: Save writes the kind's header and own parameters, then the
 * base header and the link set, and Load takes them back in that order once the kind's header has
 * been read. Fields are found by position, so each load and save pair must keep the same sequence.
 */
#include "player/document/texture_source.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "player/document/guid_key.h"

namespace zor {

TQ_NamedFileLinkData::TQ_NamedFileLinkData(const ImageLinkVector& from) {
  for (const auto& link : from) links.push_back(std::make_unique<TQ_ImageFileLink>(*link));
  if (!links.empty()) name.value = links.front()->GetFileName();
}

// The argument must be another object, because the links are cleared before they are copied. Each
// link is duplicated, so the two sets share none.
void TQ_NamedFileLinkData::CopyFrom(const TQ_NamedFileLinkData& other) {
  name.value = other.name.value;
  links.clear();
  for (const auto& link : other.links) links.push_back(std::make_unique<TQ_ImageFileLink>(*link));
  columns = other.columns;
  rows = other.rows;
  mainPath = other.mainPath;
  mainId = other.mainId;
  premultiplied = other.premultiplied;
  pivot.Assign(other.pivot);
  speedMode.Assign(other.speedMode);
  version = other.version;
}

void TQ_NamedFileLinkData::Load(TQ_IOF_Archive& archive) {
  archive.Read(name.value);
  ReadImageLinks(archive, links);
  uint32_t stored = 0;
  archive.Read(stored);
  // Each test adds the fields of one version: a stored 3 reads the grid, main key and
  // premultiplied flag, and leaves pivot and speed mode alone.
  if (stored >= 1) {
    archive.Read(columns);
    archive.Read(rows);
    columns = std::max(columns, 1u);
    rows = std::max(rows, 1u);
  }
  if (stored >= 2) {
    LinkKey main{mainPath, mainId};
    main.Read(archive);
    mainPath = main.path;
    mainId = main.id;
  } else if (!links.empty()) {
    mainPath = links.front()->path;
    mainId = links.front()->id;
  }
  if (stored >= 3) archive.Read(premultiplied);
  if (stored >= 4) {
    Vec3 read = pivot.value;
    archive.Read(read);
    pivot.AssignValue(read);
  }
  if (stored >= 5) {
    int32_t mode = speedMode.value;
    archive.Read(mode);
    speedMode.AssignValue(mode);
  }
}

void TQ_NamedFileLinkData::Save(TQ_IOF_Archive& archive) const {
  archive.Write(name.value);
  WriteImageLinkVector(archive, links);
  // Writes the current format number, whatever the version field holds, since all the fields of
  // that format follow.
  archive.Write(kVersion);
  archive.Write(columns);
  archive.Write(rows);
  LinkKey{mainPath, mainId}.Write(archive);
  archive.Write(premultiplied);
  archive.Write(pivot.value);
  archive.Write(speedMode.value);
}

ZOR_TextureSRC::ZOR_TextureSRC() {
  const TQ_FileLink3 picture = TQ_FileLink3::ConstructFromPath(GuidToText(Guid::New()));
  // The single link and the main key name the same picture. Copies go through the other
  // constructor and so keep their GUID.
  links.push_back(std::make_unique<TQ_ImageFileLink>(picture.Key()));
  mainPath = picture.path;
  mainId = picture.id;
  name.value = links.front()->GetFileName();
}

void ZOR_TextureSRC::Load(TQ_IOF_Archive& archive, uint32_t) {
  LoadOwn(archive);
  // Steps over the base level's header; what it returns is not used.
  archive.ReadLevelHeader();
  TQ_NamedFileLinkData::Load(archive);
}

bool ZOR_TextureSRC::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(KindName(), KindVersion());
  SaveOwn(archive);
  // This kVersion is the class's own 1, hiding the link set's 5, which the next call writes
  // itself.
  archive.WriteLevelHeader(kStoredName, kVersion);
  // The qualified name matters: a plain Save would call this virtual method again without end.
  TQ_NamedFileLinkData::Save(archive);
  return true;
}

void ZOR_SoftCircleTex::LoadOwn(TQ_IOF_Archive& archive) {
  value1.LoadRaw(archive);
  value2.LoadRaw(archive);
  value3.LoadRaw(archive);
}

void ZOR_SoftCircleTex::SaveOwn(TQ_IOF_Archive& archive) const {
  value1.Save(archive);
  value2.Save(archive);
  value3.Save(archive);
}

ZOR_TextTexure::ZOR_TextTexure(const ZOR_TextTexure& other)
    : TextureSourceKind(other), text(other.text), layer(other.layer) {
  font.CopyFrom(other.font);
}

void ZOR_TextTexure::LoadOwn(TQ_IOF_Archive& archive) {
  text.LoadRaw(archive);
  font.Load(archive);
  layer.Load(archive);
}

void ZOR_TextTexure::SaveOwn(TQ_IOF_Archive& archive) const {
  text.Save(archive);
  font.Save(archive);
  layer.Save(archive);
}

void ZOR_PolygonTex::LoadOwn(TQ_IOF_Archive& archive) {
  value1.LoadRaw(archive);
  value2.LoadRaw(archive);
  value3.LoadNotifying(archive);
  value4.LoadRaw(archive);
  value5.LoadRaw(archive);
}

void ZOR_PolygonTex::SaveOwn(TQ_IOF_Archive& archive) const {
  value1.Save(archive);
  value2.Save(archive);
  value3.Save(archive);
  value4.Save(archive);
  value5.Save(archive);
}

bool RegisterTextureSources() {
  // The chain stops at the first failure, leaving the later kinds unregistered.
  return RegisterStoredClass<ZOR_ResIDTex, ZOR_TextureSRC>() &&
         RegisterStoredClass<ZOR_ImgFileTex, ZOR_TextureSRC>() &&
         RegisterStoredClass<ZOR_SoftCircleTex, ZOR_TextureSRC>() &&
         RegisterStoredClass<ZOR_TextTexure, ZOR_TextureSRC>() &&
         RegisterStoredClass<ZOR_PolygonTex, ZOR_TextureSRC>() &&
         RegisterStoredClass<ZOR_CustomTexure, ZOR_TextureSRC>();
}

}  // namespace zor
