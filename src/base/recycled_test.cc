#include "base/recycled.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qk {
namespace {

struct Counted {
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
  int value;
  std::string text = std::string(100, 'x');
  static inline int alive = 0;
};

// An object made in kept room is constructed afresh each time, and the room
// of one that ended is what the next one gets; room given back on another
// thread goes to that thread.
TEST(Recycled, SharedObjectsAreMadeAfreshInTheRoomOfTheLastOne) {
  const void* first = nullptr;
  {
    auto a = MakeRecycledShared<Counted>(1);
    first = a.get();
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
  auto b = MakeRecycledShared<Counted>(2);
  EXPECT_EQ(b.get(), first);
  EXPECT_EQ(b->value, 2);
  EXPECT_EQ(b->text, std::string(100, 'x'));

  std::shared_ptr<Counted> made_elsewhere;
  std::thread([&] { made_elsewhere = MakeRecycledShared<Counted>(3); }).join();
  const void* elsewhere = made_elsewhere.get();
  made_elsewhere.reset();  // its room goes to this thread's shelf
  auto c = MakeRecycledShared<Counted>(4);
  EXPECT_EQ(c.get(), elsewhere);
  EXPECT_EQ(c->value, 4);
  b.reset();
  c.reset();
  EXPECT_EQ(Counted::alive, 0);
}

struct PieceTag {};

// Spare values come back empty with their room; the shelf keeps a bounded
// number and none larger than its limit.
TEST(Spare, KeepsABoundedNumberOfSmallValuesEmptied) {
  using Pieces = Spare<std::string, PieceTag, 2, 1024>;
  std::string big(4096, 'b');
  Pieces::Give(std::move(big));
  for (int i = 0; i < 3; ++i) {
    std::string s(500, 'a');
    Pieces::Give(std::move(s));
  }
  for (int i = 0; i < 2; ++i) {
    const std::string kept = Pieces::Take();
    EXPECT_TRUE(kept.empty());
    EXPECT_GE(kept.capacity(), 500u);
    EXPECT_LE(kept.capacity(), 1024u);
  }
  EXPECT_LT(Pieces::Take().capacity(), 500u);  // a fresh one: only two were kept
}

}  // namespace
}  // namespace qk
