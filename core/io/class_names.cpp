/*
 * Holds the class names a project may store, one table per class family, and answers whether a
 * name belongs to a family and how long the longest name is. A family's enum value picks its table
 * from kNamesByFamily, so the order there must follow ClassFamily. Membership is a binary search,
 * which makes the sort order of each table a working rule. The tables are compile-time constants,
 * so no set-up call is needed before the first question.
 */
#include "core/io/class_names.h"

#include <algorithm>

namespace zor {
namespace {

// The order is by code unit, not by dictionary: digits, upper case, underscore, lower case. So
// TQ_LightWaveFX stands before TQ_LightingConstructor because W is less than i, and
// ZOR_PtclSysPreset before ZOR_PtclSys_Builder because P is less than the underscore. An entry out
// of place can make the search miss it or its neighbours.
constexpr std::u16string_view kSceneObjectNames[] = {
    u"TQ_3D_in_2D_array_Constructor",
    u"TQ_AnimatedFont",
    u"TQ_Aurora",
    u"TQ_BackgroundCopy",
    u"TQ_BendFX",
    u"TQ_BirdConstructor",
    u"TQ_Bling",
    u"TQ_BlureFX",
    u"TQ_BokehLights",
    u"TQ_BrownAnimation",
    u"TQ_BumpFX",
    u"TQ_ButterflyConstructor",
    u"TQ_ClockConstructor",
    u"TQ_CloudFX",
    u"TQ_ColorShiftFX",
    u"TQ_CustomAirBrush",
    u"TQ_DayToNight",
    u"TQ_DischargeConstructor",
    u"TQ_DischargeFXConstructor",
    u"TQ_EraseLayerFX",
    u"TQ_ExpandFX",
    u"TQ_ExplosionConstructor",
    u"TQ_FallingStars",
    u"TQ_FireFX",
    u"TQ_FireworkSimple",
    u"TQ_FishConstructor",
    u"TQ_FlowConstructor",
    u"TQ_FlowerConstructor",
    u"TQ_FogConstructor",
    u"TQ_GhostConstructor",
    u"TQ_GodRayConstructor",
    u"TQ_GrassConstructor",
    u"TQ_HeatDistortion",
    u"TQ_LightBeams",
    u"TQ_LightFX",
    u"TQ_LightFX_II",
    u"TQ_LightWaveFX",
    u"TQ_LightingConstructor",
    u"TQ_LightningGN",
    u"TQ_MP3_Constructor",
    u"TQ_MoveFX",
    u"TQ_OstrelLinear",
    u"TQ_OstrelRadial",
    u"TQ_OstrelVortical",
    u"TQ_PathAnimtion",
    u"TQ_PatternBrush",
    u"TQ_PatternBrushC",
    u"TQ_PerspectiveFX",
    u"TQ_Plant",
    u"TQ_PtclFire",
    u"TQ_PtclFireStream",
    u"TQ_PtclFog",
    u"TQ_PtclSmoke",
    u"TQ_PtclSmoke2",
    u"TQ_PtclSmoke3",
    u"TQ_RadialRays",
    u"TQ_RadialWaveFX",
    u"TQ_RainConstructor",
    u"TQ_RainOnGlass",
    u"TQ_RayOfLight",
    u"TQ_RotationFX",
    u"TQ_SaturationFX",
    u"TQ_SaturationWaveFX",
    u"TQ_ScrollingTex",
    u"TQ_ScrollingTextConstructor",
    u"TQ_Shimmer",
    u"TQ_Smoke",
    u"TQ_SparkleConstructor",
    u"TQ_StatObjConstructor",
    u"TQ_StaticAnimation",
    u"TQ_StaticText",
    u"TQ_StaticTextConstructor",
    u"TQ_StreamPtclSys",
    u"TQ_StretchFX",
    u"TQ_TextLink",
    u"TQ_TextLinkConstructor",
    u"TQ_TwinklingStars",
    u"TQ_WAV_Constructor",
    u"TQ_WaterFX",
    u"TQ_WaterJet",
    u"TQ_WaterfallFX",
    u"TQ_WavesFX",
    u"ZOR_2DTex",
    u"ZOR_3DTex",
    u"ZOR_BrownAnimation",
    u"ZOR_BurstPtclSys",
    u"ZOR_FieldPtclSys",
    u"ZOR_Firefly",
    u"ZOR_FontainPtclSys",
    u"ZOR_Group_Constructor",
    u"ZOR_GrovingLine",
    u"ZOR_PSTree_Root",
    u"ZOR_ParticlePath",
    u"ZOR_ParticleTrace",
    u"ZOR_PtclSysPreset",
    u"ZOR_PtclSys_Builder",
    u"ZOR_PtclSys_Constructor",
    u"ZOR_ShootingLine",
    u"ZOR_SigleObjectPath",
    u"ZOR_SlidingLine",
    u"ZOR_SplashPtclSys",
    u"ZOR_SprayPtclSys",
    u"ZOR_StaticObject",
    u"ZOR_Tears",
    u"ZOR_ThroughSpaceCtrl",
    u"ZOR_VortexPtclSys",
    u"ZOR_WavingLine",
};

// ZOR_PtclSysEff_Graph comes before ZOR_PtclSysEffect_BgTex, as the underscore is less than e. A
// name that is the start of another goes first, as ZOR_PtclSysPhys_Track does before
// ZOR_PtclSysPhys_TrackPerspective.
constexpr std::u16string_view kItemNames[] = {
    u"ZOR_GroupNode",
    u"ZOR_OrientationInMotion",
    u"ZOR_PSGeomEmit_Circular",
    u"ZOR_PSGeomEmit_Field",
    u"ZOR_PSGeomEmit_Line",
    u"ZOR_PSGeomEmit_Path",
    u"ZOR_PSGeomEmit_Point",
    u"ZOR_PSGeomEmit_Rect",
    u"ZOR_PSGeomEmit_Sector",
    u"ZOR_PSGeomEmit_Stream",
    u"ZOR_PSGeometry_Point",
    u"ZOR_PSGeometry_Swarm",
    u"ZOR_PSGeometry_Trace",
    u"ZOR_PSSource_Group",
    u"ZOR_PSTree_Curve",
    u"ZOR_PSTree_Leaf",
    u"ZOR_PSTree_Stem",
    u"ZOR_PSTree_Trace",
    u"ZOR_PartyBalloon",
    u"ZOR_PtclSysEff_ColorGradient",
    u"ZOR_PtclSysEff_Gradient",
    u"ZOR_PtclSysEff_Graph",
    u"ZOR_PtclSysEff_VariatorMF",
    u"ZOR_PtclSysEffect_AlignToSource",
    u"ZOR_PtclSysEffect_AngleBase",
    u"ZOR_PtclSysEffect_AngleDyn",
    u"ZOR_PtclSysEffect_BgTex",
    u"ZOR_PtclSysEffect_ColorD",
    u"ZOR_PtclSysEffect_ColorV",
    u"ZOR_PtclSysEffect_Deformation",
    u"ZOR_PtclSysEffect_ForceDrag",
    u"ZOR_PtclSysEffect_ForceGravitation",
    u"ZOR_PtclSysEffect_MotionLaw",
    u"ZOR_PtclSysEffect_Pulsation",
    u"ZOR_PtclSysEffect_ScrollTex",
    u"ZOR_PtclSysEffect_Spin",
    u"ZOR_PtclSysEffect_Swinging",
    u"ZOR_PtclSysEffect_Vibration",
    u"ZOR_PtclSysMLCentred_Tunel",
    u"ZOR_PtclSysMLaw_Kinematic",
    u"ZOR_PtclSysMLaw_Loop",
    u"ZOR_PtclSysMLaw_Normal",
    u"ZOR_PtclSysMLaw_Radial",
    u"ZOR_PtclSysMLaw_Spiral",
    u"ZOR_PtclSysMLaw_Vector",
    u"ZOR_PtclSysMLaw_VelocityField",
    u"ZOR_PtclSysNodePic_2DText",
    u"ZOR_PtclSysNodePic_Explode",
    u"ZOR_PtclSysNode_Blank",
    u"ZOR_PtclSysNode_Emitter",
    u"ZOR_PtclSysNode_FractalLine",
    u"ZOR_PtclSysNode_Line",
    u"ZOR_PtclSysNode_PerlinLine",
    u"ZOR_PtclSysNode_Picture",
    u"ZOR_PtclSysNode_RandomLine",
    u"ZOR_PtclSysNode_Root",
    u"ZOR_PtclSysNode_Trace",
    u"ZOR_PtclSysNode_Track",
    u"ZOR_PtclSysPhys_ConstPntGroup",
    u"ZOR_PtclSysPhys_CrawlingText",
    u"ZOR_PtclSysPhys_ExplodingPic",
    u"ZOR_PtclSysPhys_FixedSpots",
    u"ZOR_PtclSysPhys_Flow",
    u"ZOR_PtclSysPhys_FractalCurv",
    u"ZOR_PtclSysPhys_Lattice",
    u"ZOR_PtclSysPhys_LineCurv",
    u"ZOR_PtclSysPhys_PerlinCurv",
    u"ZOR_PtclSysPhys_PntCloud",
    u"ZOR_PtclSysPhys_RandomCurv",
    u"ZOR_PtclSysPhys_RootPnt",
    u"ZOR_PtclSysPhys_SourceFig",
    u"ZOR_PtclSysPhys_Swarm",
    u"ZOR_PtclSysPhys_Text",
    u"ZOR_PtclSysPhys_TraceLine",
    u"ZOR_PtclSysPhys_Track",
    u"ZOR_PtclSysPhys_TrackPerspective",
};

// Prefixes are mixed in this table; the names that start with F sort before the TQ_ ones.
constexpr std::u16string_view kSlideRendererNames[] = {
    u"FakeLake2D",
    u"FakeUndervater",
    u"TQ_2D_Light",
    u"TQ_FlameLight",
    u"TQ_GlassBallLight",
    u"TQ_MatrixCodeLight",
    u"TQ_WaterRingLight",
};

// Spelling is part of the stored format. The lookup compares whole names, so ZOR_CustomTexure must
// stay letter for letter or projects that hold it would no longer match.
constexpr std::u16string_view kTextureSourceNames[] = {
    u"ZOR_CustomTexure",
    u"ZOR_ImgFileTex",
    u"ZOR_PolygonTex",
    u"ZOR_ResIDTex",
    u"ZOR_SoftCircleTex",
    u"ZOR_TextTexure",
};

// A table of one entry lets this family use the same lookup as the others without a special case.
constexpr std::u16string_view kSlideNames[] = {
    u"TQ_SlideContainer",
};

// A new name goes in at its sorted place, not at the end: one ending in Ring would belong between
// Rect and Sector.
constexpr std::u16string_view kShapeNames[] = {
    u"ZOR_VGeom2D_BSpline",
    u"ZOR_VGeom2D_CubicSpline",
    u"ZOR_VGeom2D_Freeform",
    u"ZOR_VGeom2D_LineSegment",
    u"ZOR_VGeom2D_Loop",
    u"ZOR_VGeom2D_Polyline",
    u"ZOR_VGeom2D_Rect",
    u"ZOR_VGeom2D_Sector",
    u"ZOR_VGeom2D_Sphere",
    u"ZOR_VGeom2D_Spiral",
    u"ZOR_VGeom2D_Stripe",
    u"ZOR_VGeom2D_Text",
};

constexpr std::u16string_view kChronoControlNames[] = {
    u"ZOR_Chrono_Default",
};

constexpr std::u16string_view kGraphNames[] = {
    u"ZOR_VGraph_Const",
    u"ZOR_VGraph_GradientLine",
    u"ZOR_VGraph_Line",
    u"ZOR_VGraph_QBezier",
    u"ZOR_VGraph_StraightLine",
};

constexpr std::u16string_view kFigureNames[] = {
    u"ZOR_VFigure_BSpline",
    u"ZOR_VFigure_Rect",
    u"ZOR_VFigure_Sector",
};

constexpr std::u16string_view kGradientNames[] = {
    u"ZOR_VGradient_Circular",
    u"ZOR_VGradient_Linear",
};

constexpr std::u16string_view kTimelineNames[] = {
    u"ZOR_ContinuesTimeLine",
    u"ZOR_DependedTimeLine",
    u"ZOR_ManualTimeLine",
    u"ZOR_RandomTimeLine",
};

// Indexed by ClassFamily, in its order.
constexpr std::span<const std::u16string_view> kNamesByFamily[] = {
    kSceneObjectNames,
    kItemNames,
    kSlideRendererNames,
    kTextureSourceNames,
    kSlideNames,
    kShapeNames,
    kChronoControlNames,
    kGraphNames,
    kFigureNames,
    kGradientNames,
    kTimelineNames,
};
// Stops the build when a family is added without its table. Only the counts are compared, so the
// order of the entries must be kept by hand.
static_assert(std::size(kNamesByFamily) == std::size(kAllClassFamilies));

// Measures every name of every table, so the result follows the tables when names come or go. At
// present it is 34, from ZOR_PtclSysEffect_ForceGravitation.
constexpr size_t Longest() {
  size_t longest = 0;
  for (const auto names : kNamesByFamily)
    for (const std::u16string_view name : names) longest = std::max(longest, name.size());
  return longest;
}

}  // namespace

// The enum value serves directly as the index: kItem is 1 and gives kItemNames. The caller must
// pass one of the named enumerators. The span points into constant arrays that last for the whole
// run, so it may be kept and owns nothing.
std::span<const std::u16string_view> StoredClassNames(ClassFamily family) {
  return kNamesByFamily[static_cast<size_t>(family)];
}

// Matches the whole name, case included, within the one family: ZOR_ResIDTex gives true for
// kTextureSource and false for kItem. An empty name gives false.
bool IsStoredClassName(ClassFamily family, std::u16string_view name) {
  const auto names = StoredClassNames(family);
  return std::binary_search(names.begin(), names.end(), name);
}

size_t LongestStoredClassName() {
  // Being constexpr, the value is worked out while compiling, so a call returns a constant and
  // walks no table.
  static constexpr size_t kLongest = Longest();
  return kLongest;
}

}  // namespace zor
