#pragma once

namespace zor {

// The one place that knows every family of stored classes: fills every class
// registry before the first project is read. The executable, the demo tool,
// the fuzz targets, the benchmarks and the tests that read projects call it
// once; calling it again changes nothing.
void RegisterAllClasses();

}  // namespace zor
