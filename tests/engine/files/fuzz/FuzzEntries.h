#pragma once

#include <cstddef>
#include <cstdint>

// One entry per reader: each takes arbitrary bytes as the input the reader
// would get from outside and drives the reader through its whole interface.
// The libFuzzer targets call them, and so does the regression test over the
// committed corpus.
int fuzzSvgParser(const uint8_t* data, size_t size);
int fuzzPrintFileParser(const uint8_t* data, size_t size);
int fuzzDecodeLayer(const uint8_t* data, size_t size);
int fuzzOffsetSvg(const uint8_t* data, size_t size);

struct FuzzEntry {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};
// The targets by name: "svgx", "qsl", "decoder", "outline".
extern const FuzzEntry kFuzzEntries[];
extern const size_t kFuzzEntryCount;
