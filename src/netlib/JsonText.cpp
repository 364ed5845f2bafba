/*
 * Wraps jsoncpp so that callers get one writer, one parser that accepts only objects, and a lookup
 * that tolerates missing members.
 */
#include "netlib/JsonText.h"

#include <memory>

namespace kvsdk {

std::string writeJson(const Json::Value& value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

bool parseJsonObject(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors) && out.isObject();
}

std::string stringMember(const Json::Value& object, const char* key)
{
    // The const operator[] gives a null value for a missing key and inserts nothing; object must
    // itself be an object or null.
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string();
}

}  // namespace kvsdk
