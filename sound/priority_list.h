// A doubly linked list kept in ascending order of an unsigned 32-bit key, bounded by two
// sentinel nodes with the reserved keys 0 and 0xFFFFFFFF. Every operation is virtual and the
// composite ones go through the virtual table, so a derived list that overrides an insertion,
// a removal or clearing changes everything built on it.
#pragma once

#include <cstdint>

class PriorityListBase {
 public:
  virtual ~PriorityListBase() = default;
};

struct PriorityNode {
  virtual ~PriorityNode() = default;

  uint32_t key = 0;
  PriorityNode* next = nullptr;       // null only for the tail sentinel
  PriorityNode* previous = nullptr;   // null only for the head sentinel
  PriorityListBase* owner = nullptr;  // null for a detached node
};

template <class Node>
class PriorityList : public PriorityListBase {
 public:
  static constexpr uint32_t kHeadKey = 0;
  static constexpr uint32_t kTailKey = 0xFFFFFFFFu;

  PriorityList() { Reset(); }
  ~PriorityList() override { Clear(); }
  PriorityList(const PriorityList&) = delete;
  PriorityList& operator=(const PriorityList&) = delete;

  virtual void Reset() {
    Clear();
    head_ = new Node();
    tail_ = new Node();
    head_->key = kHeadKey;
    tail_->key = kTailKey;
    head_->owner = this;
    tail_->owner = this;
    head_->next = tail_;
    tail_->previous = head_;
  }

  virtual void Clear() {
    PriorityNode* node = head_;
    while (node) {
      PriorityNode* following = node->next;
      delete node;
      node = following;
    }
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
  }

  virtual Node* AddAfterEqual(uint32_t key) {
    key = Normalize(key);
    Node* node = NewNode(key);
    InsertAfterEqual(key, node);
    return node;
  }

  virtual uint32_t InsertAfterEqual(uint32_t key, Node* node) {
    key = Normalize(key);
    node->key = key;
    node->owner = this;
    PriorityNode* at = head_;
    while (at->key <= key) at = at->next;
    LinkBefore(at, node);
    return ++count_;
  }

  virtual Node* AddBeforeEqual(uint32_t key) {
    key = Normalize(key);
    Node* node = NewNode(key);
    InsertBeforeEqual(key, node);
    return node;
  }

  virtual uint32_t InsertBeforeEqual(uint32_t key, Node* node) {
    key = Normalize(key);
    node->key = key;
    node->owner = this;
    PriorityNode* at = head_;
    while (at->key < key) at = at->next;
    LinkBefore(at, node);
    return ++count_;
  }

  virtual Node* AddAfter(Node* anchor) {
    if (anchor == tail_) return nullptr;
    Node* node = NewNode(anchor->key);
    if (!InsertAfter(anchor, node)) {
      delete node;  // an anchor that refuses must not leave an unowned node behind
      return nullptr;
    }
    return node;
  }

  virtual bool InsertAfter(Node* anchor, Node* node) {
    if (anchor->key == kTailKey) return false;
    node->key = anchor == head_ ? 1 : anchor->key;
    node->owner = this;
    LinkBefore(anchor->next, node);
    ++count_;
    return true;
  }

  virtual Node* RemoveKey(uint32_t key) {
    PriorityNode* at = head_;
    while (at) {
      if (at->key != key) {
        at = at->next;
      } else if (IsSentinel(at)) {
        break;
      } else {
        at = Remove(static_cast<Node*>(at));
      }
    }
    return static_cast<Node*>(at);
  }

  virtual Node* Remove(Node* node) {
    if (node == head_) return static_cast<Node*>(head_->next);
    if (node == tail_) return nullptr;
    PriorityNode* following = node->next;
    Unlink(node);
    delete node;
    --count_;
    return static_cast<Node*>(following);
  }

  virtual Node* Detach(Node* node) {
    if (node == head_) return static_cast<Node*>(head_->next);
    if (node == tail_) return nullptr;
    PriorityNode* following = node->next;
    Unlink(node);  // the node's own links stay as they were
    node->owner = nullptr;
    --count_;
    return static_cast<Node*>(following);
  }

  virtual Node* Find(uint32_t key) {
    for (PriorityNode* at = head_; at; at = at->next)
      if (at->key == key) return static_cast<Node*>(at);
    return nullptr;
  }

  virtual Node* At(uint32_t index) {
    PriorityNode* at = head_->next;
    for (; at != tail_ && index > 0; --index) at = at->next;
    return at == tail_ ? nullptr : static_cast<Node*>(at);
  }

  virtual bool RekeyAfterEqual(Node* node, uint32_t key) {
    if (!CanRekey(node, key)) return false;
    if (node->key == key) return true;
    Unlink(node);
    PriorityNode* at = head_;
    while (at->key <= key) at = at->next;
    LinkBefore(at, node);
    node->key = key;
    return true;
  }

  virtual bool RekeyBeforeEqual(Node* node, uint32_t key) {
    if (!CanRekey(node, key)) return false;
    if (node->key == key) return true;
    Unlink(node);
    PriorityNode* at = head_;
    while (at->key < key) at = at->next;
    LinkBefore(at, node);
    node->key = key;
    return true;
  }

  virtual uint32_t Count() { return count_; }

  // Sentinels, for walking the list: the first node is Head()->next, the end is Tail().
  Node* Head() const { return static_cast<Node*>(head_); }
  Node* Tail() const { return static_cast<Node*>(tail_); }

 private:
  static uint32_t Normalize(uint32_t key) {
    if (key == kHeadKey) return 1;
    if (key == kTailKey) return kTailKey - 1;
    return key;
  }

  Node* NewNode(uint32_t key) {
    Node* node = new Node();
    node->key = key;
    node->owner = this;
    return node;
  }

  bool IsSentinel(const PriorityNode* node) const { return node == head_ || node == tail_; }

  // Reserved keys are refused; so is a sentinel, which cannot leave its end of the list.
  bool CanRekey(const Node* node, uint32_t key) const {
    return key != kHeadKey && key != kTailKey && !IsSentinel(node);
  }

  static void LinkBefore(PriorityNode* at, PriorityNode* node) {
    node->previous = at->previous;
    node->next = at;
    at->previous->next = node;
    at->previous = node;
  }

  static void Unlink(PriorityNode* node) {
    node->previous->next = node->next;
    node->next->previous = node->previous;
  }

  PriorityNode* head_ = nullptr;
  PriorityNode* tail_ = nullptr;
  uint32_t count_ = 0;
};
