// Bytes of an input file, read forward with lookahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartovan {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The byte `offset` places ahead of the read position (any offset; the
  // source keeps what it has looked at), or -1
  // past the physical end. A read failure is a ProgramError.
  virtual int peek(std::size_t offset = 0) = 0;
  // Moves the read position forward by `count` bytes.
  virtual void advance(std::size_t count = 1) = 0;
  // The bytes from the read position that the source already holds in
  // memory, read by nothing (possibly none; a peek makes it hold more).
  // Valid until the next call on the source.
  virtual std::string_view buffered() { return {}; }
  // The read position as a byte offset from the start, when the source can
  // move to an offset it gave (none by default).
  virtual std::optional<std::uint64_t> offset() { return std::nullopt; }
  // Moves the read position to an offset given by offset(), dropping what
  // is held; false, with nothing changed, when the source cannot.
  virtual bool seek(std::uint64_t /*offset*/) { return false; }
};

// A source over bytes held in memory (tests, fuzzing).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  int peek(std::size_t offset = 0) override {
    const std::size_t at = position_ + offset;
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : -1;
  }
  void advance(std::size_t count = 1) override { position_ += count; }
  std::string_view buffered() override {
    return position_ < bytes_.size() ? std::string_view(bytes_).substr(position_) : std::string_view();
  }
  std::optional<std::uint64_t> offset() override { return position_; }
  bool seek(std::uint64_t offset) override {
    position_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace kartovan
