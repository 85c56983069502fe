#include "engine/log/log.hpp"

int main() {
  engine::log::Info("tarkamon starting");
  return 0;
}
