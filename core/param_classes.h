#pragma once

namespace zor {

// Fills the registries of the stored parameter classes: value graphs,
// timelines and chrono controls. The composition root calls it before any project is read;
// calling it again changes nothing.
void RegisterParameterClasses();

}  // namespace zor
