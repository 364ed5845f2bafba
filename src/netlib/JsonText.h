#pragma once

#include <string>

#include <json/json.h>

// The JSON text of the network library's services (update server, cloud):
// one writer and one reader, so that every request is written and every reply
// read the same way. Pure functions, no I/O, no logging.
namespace kvsdk {

// One line of compact JSON with its closing newline; object keys in sorted
// order (the services compare nothing else).
std::string writeJson(const Json::Value& value);

// True when text is one JSON object; out then holds it. Anything else (bad
// text, an array, a number) gives false and out is not to be used.
bool parseJsonObject(const std::string& text, Json::Value& out);

// The member's text, or "" when it is missing or not a string.
std::string stringMember(const Json::Value& object, const char* key);

}  // namespace kvsdk
