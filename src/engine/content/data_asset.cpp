#include "engine/content/data_asset.hpp"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/content/content_key.hpp"
#include "engine/content/image_asset.hpp"

namespace engine::content {
namespace {
using nlohmann::json;

std::mutex kindsMutex;
std::map<std::string, DataAssetFactory>& Kinds() {
  static std::map<std::string, DataAssetFactory> kinds;
  return kinds;
}

const json& Doc(const void* doc) { return *static_cast<const json*>(doc); }

const json* Member(const void* doc, std::string_view field) {
  const json& d = Doc(doc);
  auto it = d.find(field);
  return it == d.end() ? nullptr : &*it;
}

std::string Where(const ImportContext& context, std::string_view field) {
  return context.Key() + ": field \"" + std::string(field) + "\"";
}

float FloatAt(const json& array, size_t i, float fallback) {
  return array.is_array() && i < array.size() && array[i].is_number() ? array[i].get<float>() : fallback;
}

SpritePtr LoadSprite(ImportContext& context, const std::string& key, std::string_view field) {
  auto image = std::dynamic_pointer_cast<ImageAsset>(context.Load(key));
  if (!image) throw ImportError(Where(context, field) + ": " + key + " is not an image");
  return image->Sprite();
}

TemplateNode ReadNode(ImportContext& context, const json& j, std::string_view field, int depth) {
  if (!j.is_object()) throw ImportError(Where(context, field) + ": a template node must be an object");
  if (depth > 32) throw ImportError(Where(context, field) + ": the template nests too deeply");
  TemplateNode node;
  node.name = j.value("name", std::string("node"));
  if (auto it = j.find("position"); it != j.end())
    node.position = {FloatAt(*it, 0, 0), FloatAt(*it, 1, 0), FloatAt(*it, 2, 0)};
  if (auto it = j.find("scale"); it != j.end())
    node.scale = {FloatAt(*it, 0, 1), FloatAt(*it, 1, 1), FloatAt(*it, 2, 1)};
  if (auto it = j.find("size"); it != j.end()) node.size = {FloatAt(*it, 0, 0), FloatAt(*it, 1, 0)};
  if (auto it = j.find("color"); it != j.end())
    node.color = {FloatAt(*it, 0, 1), FloatAt(*it, 1, 1), FloatAt(*it, 2, 1), FloatAt(*it, 3, 1)};
  node.rotation = j.value("rotation", 0.0f);
  node.sortingOrder = j.value("sorting", 0);
  node.frameRate = j.value("frameRate", 12.0f);
  node.loop = j.value("loop", true);
  node.text = j.value("text", std::string());
  if (auto it = j.find("sprite"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
    node.sprite = LoadSprite(context, it->get<std::string>(), field);
  if (auto it = j.find("frames"); it != j.end() && it->is_array())
    for (const auto& frame : *it)
      if (frame.is_string()) node.frames.push_back(LoadSprite(context, frame.get<std::string>(), field));
  if (auto it = j.find("children"); it != j.end() && it->is_array())
    for (const auto& child : *it) node.children.push_back(ReadNode(context, child, field, depth + 1));
  return node;
}
}  // namespace

DataAssetReader::DataAssetReader(ImportContext& context, const void* document) : context(context), doc(document) {
  kind = Doc(doc).value("kind", std::string());
  name = Doc(doc).value("name", StemOf(context.Key()));
}

bool DataAssetReader::Has(std::string_view field) const { return Member(doc, field) != nullptr; }

std::string DataAssetReader::String(std::string_view field, std::string_view fallback) const {
  const json* m = Member(doc, field);
  return m && m->is_string() ? m->get<std::string>() : std::string(fallback);
}

double DataAssetReader::Number(std::string_view field, double fallback) const {
  const json* m = Member(doc, field);
  return m && m->is_number() ? m->get<double>() : fallback;
}

bool DataAssetReader::Bool(std::string_view field, bool fallback) const {
  const json* m = Member(doc, field);
  return m && m->is_boolean() ? m->get<bool>() : fallback;
}

SpritePtr DataAssetReader::SpriteField(std::string_view field) const {
  std::string key = String(field);
  if (key.empty()) return nullptr;
  return LoadSprite(context, key, field);
}

std::shared_ptr<Asset> DataAssetReader::AssetField(std::string_view field) const {
  std::string key = String(field);
  if (key.empty()) return nullptr;
  return context.Load(key);
}

std::shared_ptr<Template> DataAssetReader::TemplateField(std::string_view field) const {
  const json* m = Member(doc, field);
  if (!m || m->is_null()) return nullptr;
  if (m->is_string()) {
    if (m->get<std::string>().empty()) return nullptr;
    auto t = std::dynamic_pointer_cast<Template>(context.Load(m->get<std::string>()));
    if (!t) throw ImportError(Where(context, field) + ": " + m->get<std::string>() + " is not a template");
    return t;
  }
  return std::make_shared<Template>(ReadNode(context, *m, field, 0));
}

void DataAssetReader::ForEachRecord(std::string_view field,
                                    const std::function<void(const DataAssetReader&)>& each) const {
  const json* m = Member(doc, field);
  if (!m) return;
  if (!m->is_array()) throw ImportError(Where(context, field) + ": expected a list");
  for (const auto& record : *m) {
    if (!record.is_object()) throw ImportError(Where(context, field) + ": expected a list of objects");
    each(DataAssetReader(context, &record));
  }
}

void RegisterDataAssetKind(const std::string& kind, DataAssetFactory factory) {
  std::lock_guard lock(kindsMutex);
  Kinds()[kind] = std::move(factory);
}

bool HasDataAssetKind(const std::string& kind) {
  std::lock_guard lock(kindsMutex);
  return Kinds().count(kind) > 0;
}

std::shared_ptr<Asset> ImportDataAsset(ImportContext& context) {
  json doc = json::parse(context.Bytes(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw ImportError(context.Key() + ": not a JSON object");
  DataAssetReader reader(context, &doc);
  if (reader.Kind().empty()) throw ImportError(context.Key() + ": the descriptor names no kind");
  DataAssetFactory factory;
  if (reader.Kind() == "Template") {
    factory = [&](const DataAssetReader& r) -> std::shared_ptr<Asset> {
      auto t = r.TemplateField("root");
      if (!t) throw ImportError(context.Key() + ": a template descriptor needs \"root\"");
      return t;
    };
  } else {
    std::lock_guard lock(kindsMutex);
    auto it = Kinds().find(reader.Kind());
    if (it == Kinds().end()) throw ImportError(context.Key() + ": unknown asset kind '" + reader.Kind() + "'");
    factory = it->second;
  }
  std::shared_ptr<Asset> asset = factory(reader);
  if (!asset) throw ImportError(context.Key() + ": the " + reader.Kind() + " factory made nothing");
  if (asset->Name().empty()) asset->SetName(reader.Name());
  return asset;
}

}  // namespace engine::content
