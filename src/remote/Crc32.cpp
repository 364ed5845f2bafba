#include "remote/Crc32.h"

#include <libdeflate.h>

uint32_t Crc32::compute(const void* data, long length)
{
    if (!data || length <= 0)
        return 0;
    // libdeflate picks the fastest form the processor offers (carry-less
    // multiplication on x86-64 and on the board's ARM where present).
    return libdeflate_crc32(0, data, static_cast<size_t>(length));
}
