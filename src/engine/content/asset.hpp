// The base of everything the content loader produces: item descriptions, sprites, templates, audio clips.
// Assets are immutable once loaded and shared by shared_ptr; callers find the kind with dynamic_pointer_cast.
#pragma once

#include <string>
#include <utility>

namespace engine::content {

class Asset {
 public:
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  // The asset's own name (a descriptor's "name", else the file name without its extension).
  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

 protected:
  Asset() = default;

 private:
  std::string name;
};

}  // namespace engine::content
