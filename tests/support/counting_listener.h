#pragma once
#include "core/params/media_param.h"

namespace zor::test {

// Counts the change notifications it receives.
class CountingListener : public MediaControl {
 public:
  void OnChange(MediaControl*) override { ++calls; }
  int calls = 0;
};

}  // namespace zor::test
