#include <gtest/gtest.h>

#include "core/guid_string_holder.h"
#include "core/safe_ptr.h"

namespace zor {
namespace {

struct Counted {
  explicit Counted(int* deaths) : deaths(deaths) {}
  virtual ~Counted() { ++*deaths; }
  int* deaths;
};

// A record without a virtual destructor that holds its parent, as particles do.
struct Particle {
  TQ_SafePtr<Particle> parent = TQ_SafePtr<Particle>::Null();
  SafePtrVector<Counted> transforms;
  static inline int destroyed = 0;
  ~Particle() { ++destroyed; }
};

TEST(SafePtr, DefaultPointerOwnsAnEmptyHolder) {
  TQ_SafePtr<Counted> p;
  EXPECT_FALSE(p.IsNull());
  EXPECT_FALSE(p);
  EXPECT_EQ(p.UseCount(), 1);
  p.Release();
  EXPECT_TRUE(p.IsNull());
  TQ_SafePtr<Counted> copy = TQ_SafePtr<Counted>::Null();
  TQ_SafePtr<Counted> copyOfNull(copy);
  EXPECT_TRUE(copyOfNull.IsNull());
}

TEST(SafePtr, LastReleaseDestroysOnce) {
  int deaths = 0;
  TQ_SafePtr<Counted> a(new Counted(&deaths));
  TQ_SafePtr<Counted> b = a;
  EXPECT_EQ(a.UseCount(), 2);
  a.Release();
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(deaths, 0);
  TQ_SafePtr<Counted>& alias = b;
  b = alias;  // same holder: nothing happens
  EXPECT_EQ(b.UseCount(), 1);
  TQ_SafePtr<Counted>::Swap(b, b);
  EXPECT_EQ(b.UseCount(), 1);
  b.Release();
  EXPECT_EQ(deaths, 1);
}

TEST(SafePtr, AssignmentAndSwapKeepCounts) {
  int deaths = 0;
  TQ_SafePtr<Counted> a(new Counted(&deaths)), b(new Counted(&deaths));
  TQ_SafePtr<Counted> a2 = a;
  TQ_SafePtr<Counted>::Swap(a, b);
  EXPECT_EQ(b.Get(), a2.Get());
  EXPECT_EQ(a2.UseCount(), 2);
  a = a2;  // releases the second object
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(SameObject(a, b));
}

TEST(SafePtr, ArrayWithSharedElementsDestroysEachObjectOnce) {
  int deaths = 0;
  SafePtrVector<Counted> v;
  TQ_SafePtr<Counted> shared(new Counted(&deaths));
  v.push_back(shared);
  v.push_back(TQ_SafePtr<Counted>(new Counted(&deaths)));
  v.push_back(shared);
  shared.Release();
  DestroySafePtrVector(v);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(v.capacity(), 0u);
}

TEST(SafePtr, LongParentChainReleasesWithoutRecursion) {
  Particle::destroyed = 0;
  int transformDeaths = 0;
  constexpr int kChain = 200000;
  TQ_SafePtr<Particle> leaf(new Particle);
  leaf->transforms.emplace_back(new Counted(&transformDeaths));
  for (int i = 1; i < kChain; ++i) {
    TQ_SafePtr<Particle> child(new Particle);
    child->parent = std::move(leaf);
    child->transforms.emplace_back(new Counted(&transformDeaths));
    leaf = std::move(child);
  }
  TQ_SafePtr<Particle> keep = leaf->parent;  // the parent stays alive through another holder
  leaf.Release();
  EXPECT_EQ(Particle::destroyed, 1);
  keep.Release();
  EXPECT_EQ(Particle::destroyed, kChain);
  EXPECT_EQ(transformDeaths, kChain);
}

TEST(SafePtr, DerivedObjectWithoutVirtualDestructorIsDestroyedAsCreated) {
  struct Base {
    int x = 0;
  };
  struct Derived : Base {
    std::vector<int> big = std::vector<int>(100);
  };
  TQ_SafePtr<Base> p(new Derived);  // ASan reports a leak or mismatch if deleted as Base
  p.Release();
}

// Notes its id when destroyed, after whatever its members release.
struct Noted {
  Noted(std::vector<int>* log, int id) : log(log), id(id) {}
  virtual ~Noted() { log->push_back(id); }
  std::vector<int>* log;
  int id;
};
struct Linked : Noted {
  using Noted::Noted;
  ~Linked() override { DestroySafePtrVector(transforms); }
  TQ_SafePtr<Linked> parent = TQ_SafePtr<Linked>::Null();
  SafePtrVector<Noted> transforms;
};

// A new U held by a TQ_SafePtr<T>: taken by the constructor, or made in one
// allocation with its holder.
template <class T, class U = T, class... Args>
TQ_SafePtr<T> MadeAs(bool joined, Args&&... args) {
  return joined ? TQ_SafePtr<T>::template Make<U>(std::forward<Args>(args)...)
                : TQ_SafePtr<T>(new U(std::forward<Args>(args)...));
}

TEST(SafePtr, JoinedObjectIsCountedAndReleasedAsATakenOne) {
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined" : "taken");
    std::vector<int> log;
    TQ_SafePtr<Linked> parent = MadeAs<Linked>(joined, &log, 1);
    TQ_SafePtr<Linked> child = MadeAs<Linked>(joined, &log, 2);
    child->parent = parent;
    child->transforms.push_back(MadeAs<Noted>(joined, &log, 3));
    child->transforms.push_back(MadeAs<Noted, Linked>(joined, &log, 4));
    EXPECT_EQ(child->parent.Get()->id, 1);
    TQ_SafePtr<Linked> copy = child;
    EXPECT_EQ(copy.Get(), child.Get());
    EXPECT_EQ(child.UseCount(), 2);
    parent.Release();
    copy.Release();
    EXPECT_TRUE(log.empty());
    // Each object once: the child's transforms in order, then its parent, then the child.
    child.Release();
    EXPECT_EQ(log, (std::vector<int>{3, 4, 1, 2}));

    TQ_SafePtr<Linked> leaf = MadeAs<Linked>(joined, &log, 0);
    for (int i = 1; i < 100000; ++i) {
      TQ_SafePtr<Linked> next = MadeAs<Linked>(joined, &log, i);
      next->parent = std::move(leaf);
      leaf = std::move(next);
    }
    log.clear();
    leaf.Release();
    EXPECT_EQ(log.size(), 100000u);
  }
}

TEST(SafePtr, JoinedDerivedObjectWithoutVirtualDestructorIsDestroyedAsMade) {
  struct Base {
    int x = 0;
  };
  struct Derived : Base {
    explicit Derived(size_t n) : big(n) {}
    std::vector<int> big;
  };
  TQ_SafePtr<Base> p = TQ_SafePtr<Base>::Make<Derived>(100);  // ASan reports a leak if destroyed as Base
  EXPECT_EQ(p->x, 0);
  p.Release();
}

// Walks that fetch records ahead ask for the block from the holder's address;
// the object must lie wholly inside it, also when aligned past the holder.
TEST(SafePtr, JoinedObjectLiesInTheBlockFromItsHolder) {
  struct alignas(64) Wide {
    float lanes[20] = {};
  };
  const auto within = [](const auto& p) {
    using Ptr = std::remove_cvref_t<decltype(p)>;
    const auto* block = static_cast<const char*>(p.HolderAddress());
    const auto* object = reinterpret_cast<const char*>(p.Get());
    return object >= block + Ptr::kHolderBytes &&
           object + sizeof(*p.Get()) <= block + Ptr::template JoinedBytes<>();
  };
  EXPECT_TRUE(within(TQ_SafePtr<Particle>::Make()));
  EXPECT_TRUE(within(TQ_SafePtr<Wide>::Make()));
  EXPECT_EQ(TQ_SafePtr<Particle>::Null().HolderAddress(), nullptr);
}

TEST(GuidStringHolder, ReleaseClearsTheText) {
  GuidStringHolder mask{Guid::New(), u"mask"};
  mask.Release();
  EXPECT_TRUE(mask.text.empty());
}

}  // namespace
}  // namespace zor
