#pragma once

#include <cstddef>
#include <cstdint>

// The standard reflected CRC-32 (polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement), the same as zlib's crc32. The upload
// packets of the command server carry it.
namespace Crc32 {
// Builds the 256-entry table; called once by the server's constructor (later
// calls do nothing). compute() builds it on first use as well.
void buildTable();
uint32_t compute(const void* data, long length);
}  // namespace Crc32
