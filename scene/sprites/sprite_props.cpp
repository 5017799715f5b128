/*
 * Holds the settings that sprite fields share, with their stored form and the arithmetic of fade
 * and size. Load accepts the older versions and leaves the defaults in place for what they lack,
 * while Save writes the newest form only. During play the geometry calls the per-sprite
 * operations, which a field overrides and which lean on PulseFade, SizeSprite and the view clock
 * here.
 */
#include "scene/sprites/sprite_props.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/timing/random_timeline.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

TQ_BaseSpriteProp::TQ_BaseSpriteProp() {
  spriteSpeed.scale = 0.01f;
  // 100 percent at a scale of 0.01 is normal speed, 1.
  spriteSpeed.SetValue(100);
}

// Written out by hand, so a new field needs a line here as well; without it, clones would silently
// start with the default value. The old pictures are shared, not copied.
TQ_BaseSpriteProp::TQ_BaseSpriteProp(const TQ_BaseSpriteProp& source)
    : TQ_ViewObjCtrl(source),
      count(source.count),
      size(source.size),
      transparency(source.transparency),
      blendMode(source.blendMode),
      colour(source.colour),
      pulseSpeed(source.pulseSpeed),
      pulseMin(source.pulseMin),
      pulseMax(source.pulseMax),
      sizeFactorMin(source.sizeFactorMin),
      sizeFactorMax(source.sizeFactorMax),
      image(source.image),
      secondImage(source.secondImage),
      editorValue(source.editorValue),
      editorFloat(source.editorFloat),
      atlasFrameCount(source.atlasFrameCount),
      atlasFrameRate(source.atlasFrameRate),
      atlasOn(source.atlasOn),
      imageMode(source.imageMode),
      flipVertical(source.flipVertical),
      flipHorizontal(source.flipHorizontal),
      refillOnFrameChange(source.refillOnFrameChange),
      spriteSpeed(source.spriteSpeed),
      changed(source.changed),
      legacyImages(source.legacyImages) {}

// The reads follow the stored order exactly, as nothing in the stream marks a single field. A new
// field goes at the end, behind a version check, together with a higher kVersion and a matching
// line in Save.
void TQ_BaseSpriteProp::Load(TQ_IOF_Archive& archive, uint32_t version) {
  TQ_ViewObjCtrl::Load(archive, archive.ReadLevelHeader());
  count.LoadRaw(archive);
  // Only versions up to 2 have a speed at this place.
  if (version <= 2) speed.LoadRaw(archive);
  size.LoadRaw(archive);
  transparency.LoadNotifying(archive);
  blendMode.LoadRaw(archive);
  colour.LoadRaw(archive);
  for (float* f : {&pulseSpeed, &pulseMin, &pulseMax, &sizeFactorMin, &sizeFactorMax}) archive.Read(*f);
  std::shared_ptr<LegacyImages> legacy;
  // Version 1 carries the pictures themselves, later versions links to them.
  if (version <= 1) {
    legacy = std::make_shared<LegacyImages>();
    ReadEmbeddedFiles(archive, legacy->frames);
    archive.Stream().ReadIdNamedData(legacy->second);
  } else {
    ReadFileLink(archive, image);
    ReadFileLink(archive, secondImage);
  }
  archive.Read(editorValue);
  archive.Read(editorFloat);
  archive.Read(atlasFrameCount);
  archive.Read(atlasFrameRate);
  archive.Read(atlasOn);
  if (legacy) {
    archive.ReadFloatVector(legacy->delays);
    legacyImages = std::move(legacy);
    // The frame delays end a version 1 object; none of the fields below are in it.
    return;
  }
  if (version >= 4) archive.Read(imageMode);
  if (version >= 5) {
    flipVertical.LoadRaw(archive);
    flipHorizontal.LoadRaw(archive);
  }
  // A version 5 object, for example, has the flips but keeps the default refill setting and sprite
  // speed.
  if (version >= 6) refillOnFrameChange.LoadRaw(archive);
  if (version >= 7) spriteSpeed.LoadNotifying(archive);
}

bool TQ_BaseSpriteProp::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  // The base level comes right after this header, where Load expects it.
  TQ_ViewObjCtrl::Save(archive);
  count.Save(archive);
  size.Save(archive);
  transparency.Save(archive);
  blendMode.Save(archive);
  colour.Save(archive);
  for (float f : {pulseSpeed, pulseMin, pulseMax, sizeFactorMin, sizeFactorMax}) archive.Write(f);
  WriteImageLink(archive, image);
  WriteImageLink(archive, secondImage);
  archive.Write(editorValue);
  archive.Write(editorFloat);
  archive.Write(atlasFrameCount);
  archive.Write(atlasFrameRate);
  archive.Write(atlasOn);
  archive.Write(imageMode);
  flipVertical.Save(archive);
  flipHorizontal.Save(archive);
  refillOnFrameChange.Save(archive);
  spriteSpeed.Save(archive);
  return true;
}

uint32_t TQ_BaseSpriteProp::LiveSpriteCount() const { return std::min(count.value, sprites::kMaxLiveSprites); }

float TQ_BaseSpriteProp::TimelineValue() const {
  const ZOR_Timing* timeline = Timeline();
  return timeline ? timeline->GetValue() : 1.0f;
}

int32_t TQ_BaseSpriteProp::TimelineState() const {
  const ZOR_Timing* timeline = Timeline();
  return timeline ? timeline->GetState() : kStateVisible;
}

void TQ_BaseSpriteProp::PulseFade(SpriteRecord& sprite) {
  sprite.fade += sprite.pulseSpeed * ViewStep();
  // With minimum 0, fade 0.05, speed -1 and step 0.1 the fade falls to -0.05: the sprite is placed
  // anew, its fade becomes 0 and its speed +1.
  if (sprite.fade < pulseMin) {
    InitSprite(sprite);
    // Set after InitSprite, which may choose a fade of its own.
    sprite.fade = pulseMin;
    sprite.pulseSpeed = -sprite.pulseSpeed;
  } else if (sprite.fade > pulseMax) {
    sprite.fade = pulseMax;
    sprite.pulseSpeed = -sprite.pulseSpeed;
  }
}

void TQ_BaseSpriteProp::UseRandomTimeline(const std::array<uint32_t, 6>& values, bool selectRandomKind) {
  std::unique_ptr<ZOR_Timing> made = ZOR_Timing::CreateByClassName(ZOR_RandomTimeLine::kStoredName);
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(made.get());
  // If no such timeline can be made, the timing stays as it was.
  if (!random) return;
  RandomTimeLineParams& p = random->params;
  p.first.min.AssignValue(values[0]);
  p.first.max.AssignValue(values[1]);
  p.second.min.AssignValue(values[2]);
  p.second.max.AssignValue(values[3]);
  p.fadeIn.SetValue(values[4]);
  p.fadeOut.SetValue(values[5]);
  if (selectRandomKind) timing.value = ZOR_SmartTiming::kRandom;
  // Ownership passes on here, so the parameters are filled in before.
  timing.SetTimeline(std::move(made));
}

void TQ_BaseSpriteProp::SizeSprite(SpriteRecord& sprite) const {
  const float d = float(size.value) * sprite.sizeFactor * 0.5f;
  // With size 100 and factor 1, d is 50: aspect 0.5 gives halves of 50 and 25, aspect 2 gives 25
  // and 50. An aspect of 0 takes this branch too, so the division below never meets it.
  if (sprite.aspect < 1.0f) {
    sprite.halfWidth = d;
    sprite.halfHeight = d * sprite.aspect;
  } else {
    sprite.halfWidth = d / sprite.aspect;
    sprite.halfHeight = d;
  }
}

}  // namespace zor
