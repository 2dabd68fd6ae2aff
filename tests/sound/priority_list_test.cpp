/*
 * Exercises a doubly linked list sorted by unsigned 32-bit keys, whose ends are held by two
 * sentinel nodes with the keys 0 and 0xFFFFFFFF. The tests add, find, move and remove nodes, tag
 * them to tell equal keys apart, and compare the resulting order through Walk, which also verifies
 * links, owners and the count. A subclass that logs its calls shows at the end which virtual
 * operations the composite ones go through.
 */
#include "sound/priority_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tag is the test's own payload; it makes the order among equal keys visible.
struct Node : PriorityNode {
  int tag = 0;
};
using List = PriorityList<Node>;

// Keys and tags along next, checking the links and the count on the way.
std::vector<std::pair<uint32_t, int>> Walk(List& list) {
  std::vector<std::pair<uint32_t, int>> seen;
  // EXPECT rather than ASSERT: gtest's fatal macros return without a value and so need a void
  // function.
  EXPECT_EQ(list.Head()->key, 0u);
  EXPECT_EQ(list.Head()->previous, nullptr);
  EXPECT_EQ(list.Tail()->key, 0xFFFFFFFFu);
  EXPECT_EQ(list.Tail()->next, nullptr);
  uint32_t last = 0;
  // Looks at the node ahead, so the last link, into the tail, is checked too while the sentinels
  // stay out of the result.
  for (PriorityNode* at = list.Head(); at != list.Tail(); at = at->next) {
    EXPECT_EQ(at->next->previous, at);
    EXPECT_LE(last, at->next->key);
    last = at->next->key;
    if (at->next != list.Tail()) {
      EXPECT_EQ(at->next->owner, &list);
      seen.push_back({at->next->key, static_cast<Node*>(at->next)->tag});
    }
  }
  EXPECT_EQ(list.Count(), seen.size());
  return seen;
}

using Seen = std::vector<std::pair<uint32_t, int>>;

// The two extreme keys belong to the sentinels, so a new node asking for 0 gets 1 and one asking
// for 0xFFFFFFFF gets 0xFFFFFFFE.
TEST(PriorityList, NormalisesReservedKeysOnAddition) {
  List list;
  EXPECT_EQ(list.AddAfterEqual(0)->key, 1u);
  EXPECT_EQ(list.AddAfterEqual(0xFFFFFFFF)->key, 0xFFFFFFFEu);
  EXPECT_EQ(list.AddBeforeEqual(0)->key, 1u);
  EXPECT_EQ(list.AddBeforeEqual(0xFFFFFFFF)->key, 0xFFFFFFFEu);
  auto* loose = new Node();  // owned by the list once inserted
  // An insertion returns the new count: four nodes were added above, this is the fifth.
  EXPECT_EQ(list.InsertAfterEqual(0xFFFFFFFF, loose), 5u);
  EXPECT_EQ(loose->key, 0xFFFFFFFEu);
  EXPECT_EQ(loose->owner, &list);
  Walk(list);
}

TEST(PriorityList, EqualKeysKeepInsertionOrderAfterAndReverseOrderBefore) {
  List after, before;
  for (int tag = 1; tag <= 3; ++tag) {
    after.AddAfterEqual(1)->tag = tag;
    before.AddBeforeEqual(1)->tag = tag;
  }
  EXPECT_EQ(Walk(after), (Seen{{1, 1}, {1, 2}, {1, 3}}));
  EXPECT_EQ(Walk(before), (Seen{{1, 3}, {1, 2}, {1, 1}}));

  // Among other keys: after goes behind its equals, before in front of them.
  List mixed;
  mixed.AddAfterEqual(5)->tag = 1;
  mixed.AddAfterEqual(9)->tag = 2;
  mixed.AddAfterEqual(5)->tag = 3;
  // So far the order is 5 (tag 1), 5 (tag 3), 9. This one goes in front of both fives, and 7,
  // having no equal, lands between 5 and 9.
  mixed.AddBeforeEqual(5)->tag = 4;
  mixed.AddBeforeEqual(7)->tag = 5;
  EXPECT_EQ(Walk(mixed), (Seen{{5, 4}, {5, 1}, {5, 3}, {7, 5}, {9, 2}}));
}

TEST(PriorityList, ComparesKeysUnsigned) {
  List list;
  // As a signed number this key would be negative and sort before 5.
  list.AddAfterEqual(0x80000000)->tag = 1;
  list.AddAfterEqual(5)->tag = 2;
  list.AddBeforeEqual(0xFFFFFFFE)->tag = 3;
  EXPECT_EQ(Walk(list), (Seen{{5, 2}, {0x80000000, 1}, {0xFFFFFFFE, 3}}));
}

TEST(PriorityList, FindAndAtSeeSentinelsAndBounds) {
  List list;
  // At counts real nodes and gives null past them, while Find also reaches the sentinels by their
  // keys.
  EXPECT_EQ(list.At(0), nullptr);
  EXPECT_EQ(list.Find(0), list.Head());
  EXPECT_EQ(list.Find(0xFFFFFFFF), list.Tail());
  Node* a = list.AddAfterEqual(3);
  Node* b = list.AddAfterEqual(3);
  Node* c = list.AddAfterEqual(8);
  EXPECT_EQ(list.At(0), a);
  EXPECT_EQ(list.At(2), c);
  EXPECT_EQ(list.At(3), nullptr);
  // Of two nodes with the key 3, the first in list order is found.
  EXPECT_EQ(list.Find(3), a);
  EXPECT_EQ(list.Find(4), nullptr);
  (void)b;
}

TEST(PriorityList, RemoveAndDetachLeaveSentinelsInPlace) {
  List list;
  Node* a = list.AddAfterEqual(1);
  Node* b = list.AddAfterEqual(2);
  Node* c = list.AddAfterEqual(3);
  // On a sentinel, Remove and Detach take nothing out; they still return the node that follows,
  // which is null behind the tail.
  EXPECT_EQ(list.Remove(list.Head()), a);
  EXPECT_EQ(list.Remove(list.Tail()), nullptr);
  EXPECT_EQ(list.Detach(list.Head()), a);
  EXPECT_EQ(list.Detach(list.Tail()), nullptr);
  EXPECT_EQ(list.Count(), 3u);

  EXPECT_EQ(list.Remove(a), b);
  EXPECT_EQ(list.Count(), 2u);

  // A detached node is no longer owned and keeps its own links; it can be inserted again.
  EXPECT_EQ(list.Detach(b), c);
  EXPECT_EQ(b->owner, nullptr);
  // The links are stale: c and the head no longer point back at b.
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(b->previous, list.Head());
  b->tag = 7;
  EXPECT_EQ(Walk(list), (Seen{{3, 0}}));
  // The key passed in replaces b's old key 2, and b goes in front of the node already at 3.
  EXPECT_EQ(list.InsertBeforeEqual(3, b), 2u);
  EXPECT_EQ(Walk(list), (Seen{{3, 7}, {3, 0}}));
}

TEST(PriorityList, RemoveKeyRemovesEveryMatchButNoSentinel) {
  List list;
  for (uint32_t key : {2, 4, 2, 6, 2}) list.AddAfterEqual(key)->tag = static_cast<int>(key);
  EXPECT_EQ(list.RemoveKey(2), nullptr);
  EXPECT_EQ(Walk(list), (Seen{{4, 4}, {6, 6}}));
  // For a reserved key the sentinel itself comes back and the count stays at 2.
  EXPECT_EQ(list.RemoveKey(0), list.Head());
  EXPECT_EQ(list.RemoveKey(0xFFFFFFFF), list.Tail());
  EXPECT_EQ(list.Count(), 2u);
}

TEST(PriorityList, InsertAfterAnchor) {
  List list;
  list.AddAfterEqual(5)->tag = 1;
  // The head's key 0 would be copied here, but it is normalised to 1 as on any addition.
  Node* first = list.AddAfter(list.Head());
  first->tag = 2;
  EXPECT_EQ(list.At(0), first);
  EXPECT_EQ(first->key, 1u);
  list.AddAfter(list.At(1))->tag = 3;  // takes the anchor's key, right behind it
  EXPECT_EQ(list.AddAfter(list.Tail()), nullptr);
  // Both nodes live on the stack, which works because the call refuses them: an inserted node
  // would belong to the list.
  Node loose;
  loose.key = 0xFFFFFFFF;
  Node other;
  EXPECT_FALSE(list.InsertAfter(&loose, &other));
  EXPECT_EQ(Walk(list), (Seen{{1, 2}, {5, 1}, {5, 3}}));
}

TEST(PriorityList, Rekeying) {
  List list;
  Node* a = list.AddAfterEqual(1);
  a->tag = 1;
  list.AddAfterEqual(5)->tag = 2;
  list.AddAfterEqual(5)->tag = 3;
  // Rekeying refuses reserved keys instead of normalising them, and leaves the node where it was.
  EXPECT_FALSE(list.RekeyAfterEqual(a, 0));
  EXPECT_FALSE(list.RekeyBeforeEqual(a, 0xFFFFFFFF));
  EXPECT_FALSE(list.RekeyAfterEqual(list.Head(), 3));  // a sentinel stays at its end
  EXPECT_EQ(list.At(0), a);
  EXPECT_TRUE(list.RekeyAfterEqual(a, 1));
  EXPECT_TRUE(list.RekeyAfterEqual(a, 5));
  EXPECT_EQ(Walk(list), (Seen{{5, 2}, {5, 3}, {5, 1}}));
  // Moves a to 6, behind both fives, then back to 5 in front of them; the tags go from 2, 3, 1 to
  // 1, 2, 3.
  EXPECT_TRUE(list.RekeyBeforeEqual(a, 6));
  EXPECT_TRUE(list.RekeyBeforeEqual(a, 5));
  EXPECT_EQ(Walk(list), (Seen{{5, 1}, {5, 2}, {5, 3}}));
}

TEST(PriorityList, ResetAndCount) {
  List list;
  EXPECT_EQ(list.Count(), 0u);
  list.AddAfterEqual(1);
  list.AddAfterEqual(1);
  list.AddAfterEqual(1);
  list.Remove(list.At(1));
  EXPECT_EQ(list.Count(), 2u);
  list.Reset();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Head()->next, list.Tail());
  // Clear takes the sentinels away too, so Head is null until Reset builds the empty list again.
  list.Clear();
  EXPECT_EQ(list.Head(), nullptr);
  list.Reset();
  EXPECT_EQ(Walk(list), Seen{});
}

// The composite operations dispatch through the virtual table.
class CountingList : public List {
 public:
  // The overrides note their name and then forward to the base, so the list behaves as usual while
  // the log grows.
  uint32_t InsertAfterEqual(uint32_t key, Node* node) override {
    calls.push_back("InsertAfterEqual");
    return List::InsertAfterEqual(key, node);
  }
  uint32_t InsertBeforeEqual(uint32_t key, Node* node) override {
    calls.push_back("InsertBeforeEqual");
    return List::InsertBeforeEqual(key, node);
  }
  bool InsertAfter(Node* anchor, Node* node) override {
    calls.push_back("InsertAfter");
    return List::InsertAfter(anchor, node);
  }
  Node* Remove(Node* node) override {
    calls.push_back("Remove");
    return List::Remove(node);
  }
  void Clear() override {
    calls.push_back("Clear");
    List::Clear();
  }
  std::vector<std::string> calls;
};

// Two nodes carry the key 2, hence two Remove entries; the one added behind the head has the key 1
// and stays until Reset, which goes through Clear without a Remove.
TEST(PriorityList, DerivedOverridesChangeTheOperationsBuiltOnThem) {
  CountingList list;
  list.AddAfterEqual(2);
  list.AddBeforeEqual(2);
  list.AddAfter(list.Head());
  list.RemoveKey(2);
  list.Reset();
  EXPECT_EQ(list.calls, (std::vector<std::string>{"InsertAfterEqual", "InsertBeforeEqual",
                                                  "InsertAfter", "Remove", "Remove", "Clear"}));
}

}  // namespace
