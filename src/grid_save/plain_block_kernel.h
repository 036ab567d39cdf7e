// Runs of plain records (grid_save/plain_record.h) recognized 64 bytes at a
// time, for passing over records whose values are not needed. The kernels
// give the same answers on every window; they differ in the instructions
// that classify its bytes.
#pragma once

#include <cstddef>

namespace kartovan {

// The instruction sets a kernel is built for. kScalar runs everywhere; the
// others exist on x86-64 and run only where the processor has them.
enum class PlainBlockKernel { kScalar, kSse2, kAvx2 };

// Bytes a block recognition looks at.
inline constexpr std::size_t kPlainBlockWindow = 64;

// True when this processor can run `kernel`.
bool plainBlockKernelSupported(PlainBlockKernel kernel);

// The widest kernel this processor runs.
PlainBlockKernel fastestPlainBlockKernel();

// Records one after another from `bytes` (the start of a record, with
// kPlainBlockWindow bytes readable), recognized as a block: every record
// that ends within the window, when there are no more than `limit` of them
// and each is a line of the writer's form: a real of 1 to 15 of the
// characters "-./0123456789", a comma, an integer of 1 to 4 of them, CR
// LF. Every plain record without an exponent is such a line, and every
// such line reads without an error as two numeric fields ending at its
// line end. Returns how many and sets `length` to their bytes; 0 when the
// block does not qualify (the records are then recognized one by one).
std::size_t recognizePlainBlock(PlainBlockKernel kernel, const char* bytes, std::size_t limit, std::size_t& length);

// The kernels one by one; recognizePlainBlock picks among them.
std::size_t recognizePlainBlockScalar(const char* bytes, std::size_t limit, std::size_t& length);
#if defined(__x86_64__)
std::size_t recognizePlainBlockSse2(const char* bytes, std::size_t limit, std::size_t& length);
std::size_t recognizePlainBlockAvx2(const char* bytes, std::size_t limit, std::size_t& length);
#endif

}  // namespace kartovan
