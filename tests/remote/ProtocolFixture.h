#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include <zlib.h>

#include "remote/CommServer.h"
#include "remote/StandaloneCommHost.h"

// Qt needs an application object for queued signals to be delivered.
inline void ensureCoreApplication()
{
    static int argc = 1;
    static char name[] = "remote_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Bytes of any value, the same for the same seed.
inline std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen());
    return s;
}

// One upload packet as a peer builds it: zeros, number, length, CRC, payload.
// makeRawPacket writes the given length and CRC field as they are.
inline std::string makeRawPacket(uint32_t number, const std::string& payload, int32_t length, uint32_t crc)
{
    std::string p(PACKET_SIZE, '\0');
    auto put = [&](int off, uint32_t v) {
        p[off] = static_cast<char>(v >> 24);
        p[off + 1] = static_cast<char>(v >> 16);
        p[off + 2] = static_cast<char>(v >> 8);
        p[off + 3] = static_cast<char>(v);
    };
    put(4, number);
    put(8, static_cast<uint32_t>(length));
    put(12, crc);
    p.replace(PACKET_HEADER, payload.size(), payload);
    return p;
}

// The CRC comes from zlib, as a slicer computes it, not from the server's own
// routine: a wrong table in the server cannot agree with it.
inline std::string makePacket(uint32_t number, const std::string& payload)
{
    const uint32_t crc = uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(payload.data()),
                                          uInt(payload.size())));
    return makeRawPacket(number, payload, static_cast<int32_t>(payload.size()), crc);
}

// An endpoint whose transport is a list: the codec's replies are recorded
// so the protocol can be driven with plain text (its codes come from
// codec's sig_CMD).
class RecordingEndpoint {
public:
    RecordingEndpoint()
        : codec([this](const char* text) {
              replies.emplace_back(text);
              return 0;
          })
    {
    }

    // The codec answers from the ports of host (one object with all three).
    template <class Host>
    void setHost(Host* host)
    {
        codec.setPorts(CommPorts::of(*host));
    }

    // Parses and dispatches like a transport; returns parse's result.
    int feed(const std::string& text)
    {
        return codec.runLine(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
    std::string last() const { return replies.empty() ? std::string() : replies.back(); }
    std::string all() const
    {
        std::string s;
        for (const auto& r : replies)
            s += r;
        return s;
    }

    std::vector<std::string> replies;
    CommServer codec;
};
