#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace zor {

// The polymorphic bases whose objects are stored by class name; one registry each.
enum class ClassFamily {
  kSceneObject,    // top-level scene objects (TQ_ABObj_Constructor)
  kItem,           // sub-objects of particle systems (ZOR_IOF_Item)
  kSlideRenderer,  // TQ_2D_Light
  kTextureSource,  // ZOR_TextureSRC
  kSlide,          // TQ_SlideContainer
  kShape,          // ZOR_VGeom2D
  kChronoControl,  // ZOR_ChronoCtrl
  kGraph,          // ZOR_VGraph
  kFigure,         // ZOR_VFigure
  kGradient,       // ZOR_VGradient
  kTimeline,       // ZOR_Timing
};

inline constexpr ClassFamily kAllClassFamilies[] = {
    ClassFamily::kSceneObject, ClassFamily::kItem,  ClassFamily::kSlideRenderer, ClassFamily::kTextureSource,
    ClassFamily::kSlide,       ClassFamily::kShape, ClassFamily::kChronoControl, ClassFamily::kGraph,
    ClassFamily::kFigure,      ClassFamily::kGradient, ClassFamily::kTimeline,
};

// Every class name a project may store for a family, exactly as stored, sorted.
// A class registers under these names; the test of each subsystem checks that what it
// registers is listed here.
std::span<const std::u16string_view> StoredClassNames(ClassFamily family);
bool IsStoredClassName(ClassFamily family, std::u16string_view name);

// The length in code units of the longest name above, of any family: no class
// name a project stores (of a base level either) is longer.
size_t LongestStoredClassName();

}  // namespace zor
