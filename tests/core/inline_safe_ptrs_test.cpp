/*
 * Exercises a vector of shared pointers that keeps up to three elements in its own slots and must
 * behave the same once it grows past them. Elements log their number when destroyed, so the tests
 * can compare release order as well as content. Ownership is followed through moving, assigning
 * over, clearing and destruction, and through elements that are also held outside the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/inline_safe_ptrs.h"

namespace zor {
namespace {

// The log is held by raw pointer and written in the destructor, so the vector must outlive each
// element.
struct Numbered {
  Numbered(int n, std::vector<int>* deaths) : n(n), deaths(deaths) {}
  ~Numbered() { deaths->push_back(n); }
  int n;
  std::vector<int>* deaths;
};

using List = InlineSafePtrVector<Numbered, 3>;

// Odd positions append a ready-made handle and even ones hand over a raw pointer, so both ways of
// adding share one list. With from = 50 and count = 2 the numbers are 50 and 51.
void Fill(List& list, int count, std::vector<int>& deaths, int from = 0) {
  for (int i = 0; i < count; ++i) {
    if (i % 2) list.push_back(TQ_SafePtr<Numbered>::Make(from + i, &deaths));
    else list.emplace_back(new Numbered(from + i, &deaths));
  }
}

std::vector<int> Numbers(const List& list) {
  std::vector<int> n;
  for (const auto& p : list) n.push_back(p->n);
  return n;
}

std::vector<int> Upto(int count, int from = 0) {
  std::vector<int> n;
  for (int i = 0; i < count; ++i) n.push_back(from + i);
  return n;
}

// Lengths inside the slots, filling them, just past them and well past them.
TEST(InlineSafePtrVector, KeepsOrderMovesAndReleasesInIndexOrderAtAnyLength) {
  for (int count : {0, 1, 3, 4, 9}) {
    SCOPED_TRACE(count);
    // Declared outside the inner block because the lists write to it as they are destroyed there.
    std::vector<int> deaths;
    {
      List list;
      Fill(list, count, deaths);
      ASSERT_EQ(list.size(), size_t(count));
      EXPECT_EQ(list.empty(), count == 0);
      EXPECT_EQ(Numbers(list), Upto(count));
      if (count) EXPECT_EQ(list.back()->n, count - 1);

      List moved(std::move(list));
      EXPECT_TRUE(list.empty());
      EXPECT_EQ(Numbers(moved), Upto(count));
      list.push_back(TQ_SafePtr<Numbered>::Make(100, &deaths));  // a moved-from list takes new ones
      EXPECT_EQ(Numbers(list), std::vector<int>{100});

      List other;
      Fill(other, 2, deaths, 50);
      other = std::move(moved);
      EXPECT_EQ(deaths, (std::vector<int>{50, 51})) << "the assigned-over elements, released in order";
      EXPECT_EQ(Numbers(other), Upto(count));
      deaths.clear();

      DestroySafePtrVector(other);
      EXPECT_TRUE(other.empty());
      EXPECT_EQ(deaths, Upto(count));
      Fill(other, count, deaths, 10);  // and is usable again
      EXPECT_EQ(Numbers(other), Upto(count, 10));
      deaths.clear();
      other.clear();
      EXPECT_EQ(deaths, Upto(count, 10));
      deaths.clear();
    }
    // At the end of the block other has been cleared and moved was emptied by the assignment, so
    // element 100 in list is the last one to die.
    EXPECT_EQ(deaths, std::vector<int>{100});
  }
}

TEST(InlineSafePtrVector, ElementsSharedWithOthersOutliveTheList) {
  std::vector<int> deaths;
  TQ_SafePtr<Numbered> kept = TQ_SafePtr<Numbered>::Make(7, &deaths);
  {
    List list;
    // From the fourth on, each is a copy of the list's own first, the fourth
    // taken as the list leaves its slots.
    for (int i = 0; i < 5; ++i) list.push_back(i < 3 ? kept : list[0]);
    // Five handles in the list plus kept itself make 6.
    EXPECT_EQ(kept.UseCount(), 6);
    for (const auto& p : list) EXPECT_EQ(p.Get(), kept.Get());
  }
  EXPECT_EQ(kept.UseCount(), 1);
  EXPECT_TRUE(deaths.empty());
}

}  // namespace
}  // namespace zor
