#pragma once
// Tables that pin the values a class is made with: each row a value read from
// a fresh object against the one its kind asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/graphs/custom_graph.h"

namespace zor::test {

struct DefaultRow {
  // Any number, flag or count on either side.
  template <class Got, class Want>
  DefaultRow(const char* what, Got got, Want want) : what(what), got(double(got)), want(double(want)) {}

  const char* what;
  double got, want;
};

// Flags and counts compare exactly; scaled values to a float's precision.
inline void ExpectDefaults(std::initializer_list<DefaultRow> rows) {
  for (const DefaultRow& row : rows)
    EXPECT_NEAR(row.got, row.want, 1e-6 * std::max(1.0, std::abs(row.want))) << row.what;
}

// The class of the graph a graphed value holds; empty when it holds none.
inline std::string GraphClass(const ZOR_CustomGraph& graph) {
  return graph.Graph() ? graph.Graph()->GetClassNameA() : "";
}

}  // namespace zor::test
