#include "SpiLink.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/BusSocket.h"
#include "DataPackets.h"
#include "Dispatcher.h"
#include "FirmwareLoader.h"
#include "ImageFrames.h"
#include "Journal.h"
#include "SimBytes.h"
#include "SimFiles.h"
#include "SimTime.h"

SpiLink::SpiLink(const std::string& dir, Journal& journal, PollLoop& loop, ImageFrames& frames, DataPackets& packets,
                 FirmwareLoader& loader, int64_t hz)
    : m_journal(journal), m_loop(loop), m_frames(frames), m_packets(packets), m_loader(loader), m_hz(hz)
{
    m_loop.serve(SimFiles::listenUnix(dir + "/spi.sock"), [this](PollLoop::Client& c) { return onClient(c); });
}

void SpiLink::attach(Dispatcher& control)
{
    control.switchCommand("spi-log", m_log);
    control.command("spi-hz", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        long long hz = 0;
        l.in >> hz;
        m_hz = std::max<long long>(0, hz);
        return std::string("ok");
    });
}

// One transmit-only transfer as the FPGA takes it.
void SpiLink::write(const uint8_t* p, uint32_t len)
{
    if (m_log)
        m_journal.write("spi", "write %u %s%s", len, SimBytes::hex(p, std::min<uint32_t>(len, 64)).c_str(),
                        len > 64 ? "..." : "");
    if (len >= 16 && p[0] == 0x01)
        m_packets.packet(p, len);
    else if (len >= 16 && p[0] == 0x02)
        m_loader.block(p, len);
    else
        m_frames.chunk(p, len);
}

// Handles every complete request in the client's buffer; false when the
// client must be dropped.
bool SpiLink::onClient(PollLoop::Client& c)
{
    for (;;) {
        if (c.in.size() < 5)
            return true;
        uint32_t len = BusSocket::getU32(c.in.data());
        uint8_t op = c.in[4];
        if (len > (64u << 20))
            return false;
        size_t payload = (op == 'r') ? 0 : len;
        if (c.in.size() < 5 + payload)
            return true;
        const uint8_t* p = c.in.data() + 5;
        std::vector<uint8_t> reply(4, 0);
        int32_t result = static_cast<int32_t>(len);
        uint64_t wire = len;  // bytes clocked over the link
        if (op == 'c' && len == 6) {
            m_journal.write("spi", "open mode %u bits %u speed %u", p[0], p[1], BusSocket::getU32(p + 2));
            result = 0;
            wire = 0;
        } else if (op == 'w') {
            write(p, len);
        } else if (op == 'm') {
            // One message of several transmit-only transfers, each with its
            // own chip-select frame: the result is the bytes of all of them.
            wire = 0;
            uint32_t at = 0;
            bool whole = true;
            while (at < len) {
                if (len - at < 4) {
                    whole = false;
                    break;
                }
                const uint32_t n = BusSocket::getU32(p + at);
                if (n > len - at - 4) {
                    whole = false;
                    break;
                }
                write(p + at + 4, n);
                wire += n;
                at += 4 + n;
            }
            if (whole) {
                result = static_cast<int32_t>(wire);
            } else {
                m_journal.write("spi", "error message of %u bytes is cut short", len);
                result = -EINVAL;
            }
        } else if (op == 't' || op == 'r') {
            // Full duplex: the FPGA returns each byte one position later.
            reply.resize(4 + len, 0);
            for (uint32_t i = 1; i < len && op == 't'; ++i)
                reply[4 + i] = p[i - 1];
            m_journal.write("spi", "transfer %u bytes", len);
        } else {
            result = -EINVAL;
            wire = 0;
        }
        BusSocket::putU32(reply.data(), static_cast<uint32_t>(result));
        c.in.erase(c.in.begin(), c.in.begin() + 5 + static_cast<long>(payload));
        const int64_t requestUs = c.firstByteUs;
        c.firstByteUs = SimTime::nowUs();  // any bytes left belong to a later request
        const int64_t now = c.firstByteUs;
        int64_t at = 0;
        if (m_hz > 0 && wire > 0) {
            // The bits are clocked out as they come, so the wire time runs
            // from the request's first byte, not from when it was handled.
            const int64_t start = std::max(std::min(now, requestUs), m_wireFree);
            at = start + static_cast<int64_t>(wire * 8 * 1000000 / static_cast<uint64_t>(m_hz));
            m_wireFree = at;
        }
        if (at > now) {
            const int fd = c.fd;
            m_loop.sendAt(at, fd, [fd, reply]() { BusSocket::sendAll(fd, reply.data(), reply.size()); });
        } else if (BusSocket::sendAll(c.fd, reply.data(), reply.size()) != 0) {
            return false;
        }
    }
}
