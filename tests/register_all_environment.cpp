// Linked into the test programs whose tests read projects: every family's
// classes are registered once before the first test, as the player's main
// does through the composition root.
#include <gtest/gtest.h>

#include "app/composition/register_all_classes.h"

namespace {

class RegisterAllEnvironment : public testing::Environment {
 public:
  void SetUp() override { zor::RegisterAllClasses(); }
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new RegisterAllEnvironment);

}  // namespace
