/*
 * Simulates a register device behind a pty: onBytes gathers bytes and cuts them into 8-byte
 * frames, and onFrame carries out each one and answers it. Within a frame the order matters: bring
 * Motion up to the present, run the command, let one fault rule alter the reply, journal, start a
 * show or move, then send. Faults touch only the reply, so a frame whose answer is cut or withheld
 * has still taken effect. attach registers the control command, the fault kinds that fill m_faults
 * and the state part.
 */
#include "FpgaUart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "FirmwareLoader.h"
#include "ImageFrames.h"
#include "Journal.h"
#include "Motion.h"
#include "PollLoop.h"
#include "SimBytes.h"
#include "SimTime.h"

using SimBytes::hex;

FpgaUart::FpgaUart(const std::string& dir, Journal& journal, PollLoop& loop, Motion& motion, ImageFrames& frames,
                   FirmwareLoader& loader)
    : m_journal(journal), m_loop(loop), m_motion(motion), m_frames(frames), m_loader(loader),
      m_pty(SimFiles::openRawPty(dir + "/tty"))
{
    m_loop.watch(m_pty.master, [this](const uint8_t* p, size_t n) { onBytes(p, n); });
}

void FpgaUart::attach(Dispatcher& control)
{
    control.command("version", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        std::string letter, major, minor;
        l.in >> letter >> major >> minor;
        if (letter.size() != 1 || major.empty() || minor.empty())
            return std::string("error version LETTER MAJOR MINOR");
        m_version[0] = static_cast<uint8_t>(letter[0]);
        m_version[1] = static_cast<uint8_t>(Dispatcher::number(major));
        m_version[2] = static_cast<uint8_t>(Dispatcher::number(minor));
        return std::string("ok");
    });

    // Rules are appended, so among several that match a frame the oldest is used up first.
    auto take = [this](const Dispatcher::Fault& f) { m_faults.push_back(f); };
    auto noArgs = [](const std::vector<std::string>&, Dispatcher::Fault&) { return std::string(); };
    auto oneNumber = [](const std::vector<std::string>& args, Dispatcher::Fault& f) {
        if (args.size() != 1)
            return "error " + f.kind + " needs one number";
        f.a = Dispatcher::number(args[0]);
        return std::string();
    };
    auto twoNumbers = [](const std::vector<std::string>& args, Dispatcher::Fault& f) {
        if (args.size() != 2)
            return "error " + f.kind + " needs two numbers";
        // The index of "byte" is read in C notation and both values of "show" in plain hex: "byte
        // 7 1F" gives a = 7 and b = 0x1F, "show 10 20" gives 0x10 and 0x20.
        f.a = f.kind == "byte" ? Dispatcher::number(args[0]) : Dispatcher::hexNumber(args[0]);
        f.b = Dispatcher::hexNumber(args[1]);
        return std::string();
    };
    control.faultKind("short", oneNumber, take);
    control.faultKind("late", oneNumber, take);
    control.faultKind("show", twoNumbers, take);
    control.faultKind("byte", twoNumbers, take);
    control.faultKind("none", noArgs, take);
    control.faultKind("readback", noArgs, take);
    control.onClear([this]() { m_faults.clear(); });

    control.statePart([this]() {
        char text[128];
        std::snprintf(text, sizeof text, "screen=%02X light=%s period=%s duty=%s", m_screen,
                      hex(m_light, 4, ",").c_str(), hex(m_period, 4, ",").c_str(), hex(m_duty, 4, ",").c_str());
        return std::string(text);
    });
}

void FpgaUart::onBytes(const uint8_t* p, size_t n)
{
    m_in.insert(m_in.end(), p, p + n);
    for (;;) {
        // Looks for the start byte again before each frame, so the stream falls back into step
        // after noise. With no 0x5A in the buffer, find gives the end and everything is dropped.
        auto start = std::find(m_in.begin(), m_in.end(), 0x5A);
        if (start != m_in.begin()) {
            size_t dropped = static_cast<size_t>(start - m_in.begin());
            m_journal.write("uart", "dropped %zu bytes %s", dropped, hex(m_in.data(), dropped).c_str());
            m_in.erase(m_in.begin(), start);
        }
        // A partial frame stays in m_in until later bytes complete it.
        if (m_in.size() < 8)
            return;
        uint8_t frame[8];
        std::copy(m_in.begin(), m_in.begin() + 8, frame);
        m_in.erase(m_in.begin(), m_in.begin() + 8);
        onFrame(frame);
    }
}

void FpgaUart::onFrame(const uint8_t f[8])
{
    const int64_t now = SimTime::nowMs();
    // Motion has to reach the present before the command runs, or a query or stop would act on an
    // outdated state.
    m_motion.catchUp(now);
    // Bytes the switch leaves alone go out as zeros, which is also the whole answer to an unknown
    // command.
    uint8_t r[8] = {0x5A, f[1], 0, 0, 0, 0, 0, 0};
    const uint8_t cmd = f[1];
    // The argument is big-endian and signed: 00 00 01 2C is 300, FF FF FF FF is -1. The cast on
    // the top byte keeps its shift out of the sign bit of an int.
    const int v32 = static_cast<int>((static_cast<uint32_t>(f[4]) << 24) | (f[5] << 16) | (f[6] << 8) | f[7]);
    // Copies the request over the whole reply, including bytes 2 and 3, which the default leaves
    // at zero.
    auto echo = [&]() { std::memcpy(r, f, 8); };
    auto put32 = [&](int64_t v) {
        uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
        r[4] = u >> 24;
        r[5] = (u >> 16) & 0xFF;
        r[6] = (u >> 8) & 0xFF;
        r[7] = u & 0xFF;
    };
    // Descriptions are held back here so that they are journalled after the frame's own line.
    std::vector<std::string> actions;

    switch (cmd) {
    case 0x01:
        std::memcpy(r + 5, m_version, 3);
        break;
    case 0x03:
        r[6] = 0x1C;
        r[7] = 0x20;
        break;
    case 0x07:
        m_screen = f[7];
        actions.push_back(std::string("screen ") + (f[7] == 0x27 ? "on" : (f[7] == 0x17 ? "off" : "?")));
        break;
    case 0x08:
        r[7] = m_screen;
        break;
    case 0x09:
        r[2] = m_motion.moving() ? 1 : 0;
        r[3] = m_motion.heightAt(now) == 0 ? 1 : 0;
        put32(m_motion.counterAt(now));
        break;
    case 0x0A:
        m_locator = f[7];
        break;
    case 0x12:
        // A stop with nothing moving is answered as usual but never reaches Motion.
        if (m_motion.moving())
            m_motion.stop("stopped");
        break;
    case 0x13:
        m_motion.setMicroStep(f[7]);
        break;
    case 0x17:
        put32(m_motion.counterAt(now));
        break;
    case 0x18:
        m_motion.setCounter(v32);
        actions.push_back("motor position set " + std::to_string(v32));
        break;
    case 0x20:
        m_motion.setMotorParam(v32);
        echo();
        break;
    case 0x21:
        m_motion.setVelocity(v32, f[2]);
        echo();
        break;
    case 0x22:
        m_motion.setAccel(v32, f[2]);
        echo();
        break;
    case 0x23:
        m_motion.setDecel(v32, f[2]);
        echo();
        break;
    case 0x24:
        m_motion.setLimit(v32);
        actions.push_back("motor limit " + std::to_string(v32));
        break;
    case 0x25:
        m_motion.setMode(f[2]);
        echo();
        break;
    case 0x26:
        r[7] = static_cast<uint8_t>(m_loader.status());
        break;
    case 0x27:
        // With four zero bytes the stored period keeps its old value; 00 00 00 01 would be stored
        // as a period.
        if (f[4] == 0 && f[5] == 0 && f[6] == 0 && f[7] == 0) {
            // No light runs with a period of 0: this starts the loader.
            m_loader.start();
            actions.push_back("loader start");
            break;
        }
        std::memcpy(m_period, f + 4, 4);
        actions.push_back("light period " + hex(f + 4, 4, " "));
        break;
    case 0x28:
        std::memcpy(m_duty, f + 4, 4);
        actions.push_back("light duty " + hex(f + 4, 4, " "));
        break;
    case 0x29:
        std::memcpy(m_light, f + 4, 4);
        actions.push_back("light " + hex(f + 4, 4, " "));
        break;
    case 0x2A:
        std::memcpy(r + 4, m_light, 4);
        break;
    case 0x2B:
        echo();
        break;
    default:
        break;
    }

    // Misbehaviour asked for by a test: the first rule that matches.
    size_t replyLen = 8;
    // From here on the command has done its register work, and a rule changes just the length,
    // delay or bytes of the reply.
    int64_t delay = 0;
    std::string faultName;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // A negative cmd matches any command; a rule for another command is passed over and keeps
        // its count.
        if (it->cmd >= 0 && it->cmd != cmd)
            continue;
        faultName = it->kind;
        // The clamp keeps the length within the 8 bytes of r: "short 12" sends all 8, "short -1"
        // sends none.
        if (it->kind == "short")
            replyLen = static_cast<size_t>(std::clamp(it->a, 0, 8));
        else if (it->kind == "none")
            replyLen = 0;
        else if (it->kind == "late")
            delay = it->a;
        else if (it->kind == "readback")
            r[7] ^= 0x01;
        else if (it->kind == "show") {
            r[6] = static_cast<uint8_t>(it->a);
            r[7] = static_cast<uint8_t>(it->b);
        } else if (it->kind == "byte")
            r[std::clamp(it->a, 0, 7)] = static_cast<uint8_t>(it->b);
        // A count of 2 drops to 1 on the first match and the rule is erased on the second, while
        // -1 is never counted down. erase invalidates the iterator, so the loop must end right
        // after it.
        if (it->count > 0 && --it->count == 0)
            m_faults.erase(it);
        break;
    }

    // Journals the reply as the fault left it, cut to the length that will be sent; a late reply
    // is also written here, before its delay has passed.
    m_journal.write("uart", "%s %s%s%s", hex(f, 8).c_str(), replyLen ? hex(r, replyLen).c_str() : "-",
                    faultName.empty() ? "" : " fault=", faultName.c_str());
    for (const std::string& a : actions)
        m_journal.write("fpga", "%s", a.c_str());

    // The show and the move wait until now so that what they journal comes after the frame's line
    // and its actions.
    if (cmd == 0x03)
        m_frames.show();
    // The switch has already passed the mode to Motion, which start may depend on. A zero or
    // negative argument sets the mode without starting a move.
    if (cmd == 0x25 && v32 > 0)
        m_motion.start(f[3] != 0, v32);  // the done line rises before the reply

    // A silenced reply ends here, after the show or move has been started.
    if (replyLen == 0)
        return;
    // A zero or negative delay is sent at once.
    if (delay > 0) {
        const int fd = m_pty.master;
        // r is gone once onFrame returns, so the delayed send owns a copy of the bytes.
        const std::vector<uint8_t> reply(r, r + replyLen);
        // The due time is in milliseconds times 1000: a frame handled at 5000 with "late 20" is
        // passed on as 5020000.
        m_loop.sendAt((now + delay) * 1000, -1, [fd, reply]() { SimFiles::writeTty(fd, reply.data(), reply.size()); });
    } else {
        SimFiles::writeTty(m_pty.master, r, replyLen);
    }
}
