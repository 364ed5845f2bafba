#pragma once

#include <QString>

// What the select-file command (M23) reports of a file in the model folder:
// whether it is there and its size in bytes (0 when it cannot be opened).
// Reads the file system and nothing else; keeps no state.
struct ModelFileFacts {
    bool exists = false;
    long size = 0;
};

namespace ModelFileProbe {
ModelFileFacts probe(const QString& path);
}  // namespace ModelFileProbe
