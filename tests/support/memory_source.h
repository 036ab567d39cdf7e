// A byte source over bytes held in memory, for tests and fuzzing.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "dialogue/byte_source.h"

namespace kartovan {

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  int peek(std::size_t offset = 0) override {
    const std::size_t at = position_ + offset;
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : -1;
  }
  void advance(std::size_t count = 1) override { position_ += count; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace kartovan
