// Base of everything in the scene tree that can be destroyed, and a weak reference that reads as null once the
// object is gone ("counts as set only while the referenced object still exists").
#pragma once

#include <memory>

namespace engine {

class Object {
 public:
  Object() : life(std::make_shared<bool>(true)) {}
  virtual ~Object() { *life = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool Alive() const { return *life; }
  const std::shared_ptr<bool>& LifeToken() const { return life; }

 protected:
  void MarkDead() { *life = false; }

 private:
  std::shared_ptr<bool> life;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* obj) { Reset(obj); }
  Weak& operator=(T* obj) {
    Reset(obj);
    return *this;
  }
  void Reset(T* obj = nullptr) {
    ptr = obj;
    life = obj ? static_cast<const Object*>(obj)->LifeToken() : nullptr;
  }
  T* Get() const { return life && *life ? ptr : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* ptr = nullptr;
  std::shared_ptr<bool> life;
};

}  // namespace engine
