// tarkamon-mapmaker: writes the game's map files (map_1.json, map_2.json, map_3.json) from the layouts in
// map_layouts.cpp, laid out with the hex tools. Usage: tarkamon-mapmaker [DIRECTORY] (default assets/maps).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.hpp"
#include "map_layouts.hpp"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/maps";
  try {
    std::filesystem::create_directories(dir);
    engine::Engine engine;
    for (const auto& layout : Tarkamon::mapmaker::GameLayouts()) {
      const Tarkamon::maps::GameMap map = Tarkamon::mapmaker::AuthorMap(layout);
      const auto file = dir / (layout.id + ".json");
      std::ofstream out(file, std::ios::binary);
      out << map.ToJson();
      if (!out) throw std::runtime_error("cannot write " + file.string());
      std::printf("%s: %zu tiles, starts %d and %d\n", file.string().c_str(), map.Size(), map.StartingTiles()[0],
                  map.StartingTiles()[1]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarkamon-mapmaker: %s\n", e.what());
    return 1;
  }
  return 0;
}
