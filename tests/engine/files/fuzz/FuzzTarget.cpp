// libFuzzer target; FUZZ_ENTRY names the entry function it drives.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FUZZ_ENTRY(data, size);
}
