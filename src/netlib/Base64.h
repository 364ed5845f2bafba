#pragma once

#include <string>

#include "netlib/KvsdkMutex.h"

namespace kvsdk {

// RFC 4648 Base64 with the standard alphabet, "=" padding and no line breaks.
int base64Encode(const char* data, int length, std::string& out);
// Decodes until the text ends or an "=" or a character outside the alphabet
// comes; a final group of 2 or 3 characters gives 1 or 2 bytes.
int base64Decode(const std::string& text, std::string& out);
bool isBase64Char(char c);

// The cloud status record's snapshot: a picture file, named by a callback,
// as Base64 text. The callback, the path it gives and the text are only
// touched under one lock.
class CloudSnapshot {
public:
    // Fills path with the picture's path ("" for none).
    typedef std::string* (*PathCallback)(void* user, std::string& path);

    void setCallback(PathCallback cb, void* user);
    // Reads the picture again: 0, or -1 when it cannot be read (the text is
    // then empty).
    int refresh();
    std::string get();

private:
    Mutex m_mutex;
    PathCallback m_callback = nullptr;
    void* m_user = nullptr;
    std::string m_text;
};

}  // namespace kvsdk
