/*
 * Guards the link between the player's classes and the names they are stored under in projects.
 * The registration functions first fill the reader tables, and then a template helper checks one
 * class at a time. For each, the declared name must belong to the right family and must lead to
 * the reader for that very class. If either breaks, stored objects of the class could no longer be
 * loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/io/class_names.h"
#include "core/io/registry.h"
#include "player/document/texture_source.h"
#include "player/render/slide_renderer.h"
#include "player/show/slide_container.h"
#include "player/show/slide_show.h"
#include "player/sound/mp3_sound.h"
#include "player/sound/sound_classes.h"
#include "player/sound/wav_sound.h"

namespace zor {
namespace {

// T is read back under the name it declares (the one its Save writes), and that
// name is one projects store for the family.
template <class T, class Base>
void ExpectReadUnderItsStoredName(ClassFamily family) {
  const std::string name = ToUtf8(T::kStoredName);
  EXPECT_TRUE(IsStoredClassName(family, T::kStoredName)) << name;
  // Comparing the address with the shared instance proves that the name leads to this class's
  // reader, and not to another one registered under the same name.
  const IOF_Virtual_ReaderII<Base>* reader = &IOF_Virtual_ReaderT_II<T, Base>::Instance();
  EXPECT_EQ(IOF_Virtual_ReaderII<Base>::Find(T::kStoredName), reader) << name;
}

TEST(StoredClassNames, PlayerClassesAreReadUnderTheNamesTheyDeclare) {
  // Registration has to come first, because Find searches what has been registered.
  RegisterShowClasses();
  RegisterSoundClasses();
  RegisterTextureSources();
  // The base type selects the reader table and must fit the family; a renderer or slide is its own
  // base, while sounds and textures share one.
  ExpectReadUnderItsStoredName<TQ_2D_Light, TQ_2D_Light>(ClassFamily::kSlideRenderer);
  ExpectReadUnderItsStoredName<TQ_SlideContainer, TQ_SlideContainer>(ClassFamily::kSlide);
  ExpectReadUnderItsStoredName<TQ_MP3_Constructor, TQ_ABObj_Constructor>(ClassFamily::kSceneObject);
  ExpectReadUnderItsStoredName<TQ_WAV_Constructor, TQ_ABObj_Constructor>(ClassFamily::kSceneObject);
  ExpectReadUnderItsStoredName<ZOR_ResIDTex, ZOR_TextureSRC>(ClassFamily::kTextureSource);
  ExpectReadUnderItsStoredName<ZOR_ImgFileTex, ZOR_TextureSRC>(ClassFamily::kTextureSource);
  ExpectReadUnderItsStoredName<ZOR_CustomTexure, ZOR_TextureSRC>(ClassFamily::kTextureSource);
  ExpectReadUnderItsStoredName<ZOR_SoftCircleTex, ZOR_TextureSRC>(ClassFamily::kTextureSource);
  ExpectReadUnderItsStoredName<ZOR_TextTexure, ZOR_TextureSRC>(ClassFamily::kTextureSource);
  ExpectReadUnderItsStoredName<ZOR_PolygonTex, ZOR_TextureSRC>(ClassFamily::kTextureSource);
}

}  // namespace
}  // namespace zor
