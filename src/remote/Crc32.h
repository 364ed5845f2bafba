#pragma once

#include <cstddef>
#include <cstdint>

// The standard reflected CRC-32 (polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement), the same as zlib's crc32. The upload
// packets of the command server carry it. compute() is 0 for no bytes (and
// for a negative length); it keeps no state and may run on any thread.
namespace Crc32 {
uint32_t compute(const void* data, long length);
}  // namespace Crc32
