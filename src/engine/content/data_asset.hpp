// Data assets: ".asset" files are small JSON descriptors
//   { "kind": "FlagSO", "name": "flag_1", "Icon": "Assets/Art/Flags/flag_1.svg", "Template": { ... }, ... }
// whose "kind" picks a factory registered by the module that owns that kind. The factory runs on a loader thread
// and reads its fields through DataAssetReader, which also loads what the fields refer to (images, templates,
// other assets). A descriptor that is not JSON, has no kind, or names an unregistered kind fails its load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.hpp"
#include "engine/content/importers.hpp"
#include "engine/content/template.hpp"
#include "engine/render/texture.hpp"

namespace engine::content {

class DataAssetReader {
 public:
  DataAssetReader(ImportContext& context, const void* document);

  const std::string& Kind() const { return kind; }
  // The descriptor's "name", else the file name without its extension.
  const std::string& Name() const { return name; }
  const std::string& Key() const { return context.Key(); }

  bool Has(std::string_view field) const;
  std::string String(std::string_view field, std::string_view fallback = {}) const;
  double Number(std::string_view field, double fallback = 0) const;
  bool Bool(std::string_view field, bool fallback = false) const;
  // A field holding a key: null when the field is absent or empty; ImportError when the key cannot be loaded or
  // is not of the asked kind.
  SpritePtr SpriteField(std::string_view field) const;
  std::shared_ptr<Asset> AssetField(std::string_view field) const;
  // A field holding a template node tree (an object) or the key of a ".asset" holding one: null when absent.
  std::shared_ptr<Template> TemplateField(std::string_view field) const;
  // A field holding a list of { ... } records, each read by its own reader.
  void ForEachRecord(std::string_view field, const std::function<void(const DataAssetReader&)>& each) const;

 private:
  ImportContext& context;
  const void* doc;  // the nlohmann::json object, kept out of this header
  std::string kind, name;
};

using DataAssetFactory = std::function<std::shared_ptr<Asset>(const DataAssetReader& reader)>;

// Thread-safe; a later registration of the same kind replaces the earlier one.
void RegisterDataAssetKind(const std::string& kind, DataAssetFactory factory);
bool HasDataAssetKind(const std::string& kind);

// The ".asset" importer (registered by the file loader).
std::shared_ptr<Asset> ImportDataAsset(ImportContext& context);

}  // namespace engine::content
