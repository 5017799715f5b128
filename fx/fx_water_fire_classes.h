#pragma once

namespace zor {

// Files the waves, water, waterfall, perspective, stretch, Ostrel, fire,
// cloud, heat and bump effects in the scene-object registry, and their
// effects under their resource ids and family names (the underwater effect's
// too, which only its picture renderer reads); idempotent.
void RegisterFxWaterFireClasses();

}  // namespace zor
