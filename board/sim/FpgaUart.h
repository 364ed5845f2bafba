#pragma once

// The FPGA's command UART: the pty whose slave the program opens as
// /dev/ttyS2 (its name is in DIR/tty), and the FPGA's registers behind it.
//
// Contract:
//  - Bytes are cut into 8-byte frames starting with 0x5A; bytes before a
//    start byte are dropped ("uart dropped N bytes HEX"). Each frame gets its
//    8-byte reply at once: 0x5A, the command, then what the command answers
//    (version 0x01, 0x03 shows the frame, screen 0x07/0x08, motion
//    0x09-0x25 through Motion, loader 0x26/0x27, light 0x27-0x2A, echoes
//    0x20-0x23, 0x25, 0x2B); an unknown command gets zeros.
//  - Journal: "uart FRAME REPLY[ fault=KIND]" (hex, "-" for no reply), then
//    what the frame did ("fpga screen on", "fpga light ...", "fpga motor
//    limit N", ...), then the show or the move it started.
//  - Fault rules (the "fault" command): on the next matching frame(s) the
//    reply is short N (N bytes), none (no reply), late MS (sent MS ms later),
//    readback (bit 0 of byte 7 flipped), show B6 B7 (hex bytes 6 and 7),
//    byte I V (byte I = hex V). The first matching rule applies; "clear"
//    ends them all.
//  - Control: "version LETTER MAJOR MINOR" (the 0x01 answer). State part:
//    screen light period duty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Dispatcher.h"
#include "SimFiles.h"

class FirmwareLoader;
class ImageFrames;
class Journal;
class Motion;
class PollLoop;

class FpgaUart {
public:
    FpgaUart(const std::string& dir, Journal& journal, PollLoop& loop, Motion& motion, ImageFrames& frames,
             FirmwareLoader& loader);
    void attach(Dispatcher& control);

    const std::string& ttyName() const { return m_pty.name; }

private:
    void onBytes(const uint8_t* p, size_t n);
    void onFrame(const uint8_t f[8]);

    Journal& m_journal;
    PollLoop& m_loop;
    Motion& m_motion;
    ImageFrames& m_frames;
    FirmwareLoader& m_loader;
    SimFiles::RawPty m_pty;
    std::vector<uint8_t> m_in;
    std::vector<Dispatcher::Fault> m_faults;

    uint8_t m_version[3] = {'V', 1, 3};
    uint8_t m_screen = 0x17;
    uint8_t m_light[4] = {0x17, 0x17, 0x17, 0x17};
    uint8_t m_period[4] = {0, 0, 0, 0};
    uint8_t m_duty[4] = {0, 0, 0, 0};
    int m_locator = 0;
};
