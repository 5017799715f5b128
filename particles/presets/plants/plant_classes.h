#pragma once

namespace zor {

// The plant trees: the two scene objects, the five node kinds and their
// techniques. Call after the particle draw classes, whose tree effect the
// techniques join.
void RegisterPlantClasses();

}  // namespace zor
