// The simulated board's devices: the FPGA (command UART, SPI link, motion),
// the I2C ADC, the auxiliary controller, the GPIO lines, the kernel's part
// in USB sticks and the board's clocks, each played by one model under
// sim/ (its header states what it does), all driven by one poll loop.
//
// It plays, from one directory (the board's "/board"):
//   tty          the name of a pty slave: the FPGA command UART (FpgaUart,
//                the Z axis behind it: Motion)
//   spi.sock     the SPI device (SpiLink): image rows into frames
//                (ImageFrames), data packets (DataPackets), firmware blocks
//                (FirmwareLoader)
//   i2c.sock     the I2C bus with the ADC (I2cAdc)
//   m0tty        the name of a second pty slave: the auxiliary controller's
//                serial port (AuxController)
//   gpio/, pwm/  the sysfs GPIO and PWM trees (GpioLines)
//   control.sock line commands that change the machine or make it misbehave,
//                each answered by one "ok ..." or "error ..." line
//                (Dispatcher; each model registers its own). The board's
//                platform programs use the same socket: their rule table
//                (ProgramRules), the clocks (BoardClock), sticks, uevents
//                and mounts (Sticks). The words and who answers them:
//                  ping mark journal fault clear state   Dispatcher
//                  speed height                           Motion
//                  version (and the fault kinds)          FpgaUart
//                  gpio                                   GpioLines
//                  pgm spi-chunks                         ImageFrames
//                  spi-log spi-hz                         SpiLink
//                  adc i2c-fail                           I2cAdc
//                  m0                                     AuxController
//                  rule rules match                       ProgramRules
//                  clock                                  BoardClock
//                  stick uevent mount                     Sticks
//   journal      one line per event: "<ms since start> <device> <what>"
//                (Journal)
//   frames/      each shown image as a PGM when "pgm on"
//   sticks/      the USB sticks' media
//   ready        written once everything above is in place.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "sim/AuxController.h"
#include "sim/BoardClock.h"
#include "sim/DataPackets.h"
#include "sim/Dispatcher.h"
#include "sim/FirmwareLoader.h"
#include "sim/FpgaUart.h"
#include "sim/GpioLines.h"
#include "sim/I2cAdc.h"
#include "sim/ImageFrames.h"
#include "sim/Journal.h"
#include "sim/Motion.h"
#include "sim/PollLoop.h"
#include "sim/ProgramRules.h"
#include "sim/SimFiles.h"
#include "sim/SpiLink.h"
#include "sim/Sticks.h"

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: fpga-sim --dir DIR [--speed FACTOR] [--height STEPS] [--adc VALUE] [--pgm]\n"
                 "  --dir     where the pty name, sockets, GPIO tree and journal go\n"
                 "  --speed   motion runs this many times faster than real time (default 1)\n"
                 "  --height  start height of the platform above the zero switch, in steps\n"
                 "  --adc     16-bit value the ADC converts on every channel\n"
                 "  --pgm     write each shown image to DIR/frames as a PGM\n"
                 "  --spi-hz  each SPI transfer ends after its time at this clock (the board's\n"
                 "            link runs at 50000000); 0, the default, ends it at once\n");
}

struct Options {
    std::string dir;
    double speed = 1.0;
    long long height = 320000;  // steps above the zero switch at start
    int adc = 0x4000;
    bool pgm = false;
    long long spiHz = 0;  // 0: transfers end at once
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pgm") {
            o.pgm = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (a == "--dir")
            o.dir = value;
        else if (a == "--speed")
            o.speed = std::atof(value);
        else if (a == "--height")
            o.height = std::atoll(value);
        else if (a == "--adc")
            o.adc = static_cast<int>(std::strtol(value, nullptr, 0));
        else if (a == "--spi-hz")
            o.spiHz = std::atoll(value);
        else
            return false;
    }
    return !o.dir.empty() && o.speed > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const std::string& dir = o.dir;
    ::mkdir(dir.c_str(), 0755);

    Journal journal(dir + "/journal");
    PollLoop loop;
    Dispatcher control(journal);

    // The models, each with the descriptors it serves; the loop reads the
    // ptys and accepts clients in this order.
    GpioLines gpio(dir, journal);
    Motion motion(journal, gpio, o.speed, o.height);
    ImageFrames frames(dir, journal, o.pgm);
    DataPackets packets(journal);
    FirmwareLoader loader(journal);
    FpgaUart uart(dir, journal, loop, motion, frames, loader);
    AuxController aux(dir, journal, loop);
    SpiLink spi(dir, journal, loop, frames, packets, loader, o.spiHz > 0 ? o.spiHz : 0);
    I2cAdc adc(dir, journal, loop, o.adc);
    ProgramRules rules(journal);
    BoardClock clock(journal);
    Sticks sticks(dir, journal);
    loop.serve(SimFiles::listenUnix(dir + "/control.sock"),
               [&control](PollLoop::Client& c) { return control.onClient(c); });

    // Their commands, fault rules and state parts: "state" answers the
    // parts in this order.
    motion.attach(control);
    uart.attach(control);
    gpio.attach(control);
    frames.attach(control);
    loader.attach(control);
    spi.attach(control);
    adc.attach(control);
    aux.attach(control);
    rules.attach(control);
    clock.attach(control);
    sticks.attach(control);

    // Each turn: moves that are over end, output lines are looked at.
    loop.everyTurn([&motion](int64_t now) { motion.catchUp(now); },
                   [&motion](int64_t now) { return motion.dueUs(now); });
    loop.everyTurn([&gpio](int64_t) { gpio.poll(); }, &GpioLines::dueUs);

    journal.write("sim", "start speed %g height %lld tty %s", o.speed, o.height, uart.ttyName().c_str());
    SimFiles::writeWhole(dir + "/ready", std::to_string(::getpid()) + "\n");
    loop.run();
    return 1;
}
