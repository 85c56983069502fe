// Where one-time codes go. There is no SMS here: the development sink appends "<phone> <code>" to a file in the
// data directory (readable by its owner only) and logs one line that names the file and a masked number, never the
// code and never the whole number.
#pragma once

#include <filesystem>
#include <mutex>
#include <string_view>

namespace tarkamon::server {

class CodeSink {
 public:
  virtual ~CodeSink() = default;
  // Raises when the code could not be delivered; the caller then keeps no code.
  virtual void Deliver(std::string_view phone, std::string_view code) = 0;
};

class FileCodeSink final : public CodeSink {
 public:
  explicit FileCodeSink(std::filesystem::path file);
  void Deliver(std::string_view phone, std::string_view code) override;
  const std::filesystem::path& File() const { return file; }

 private:
  std::filesystem::path file;
  std::mutex mutex;
};

}  // namespace tarkamon::server
