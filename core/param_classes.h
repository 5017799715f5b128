#pragma once

namespace zor {

// Fills the registries of the stored parameter classes: value graphs,
// timelines and chrono controls. The project loader calls it before reading;
// calling it again changes nothing.
void RegisterParameterClasses();

}  // namespace zor
