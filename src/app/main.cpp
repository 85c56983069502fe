#include <variant>

#include "app/application.hpp"
#include "app/command_line.hpp"

int main(int argc, char** argv) {
  auto parsed = Tarkamon::app::ParseCommandLine(argc, argv);
  if (auto* exitCode = std::get_if<int>(&parsed)) return *exitCode;
  return Tarkamon::app::RunApplication(std::get<Tarkamon::app::AppOptions>(parsed));
}
