// Where one-time codes go. There is no SMS here: the development sink keeps a file in the data directory (readable
// by its owner only) with one line "<phone> <code>" per code that is still valid, and logs one line that names the
// file and a masked number, never the code and never the whole number. A code leaves the file when it expires, is
// used, is spent by wrong tries, or a newer code of the number replaces it; the file is rewritten whole (a new file
// renamed over the old one), so a reader never sees half of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "server/common/environment.hpp"

namespace tarkamon::server {

class CodeSink {
 public:
  virtual ~CodeSink() = default;
  // Raises when the code could not be delivered; the caller then keeps no code.
  virtual void Deliver(std::string_view phone, std::string_view code, Timestamp expires, Timestamp now) = 0;
  // The number's code is no longer valid.
  virtual void Withdraw(std::string_view phone, Timestamp now) = 0;
  // Drops what expired by `now`; cheap when nothing did (called on every authenticated call).
  virtual void Prune(Timestamp /*now*/) {}
};

class FileCodeSink final : public CodeSink {
 public:
  // Codes that a previous run left in the file are kept until `keepOldUntil` (their validity is not written down).
  FileCodeSink(std::filesystem::path file, Timestamp keepOldUntil);
  void Deliver(std::string_view phone, std::string_view code, Timestamp expires, Timestamp now) override;
  void Withdraw(std::string_view phone, Timestamp now) override;
  void Prune(Timestamp now) override;
  const std::filesystem::path& File() const { return file; }

 private:
  struct Entry {
    std::string Code;
    Timestamp Expires;
  };
  void Rewrite(Timestamp now);

  std::filesystem::path file;
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> live;
  std::atomic<std::int64_t> earliest{std::numeric_limits<std::int64_t>::max()};  // ms of the first expiry
};

}  // namespace tarkamon::server
