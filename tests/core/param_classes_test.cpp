#include "core/param_classes.h"

#include <gtest/gtest.h>

#include "core/chrono/chrono_ctrl.h"
#include "core/graphs/value_graph.h"
#include "core/io/class_names.h"
#include "core/timing/timeline.h"

namespace zor {
namespace {

// Every name a project may store for these families has a reader, and
// nothing else is registered under them.
template <class Base>
void ExpectFamilyComplete(ClassFamily family) {
  const auto names = StoredClassNames(family);
  for (std::u16string_view name : names) EXPECT_TRUE(CreateByName<Base>(name)) << ToUtf8(zor_string(name));
  EXPECT_EQ(IOF_Virtual_ReaderII<Base>::Registry().size(), names.size());
}

TEST(ParamClasses, EveryStoredNameOfTheirFamiliesHasAReader) {
  RegisterParameterClasses();
  RegisterParameterClasses();  // again: nothing changes
  ExpectFamilyComplete<ZOR_VGraph>(ClassFamily::kGraph);
  ExpectFamilyComplete<ZOR_Timing>(ClassFamily::kTimeline);
  ExpectFamilyComplete<ZOR_ChronoCtrl>(ClassFamily::kChronoControl);
}

}  // namespace
}  // namespace zor
