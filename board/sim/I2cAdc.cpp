/*
 * Answers I2C transfers that arrive as a byte stream on a Unix socket. onClient() cuts requests
 * from the client's buffer, applies them to the register pointer and config, then journals and
 * replies. The registers belong to the model, not to a connection, so a pointer set by one client
 * holds for the next. Control commands change the input values and the failure switch that
 * onClient() reads.
 */
#include "I2cAdc.h"

#include <cerrno>
#include <vector>

#include "core/BusSocket.h"
#include "Dispatcher.h"
#include "Journal.h"
#include "SimBytes.h"
#include "SimFiles.h"

I2cAdc::I2cAdc(const std::string& dir, Journal& journal, PollLoop& loop, int value) : m_journal(journal)
{
    loop.serve(SimFiles::listenUnix(dir + "/i2c.sock"), [this](PollLoop::Client& c) { return onClient(c); });
    // All eight keys are made here, so "adc VALUE", which walks the existing entries, reaches
    // every input.
    for (int mux = 0; mux < 8; ++mux)
        m_values[mux] = value;
}

void I2cAdc::attach(Dispatcher& control)
{
    control.command("adc", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        std::vector<int> v;
        std::string t;
        while (l.in >> t)
            v.push_back(Dispatcher::number(t));
        if (v.size() == 1) {
            for (auto& kv : m_values)
                kv.second = v[0] & 0xFFFF;
        } else if (v.size() == 2 && v[0] >= 0 && v[0] < 8) {
            m_values[v[0]] = v[1] & 0xFFFF;
        } else {
            return std::string("error adc [MUX] VALUE");
        }
        return std::string("ok");
    });
    control.switchCommand("i2c-fail", m_fail);
    control.onClear([this]() { m_fail = false; });
}

bool I2cAdc::onClient(PollLoop::Client& c)
{
    for (;;) {
        // An incomplete request stays in the buffer; returning true keeps the client until more
        // bytes come.
        if (c.in.size() < 8)
            return true;
        uint32_t txLen = BusSocket::getU32(c.in.data());
        uint8_t op = c.in[4];
        uint8_t addr = c.in[5];
        uint16_t rxLen = static_cast<uint16_t>(c.in[6] | (c.in[7] << 8));
        // Checked before waiting for the payload, or a huge length would let the buffer grow
        // towards it.
        if (txLen > 4096)
            return false;
        if (c.in.size() < 8 + txLen)
            return true;
        std::vector<uint8_t> tx(c.in.begin() + 8, c.in.begin() + 8 + txLen);
        // Takes off exactly one request, so another one already buffered starts at offset 0 on the
        // next pass.
        c.in.erase(c.in.begin(), c.in.begin() + 8 + txLen);

        std::vector<uint8_t> reply(4, 0);
        int32_t result = 0;
        std::vector<uint8_t> rx(rxLen, 0);
        if (m_fail) {
            result = -EIO;
        } else if (addr != 0x48) {
            result = -ENXIO;
        } else {
            if (!tx.empty()) {
                // A read may carry bytes too, so one transfer can set the pointer and read the
                // register.
                m_pointer = tx[0] & 0x03;
                if (tx.size() >= 3 && m_pointer == 1)
                    m_config = static_cast<uint16_t>((tx[1] << 8) | tx[2]);
            }
            if (op == 'r') {
                uint16_t value = m_config;
                // Config 0x8583 gives 8 & 7 = 0, input 0; 0xC583 gives 12 & 7 = 4, input 4.
                if (m_pointer == 0)
                    value = static_cast<uint16_t>(m_values[(m_config >> 12) & 7]);
                // Value 0x1234 read with length 3 gives 12 34 00.
                for (size_t i = 0; i < rx.size(); ++i)
                    rx[i] = i == 0 ? value >> 8 : (i == 1 ? value & 0xFF : 0);
            }
        }
        const std::string txText = SimBytes::hex(tx.data(), tx.size(), " ");
        if (op == 'r')
            m_journal.write("i2c", "%02X read %s -> %s result %d", addr, txText.c_str(),
                            result == 0 ? SimBytes::hex(rx.data(), rx.size(), " ").c_str() : "-", result);
        else
            m_journal.write("i2c", "%02X write %s result %d", addr, txText.c_str(), result);
        BusSocket::putU32(reply.data(), static_cast<uint32_t>(result));
        // A failed read sends just the four result bytes, with no data after them.
        if (op == 'r' && result == 0)
            reply.insert(reply.end(), rx.begin(), rx.end());
        if (BusSocket::sendAll(c.fd, reply.data(), reply.size()) != 0)
            return false;
    }
}
