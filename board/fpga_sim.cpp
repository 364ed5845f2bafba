// The simulated board's FPGA, ADC and GPIO lines.
//
// It plays, from one directory (the board's "/board"):
//   tty          the path of a pty slave: the FPGA command UART. Every 8-byte
//                frame (resynchronised on 0x5A) gets its 8-byte reply at once.
//   spi.sock     the SPI device: image rows are reassembled into frames and
//                their headers and trailers checked (stream format: BusSocket.h).
//                Transfers whose first byte is 0x01 are data packets (16-byte
//                header of four little-endian words {1 + 256 x kind, index,
//                length, 0}, then the data): each is journalled with the
//                running size and CRC-32 of the packet stream. Transfers whose
//                first byte is 0x02 are firmware blocks for the loader.
//                The loader: 0x27 with four zero argument bytes starts it
//                (status 11, ready); blocks of {2 + 256 x kind, index, 256,
//                CRC-16} + 256 bytes are checked in order; after a good last
//                block (kind 2) the status is 13 (programmed); any bad block
//                leaves it at 12. 0x26 answers the status in reply byte 7.
//   i2c.sock     the I2C bus: an ADS1115-class converter at 0x48.
//   gpio/, pwm/  the sysfs GPIO and PWM trees. gpio203/value is the
//                motion-done line; output lines written by the program are
//                watched and journalled; line 66 stands for a buzzer.
//   control.sock line commands that change the machine or make it misbehave;
//                each line gets one "ok ..." or "error ..." line back:
//                  ping | state | clear | mark TEXT
//                  speed F          motion F times faster than real time
//                  height STEPS     platform height above the zero switch
//                  version L MAJ MIN      the version reply
//                  adc [MUX] VALUE  what the ADC converts (all inputs, or one)
//                  i2c-fail on|off  every I2C transfer fails with EIO
//                  spi-hz N         SPI transfers take their bits' time at N Hz
//                                   (microseconds, one transfer on the wire
//                                   at a time)
//                  spi-log on|off   journal every SPI write (first 64 bytes)
//                  spi-chunks N     image transfers that make one row (default 2)
//                  pgm on|off       shown images as PGM files in frames/
//                  gpio N 0|1       drive an input line
//                  fault KIND [ARGS] [cmd=XX] [count=N]   misbehave on the next
//                      N (default 1, -1 = every) frames of command XX (hex;
//                      default any): short N (reply N bytes), none (no reply),
//                      late MS (reply after MS ms), readback (flip bit 0 of
//                      reply byte 7), show B6 B7 (hex reply bytes 6, 7),
//                      byte I V (reply byte I = hex V)
//                  m0 CMD REPLY     the auxiliary controller's reply line to CMD
//                                   (e.g. "m0 M204 <value>42<value>"); "none":
//                                   no reply; "default": the built-in one
//                The board's platform programs use the same socket (board/run
//                describes the rule table and the journal lines they write):
//                  rule PROG GLOB ACTION...   add a rule (GLOB in "" when it
//                                   holds blanks); rules clear [PROG]; rules
//                  match PROG TEXT  the first live rule of PROG whose GLOB
//                                   matches TEXT: "ok #N ACTIONS" or "ok none"
//                  journal DEVICE TEXT        one journal line
//                  clock set SEC USEC | clock get | clock rtc-write |
//                  clock rtc-read | clock fail on|off
//                                   the board's clocks: the system time the
//                                   program set (the PC's clock is never
//                                   touched) and the RTC; /dev/rtc0 leads here
//   m0tty        the path of a second pty slave: the auxiliary controller's
//                serial port. It answers each line ("M105 [args]  \r\n") with
//                one reply line ending in "\r\n": by default "<reply>ok<reply>"
//                for M105-M113 and M201, "<config>0,0,0,0,0,0,0,0,0,0<config>"
//                for M202, "<value>0,0<value>" for M109, "<value>0<value>" for
//                M204 and M208, "<value>50,50,50,50<value>" for M209,
//                "M0 V1.0.0" for M230, nothing for M301. Journal device "m0":
//                the line received and the reply, with \r and \n shown escaped.
//   journal      one line per event: "<ms since start> <device> <what>".
//   frames/      each shown image as a PGM when "pgm on".
//   ready        written once everything above is in place.
//
// The Z axis is a physical model: a position counter (the FPGA's, set by
// 0x18), a height above the zero switch (the switch closes at height 0),
// a travel limit (0x24) and moves that take steps / velocity seconds divided
// by the speed factor. Down moves stop on the switch, up moves at the limit.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <deque>
#include <fnmatch.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <linux/netlink.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "BoardText.h"
#include "core/BusSocket.h"

namespace {

int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t nowUs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::string hex(const uint8_t* p, size_t n, const char* sep = "")
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        if (i && *sep)
            s += sep;
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += b;
    }
    return s;
}

uint16_t crc16(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= static_cast<uint16_t>(data[i]) << 8;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

uint32_t getLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// CRC-32 (IEEE), eight bytes a step: a whole 6K frame is checked at each
// show, so it must not take long.
uint32_t crc32(const uint8_t* data, size_t n)
{
    static uint32_t table[8][256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            table[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int t = 1; t < 8; ++t)
                table[t][i] = (table[t - 1][i] >> 8) ^ table[0][table[t - 1][i] & 0xFF];
        ready = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint32_t a = crc ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
        crc = table[7][a & 0xFF] ^ table[6][(a >> 8) & 0xFF] ^ table[5][(a >> 16) & 0xFF] ^ table[4][a >> 24] ^
              table[3][data[i + 4]] ^ table[2][data[i + 5]] ^ table[1][data[i + 6]] ^ table[0][data[i + 7]];
    }
    for (; i < n; ++i)
        crc = table[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool writeWhole(const std::string& path, const std::string& data)
{
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

int listenUnix(const std::string& path)
{
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::chmod(path.c_str(), 0666);
    return fd;
}

struct Fault {
    std::string kind;  // short, none, late, readback, show, byte
    int cmd = -1;      // -1: any command
    int count = 1;     // -1: every matching frame
    int a = 0, b = 0;
};

// A rule of the platform programs' table.
struct Rule {
    int id = 0;
    std::string program;
    std::string glob;
    std::string actions;  // as given, without once/times
    int left = -1;        // uses left, -1: for ever
};

struct Client {
    int fd;
    std::string kind;  // "spi", "i2c", "control"
    std::vector<uint8_t> in;
    int64_t firstByteUs = 0;  // when the oldest unhandled byte came
};

struct PendingWrite {
    int64_t at;  // microseconds, monotonic clock
    int fd;  // -1: the UART
    std::vector<uint8_t> bytes;
};

// 66 is a buzzer line for tests (the machine's buzzer is on no line; a test
// points the buzzer here to hear it in the journal).
const unsigned kGpioLines[] = {66, 128, 131, 140, 148, 196, 201, 202, 203};
constexpr unsigned kDoneLine = 203;

class Simulator {
public:
    explicit Simulator(const std::string& dir) : m_dir(dir) {}

    // Options from the command line.
    double speed = 1.0;
    int64_t height = 320000;  // steps above the zero switch at start
    int adc = 0x4000;
    bool pgm = false;
    int64_t spiHz = 0;  // 0: transfers end at once

    void setUp();
    void run();

private:
    // journal
    void journal(const char* device, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    // UART
    void onUartBytes(const uint8_t* p, size_t n);
    void onFrame(const uint8_t f[8]);
    void sendUart(const uint8_t* p, size_t n);

    // Z model
    void updateMotion(int64_t now);
    int64_t currentCounter(int64_t now) const;
    int64_t currentHeight(int64_t now) const;
    void startMove(bool down, int64_t steps);
    void stopMove(const char* why);
    void setDoneLine(int v);

    // auxiliary controller
    void onM0Bytes(const char* p, size_t n);
    std::string m0Reply(const std::string& cmd) const;

    // SPI / I2C / control
    bool onSpi(Client& c);
    bool onI2c(Client& c);
    bool onControl(Client& c);
    std::string handleControl(const std::string& line);
    std::string handleRule(std::istringstream& in);
    std::string handleMatch(std::istringstream& in);
    std::string handleClock(std::istringstream& in);
    std::string handleStick(std::istringstream& in);
    std::string handleMount(const std::string& line);
    std::string stickMedia(const std::string& name);
    bool sendUevent(const std::string& action, const std::string& name);
    std::string floodUevents(std::istringstream& in);
    int ueventSocket();
    void spiWrite(const uint8_t* p, uint32_t len);
    void spiChunk(const uint8_t* p, size_t n);
    void spiPacket(const uint8_t* p, size_t n);
    void loaderBlock(const uint8_t* p, size_t n);
    void finishFrame();
    void show();

    void pollGpio();
    std::string gpioPath(unsigned n, const char* attr) const
    {
        return m_dir + "/gpio/gpio" + std::to_string(n) + "/" + attr;
    }

    std::string m_dir;
    int64_t m_start = nowMs();
    int m_journal = -1;
    int m_master = -1, m_slave = -1;
    // The auxiliary controller's serial port.
    int m_m0Master = -1, m_m0Slave = -1;
    std::string m_m0In;
    std::map<std::string, std::string> m_m0Replies;  // command -> reply ("none": no reply)
    int m_spiListen = -1, m_i2cListen = -1, m_ctlListen = -1;
    std::vector<Client> m_clients;
    std::vector<uint8_t> m_uartIn;
    std::deque<PendingWrite> m_pending;
    std::vector<Fault> m_faults;

    // FPGA state
    uint8_t m_version[3] = {'V', 1, 3};
    uint8_t m_screen = 0x17;
    uint8_t m_light[4] = {0x17, 0x17, 0x17, 0x17};
    uint8_t m_period[4] = {0, 0, 0, 0};
    uint8_t m_duty[4] = {0, 0, 0, 0};
    int64_t m_counter = 0;
    int64_t m_limit = -1;  // -1: no limit set
    int m_velocity = 0, m_accel = 0, m_decel = 0, m_mode = 0, m_microStep = 0, m_motorParam = 0;
    int m_locator = 0;
    struct Move {
        bool active = false;
        bool down = false;
        int64_t startCounter = 0, startHeight = 0, steps = 0;
        int64_t t0 = 0, duration = 0;
    } m_move;
    int m_done = 0;

    // SPI image
    std::vector<uint8_t> m_image;
    size_t m_half = 0;
    size_t m_chunks = 0;
    int m_frameErrors = 0;
    bool m_inFrame = false;
    bool m_frameFresh = false;
    int64_t m_spiHz = 0;
    int64_t m_spiWireFree = 0;  // when the link is free again, microseconds
    bool m_spiLog = false;
    int m_shows = 0;
    std::string m_lastShow = "none";
    uint32_t m_showCrc = 0;
    size_t m_showCrcBytes = static_cast<size_t>(-1);
    size_t m_rowChunks = 2;  // image transfers per row

    // Data packets
    std::vector<uint8_t> m_packets;
    uint32_t m_packetNext = 0;
    int m_packetErrors = 0;

    // Firmware loader: 0 not started, 11 ready, 12 receiving, 13 programmed
    int m_loader = 0;
    std::vector<uint8_t> m_firmware;
    uint32_t m_blockNext = 0;
    int m_blockErrors = 0;

    // ADC
    uint8_t m_adcPointer = 0;
    uint16_t m_adcConfig = 0x8583;
    std::map<int, int> m_adcValues;
    bool m_i2cFail = false;

    std::map<unsigned, std::string> m_gpioSeen;

    // platform programs and clocks
    std::vector<Rule> m_rules;
    int m_ruleIds = 0;
    int64_t m_clockOffsetUs = 0;  // board system time - PC time
    int64_t m_rtcOffsetUs = 0;    // RTC - PC time
    bool m_clockFail = false;

    // USB sticks: the media (a tmpfs named "/dev/<name>" under sticks/)
    // and the kernel's uevent socket, played by the simulator.
    std::map<std::string, bool> m_media;  // name -> plugged
    int m_ueventFd = -1;
    uint32_t m_ueventPort = 0;
    unsigned m_ueventSeq = 1000;
};

void Simulator::journal(const char* device, const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    char line[1200];
    int n = std::snprintf(line, sizeof line, "%lld %s %s\n", static_cast<long long>(nowMs() - m_start), device,
                          text);
    if (n > static_cast<int>(sizeof line) - 1)
        n = sizeof line - 1;
    if (::write(m_journal, line, static_cast<size_t>(n)) < 0) {
        // Nothing to do: the journal is best effort.
    }
}

void Simulator::setUp()
{
    ::mkdir(m_dir.c_str(), 0755);
    ::mkdir((m_dir + "/frames").c_str(), 0755);
    m_journal = ::open((m_dir + "/journal").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_journal < 0) {
        std::perror("journal");
        std::exit(1);
    }

    // GPIO and PWM trees: a line's directory exists, so exporting it does
    // nothing, as for a line the kernel already exported.
    std::string gpio = m_dir + "/gpio";
    std::string pwm = m_dir + "/pwm";
    ::mkdir(gpio.c_str(), 0755);
    ::mkdir(pwm.c_str(), 0755);
    for (const char* f : {"/export", "/unexport"}) {
        if (::access((gpio + f).c_str(), F_OK) != 0)
            writeWhole(gpio + f, "");
        if (::access((pwm + f).c_str(), F_OK) != 0)
            writeWhole(pwm + f, "");
    }
    for (unsigned n : kGpioLines) {
        std::string d = gpio + "/gpio" + std::to_string(n);
        ::mkdir(d.c_str(), 0755);
        if (::access((d + "/value").c_str(), F_OK) != 0) {
            writeWhole(d + "/value", "0\n");
            writeWhole(d + "/direction", n == kDoneLine ? "in\n" : "out\n");
            writeWhole(d + "/edge", "none\n");
            writeWhole(d + "/active_low", "0\n");
        }
    }
    setDoneLine(0);

    // The UART: a pty whose slave the program opens as "/dev/ttyS2". One
    // slave descriptor stays open here so that the master never sees a
    // hang-up while the program has the port closed.
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    struct termios tio;
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    writeWhole(m_dir + "/tty", std::string(::ptsname(m_master)) + "\n");

    // The auxiliary controller: a second pty, set up the same way.
    if (::openpty(&m_m0Master, &m_m0Slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    ::tcgetattr(m_m0Slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_m0Slave, TCSANOW, &tio);
    ::fcntl(m_m0Master, F_SETFL, ::fcntl(m_m0Master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_m0Master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_m0Slave, F_SETFD, FD_CLOEXEC);
    writeWhole(m_dir + "/m0tty", std::string(::ptsname(m_m0Master)) + "\n");

    m_spiListen = listenUnix(m_dir + "/spi.sock");
    m_i2cListen = listenUnix(m_dir + "/i2c.sock");
    m_ctlListen = listenUnix(m_dir + "/control.sock");
    for (int mux = 0; mux < 8; ++mux)
        m_adcValues[mux] = adc;
    m_spiHz = spiHz;

    journal("sim", "start speed %g height %lld tty %s", speed, static_cast<long long>(height),
            ::ptsname(m_master));
    writeWhole(m_dir + "/ready", std::to_string(::getpid()) + "\n");
}

// ------------------------------------------------------------------ UART

void Simulator::sendUart(const uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(m_master, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                usleep(100);
                continue;
            }
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void Simulator::onUartBytes(const uint8_t* p, size_t n)
{
    m_uartIn.insert(m_uartIn.end(), p, p + n);
    for (;;) {
        auto start = std::find(m_uartIn.begin(), m_uartIn.end(), 0x5A);
        if (start != m_uartIn.begin()) {
            size_t dropped = static_cast<size_t>(start - m_uartIn.begin());
            journal("uart", "dropped %zu bytes %s", dropped, hex(m_uartIn.data(), dropped).c_str());
            m_uartIn.erase(m_uartIn.begin(), start);
        }
        if (m_uartIn.size() < 8)
            return;
        uint8_t frame[8];
        std::copy(m_uartIn.begin(), m_uartIn.begin() + 8, frame);
        m_uartIn.erase(m_uartIn.begin(), m_uartIn.begin() + 8);
        onFrame(frame);
    }
}

void Simulator::onFrame(const uint8_t f[8])
{
    const int64_t now = nowMs();
    updateMotion(now);
    uint8_t r[8] = {0x5A, f[1], 0, 0, 0, 0, 0, 0};
    const uint8_t cmd = f[1];
    const int v32 = static_cast<int>((static_cast<uint32_t>(f[4]) << 24) | (f[5] << 16) | (f[6] << 8) | f[7]);
    auto echo = [&]() { std::memcpy(r, f, 8); };
    auto put32 = [&](int64_t v) {
        uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
        r[4] = u >> 24;
        r[5] = (u >> 16) & 0xFF;
        r[6] = (u >> 8) & 0xFF;
        r[7] = u & 0xFF;
    };
    std::vector<std::string> actions;
    char text[256];

    switch (cmd) {
    case 0x01:
        r[5] = m_version[0];
        r[6] = m_version[1];
        r[7] = m_version[2];
        break;
    case 0x03:
        r[6] = 0x1C;
        r[7] = 0x20;
        break;
    case 0x07:
        m_screen = f[7];
        std::snprintf(text, sizeof text, "screen %s", f[7] == 0x27 ? "on" : (f[7] == 0x17 ? "off" : "?"));
        actions.push_back(text);
        break;
    case 0x08:
        r[7] = m_screen;
        break;
    case 0x09:
        r[2] = m_move.active ? 1 : 0;
        r[3] = currentHeight(now) == 0 ? 1 : 0;
        put32(currentCounter(now));
        break;
    case 0x0A:
        m_locator = f[7];
        break;
    case 0x12:
        if (m_move.active)
            stopMove("stopped");
        break;
    case 0x13:
        m_microStep = f[7];
        break;
    case 0x17:
        put32(currentCounter(now));
        break;
    case 0x18:
        m_counter = v32;
        std::snprintf(text, sizeof text, "motor position set %d", v32);
        actions.push_back(text);
        break;
    case 0x20:
        m_motorParam = v32;
        echo();
        break;
    case 0x21:
        m_velocity = v32;
        m_mode = f[2];
        echo();
        break;
    case 0x22:
        m_accel = v32;
        m_mode = f[2];
        echo();
        break;
    case 0x23:
        m_decel = v32;
        m_mode = f[2];
        echo();
        break;
    case 0x24:
        m_limit = v32;
        std::snprintf(text, sizeof text, "motor limit %d", v32);
        actions.push_back(text);
        break;
    case 0x25:
        m_mode = f[2];
        echo();
        break;
    case 0x26:
        r[7] = static_cast<uint8_t>(m_loader);
        break;
    case 0x27:
        if (f[4] == 0 && f[5] == 0 && f[6] == 0 && f[7] == 0) {
            // No light runs with a period of 0: this starts the loader.
            m_loader = 11;
            m_firmware.clear();
            m_blockNext = 0;
            m_blockErrors = 0;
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

    // Misbehaviour asked for by a test.
    size_t replyLen = 8;
    int64_t delay = 0;
    std::string faultName;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->cmd >= 0 && it->cmd != cmd)
            continue;
        faultName = it->kind;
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
        if (it->count > 0 && --it->count == 0)
            m_faults.erase(it);
        break;
    }

    journal("uart", "%s %s%s%s", hex(f, 8).c_str(), replyLen ? hex(r, replyLen).c_str() : "-",
            faultName.empty() ? "" : " fault=", faultName.c_str());
    for (const std::string& a : actions)
        journal("fpga", "%s", a.c_str());

    if (cmd == 0x03)
        show();
    if (cmd == 0x25 && v32 > 0)
        startMove(f[3] != 0, v32);  // the done line rises before the reply

    if (replyLen == 0)
        return;
    if (delay > 0)
        m_pending.push_back(PendingWrite{(now + delay) * 1000, -1, std::vector<uint8_t>(r, r + replyLen)});
    else
        sendUart(r, replyLen);
}

// ------------------------------------------------------------------ Z model

int64_t Simulator::currentCounter(int64_t now) const
{
    if (!m_move.active)
        return m_counter;
    int64_t done = m_move.duration > 0 ? m_move.steps * std::min<int64_t>(now - m_move.t0, m_move.duration) /
                                             m_move.duration
                                       : m_move.steps;
    return m_move.startCounter + (m_move.down ? -done : done);
}

int64_t Simulator::currentHeight(int64_t now) const
{
    if (!m_move.active)
        return height;
    return m_move.startHeight + (currentCounter(now) - m_move.startCounter);
}

void Simulator::setDoneLine(int v)
{
    m_done = v;
    int fd = ::open(gpioPath(kDoneLine, "value").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        const char* text = v ? "1\n" : "0\n";
        if (::pwrite(fd, text, 2, 0) != 2) {
            // best effort
        }
        ::close(fd);
    }
    m_gpioSeen[kDoneLine] = v ? "1" : "0";
}

void Simulator::startMove(bool down, int64_t steps)
{
    const int64_t now = nowMs();
    if (m_move.active)
        stopMove("replaced");
    // Down moves end on the zero switch, up moves at the travel limit.
    int64_t allowed = steps;
    if (down)
        allowed = std::min<int64_t>(allowed, height);
    else if (m_limit >= 0)
        allowed = std::max<int64_t>(0, std::min<int64_t>(allowed, m_limit - m_counter));
    const double v = m_velocity > 0 ? m_velocity : 1000.0;
    int64_t duration = static_cast<int64_t>(std::llround(1000.0 * allowed / v / (speed > 0 ? speed : 1.0)));
    // The done line must change clearly after the reply has been read.
    duration = std::max<int64_t>(duration, 20);
    m_move.active = true;
    m_move.down = down;
    m_move.startCounter = m_counter;
    m_move.startHeight = height;
    m_move.steps = allowed;
    m_move.t0 = now;
    m_move.duration = duration;
    journal("motor", "move %s %lld steps (asked %lld) from %lld height %lld velocity %d mode %d in %lld ms",
            down ? "down" : "up", static_cast<long long>(allowed), static_cast<long long>(steps),
            static_cast<long long>(m_counter), static_cast<long long>(height), m_velocity, m_mode,
            static_cast<long long>(duration));
    setDoneLine(1);
    journal("gpio", "%u 1", kDoneLine);
}

void Simulator::stopMove(const char* why)
{
    const int64_t now = nowMs();
    int64_t c = currentCounter(now);
    int64_t h = currentHeight(now);
    m_counter = c;
    height = h;
    m_move.active = false;
    journal("motor", "%s position %lld height %lld zero %d", why, static_cast<long long>(m_counter),
            static_cast<long long>(height), height == 0 ? 1 : 0);
    setDoneLine(0);
    journal("gpio", "%u 0", kDoneLine);
}

void Simulator::updateMotion(int64_t now)
{
    if (m_move.active && now >= m_move.t0 + m_move.duration)
        stopMove("done");
}

// ------------------------------------------------------------------ auxiliary controller

std::string Simulator::m0Reply(const std::string& cmd) const
{
    auto it = m_m0Replies.find(cmd);
    if (it != m_m0Replies.end())
        return it->second;
    static const char* const acked[] = {"M105", "M106", "M107", "M108", "M111", "M112", "M113", "M201"};
    for (const char* a : acked)
        if (cmd == a)
            return "<reply>ok<reply>";
    if (cmd == "M202")
        return "<config>0,0,0,0,0,0,0,0,0,0<config>";
    if (cmd == "M109")
        return "<value>0,0<value>";
    if (cmd == "M204" || cmd == "M208")
        return "<value>0<value>";
    if (cmd == "M209")
        return "<value>50,50,50,50<value>";
    if (cmd == "M230")
        return "M0 V1.0.0";
    return "none";
}

void Simulator::onM0Bytes(const char* p, size_t n)
{
    auto escaped = [](const std::string& t) {
        std::string e;
        for (char c : t) {
            if (c == '\r')
                e += "\\r";
            else if (c == '\n')
                e += "\\n";
            else
                e += c;
        }
        return e;
    };
    m_m0In.append(p, n);
    for (;;) {
        size_t nl = m_m0In.find('\n');
        if (nl == std::string::npos) {
            if (m_m0In.size() > 4096)
                m_m0In.clear();
            return;
        }
        std::string line = m_m0In.substr(0, nl + 1);
        m_m0In.erase(0, nl + 1);
        std::string cmd = line.substr(0, line.find_first_of(" \r\n"));
        std::string reply = m0Reply(cmd);
        if (reply == "none") {
            journal("m0", "%s -> -", escaped(line).c_str());
            continue;
        }
        reply += "\r\n";
        journal("m0", "%s -> %s", escaped(line).c_str(), escaped(reply).c_str());
        const char* q = reply.data();
        size_t left = reply.size();
        while (left > 0) {
            ssize_t w = ::write(m_m0Master, q, left);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN) {
                    usleep(100);
                    continue;
                }
                break;
            }
            q += w;
            left -= static_cast<size_t>(w);
        }
    }
}

// ------------------------------------------------------------------ SPI

void Simulator::finishFrame()
{
    if (!m_inFrame)
        return;
    if (m_chunks % m_rowChunks != 0) {
        ++m_frameErrors;
        journal("spi", "error frame ends inside a row (%zu chunks)", m_chunks);
    }
    m_inFrame = false;
}

void Simulator::spiChunk(const uint8_t* p, size_t n)
{
    if (n < 4) {
        ++m_frameErrors;
        journal("spi", "error short transfer of %zu bytes", n);
        return;
    }
    const bool start = p[0] == 0xFA && p[1] == 0xAF;
    const bool next = p[0] == 0xF5 && p[1] == 0x5F;
    if (!start && !next) {
        ++m_frameErrors;
        journal("spi", "error header %02X %02X in a transfer of %zu bytes", p[0], p[1], n);
        return;
    }
    if (start) {
        finishFrame();
        m_image.clear();
        m_half = n - 4;
        m_chunks = 0;
        m_frameErrors = 0;
        m_inFrame = true;
    } else if (!m_inFrame) {
        ++m_frameErrors;
        journal("spi", "error rows before a start of frame");
        return;
    }
    if (n - 4 != m_half) {
        ++m_frameErrors;
        journal("spi", "error transfer of %zu bytes in a frame of %zu-byte halves", n, m_half);
        return;
    }
    if (p[n - 2] != 0 || p[n - 1] != 0) {
        ++m_frameErrors;
        journal("spi", "error trailer %02X %02X in chunk %zu", p[n - 2], p[n - 1], m_chunks);
    }
    m_image.insert(m_image.end(), p + 2, p + 2 + m_half);
    ++m_chunks;
    m_frameFresh = true;
}

void Simulator::show()
{
    ++m_shows;
    if (m_inFrame && m_chunks % m_rowChunks != 0) {
        ++m_frameErrors;
        journal("spi", "error frame ends inside a row (%zu chunks)", m_chunks);
    }
    if (m_image.empty() || m_half == 0) {
        m_lastShow = "none";
        journal("fpga", "show none");
        return;
    }
    const size_t width = m_rowChunks * m_half;
    const size_t rows = m_image.size() / width;
    // A frame shown again unchanged keeps its checksum.
    if (m_frameFresh || m_showCrcBytes != rows * width) {
        m_showCrc = crc32(m_image.data(), rows * width);
        m_showCrcBytes = rows * width;
    }
    char text[128];
    std::snprintf(text, sizeof text, "%zux%zu crc32 %08X errors %d", width, rows, m_showCrc, m_frameErrors);
    journal("fpga", "show %s", text);
    std::snprintf(text, sizeof text, "%zux%zu/%08X/%d", width, rows, m_showCrc, m_frameErrors);
    m_lastShow = text;
    if (pgm) {
        char name[64];
        std::snprintf(name, sizeof name, "/frames/show-%05d.pgm", m_shows);
        std::string data = "P5\n" + std::to_string(width) + " " + std::to_string(rows) + "\n255\n";
        data.append(reinterpret_cast<const char*>(m_image.data()), rows * width);
        writeWhole(m_dir + name, data);
    }
    m_frameFresh = false;
}

void Simulator::spiPacket(const uint8_t* p, size_t n)
{
    const uint32_t kind = getLE32(p) >> 8;
    const uint32_t index = getLE32(p + 4);
    const uint32_t length = getLE32(p + 8);
    if (kind == 0) {
        m_packets.clear();
        m_packetNext = 0;
        m_packetErrors = 0;
    }
    if (index != m_packetNext) {
        ++m_packetErrors;
        journal("spi", "error packet %u where %u was due", index, m_packetNext);
    }
    if (length != n - 16) {
        ++m_packetErrors;
        journal("spi", "error packet of %zu bytes says %u", n - 16, length);
    }
    m_packetNext = index + 1;
    m_packets.insert(m_packets.end(), p + 16, p + n);
    journal("fpga", "packet %u kind %u %u bytes total %zu crc32 %08X errors %d", index, kind, length,
            m_packets.size(), crc32(m_packets.data(), m_packets.size()), m_packetErrors);
}

void Simulator::loaderBlock(const uint8_t* p, size_t n)
{
    const uint32_t kind = getLE32(p) >> 8;
    const uint32_t index = getLE32(p + 4);
    const uint32_t length = getLE32(p + 8);
    const uint32_t crc = getLE32(p + 12);
    if (m_loader == 0 || m_loader == 13) {
        journal("spi", "error firmware block %u outside the loader", index);
        return;
    }
    m_loader = 12;
    if (index == 0) {
        m_firmware.clear();
        m_blockNext = 0;
        m_blockErrors = 0;
    }
    if (index != m_blockNext || length != 256 || n != 272 || crc != crc16(p + 16, 256)) {
        ++m_blockErrors;
        journal("spi", "error firmware block %u kind %u length %u transfer %zu crc %04X", index, kind, length, n,
                crc);
    } else {
        m_firmware.insert(m_firmware.end(), p + 16, p + n);
    }
    m_blockNext = index + 1;
    if (kind == 2) {
        if (m_blockErrors == 0) {
            m_loader = 13;
            journal("fpga", "loader programmed %u blocks %zu bytes crc32 %08X", m_blockNext, m_firmware.size(),
                    crc32(m_firmware.data(), m_firmware.size()));
        } else {
            journal("fpga", "loader failed %d bad blocks", m_blockErrors);
        }
    }
}

// One transmit-only transfer as the FPGA takes it.
void Simulator::spiWrite(const uint8_t* p, uint32_t len)
{
    if (m_spiLog)
        journal("spi", "write %u %s%s", len, hex(p, std::min<uint32_t>(len, 64)).c_str(), len > 64 ? "..." : "");
    if (len >= 16 && p[0] == 0x01)
        spiPacket(p, len);
    else if (len >= 16 && p[0] == 0x02)
        loaderBlock(p, len);
    else
        spiChunk(p, len);
}

// Handles every complete request in the client's buffer; false when the
// client must be dropped. With a clock set, a request is answered when its
// bytes would have left the wire: the link carries one transfer at a time,
// each taking its bits at the clock, timed in microseconds.
bool Simulator::onSpi(Client& c)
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
            journal("spi", "open mode %u bits %u speed %u", p[0], p[1], BusSocket::getU32(p + 2));
            result = 0;
            wire = 0;
        } else if (op == 'w') {
            spiWrite(p, len);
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
                spiWrite(p + at + 4, n);
                wire += n;
                at += 4 + n;
            }
            if (whole) {
                result = static_cast<int32_t>(wire);
            } else {
                journal("spi", "error message of %u bytes is cut short", len);
                result = -EINVAL;
            }
        } else if (op == 't' || op == 'r') {
            // Full duplex: the FPGA returns each byte one position later.
            reply.resize(4 + len, 0);
            for (uint32_t i = 1; i < len && op == 't'; ++i)
                reply[4 + i] = p[i - 1];
            journal("spi", "transfer %u bytes", len);
        } else {
            result = -EINVAL;
            wire = 0;
        }
        BusSocket::putU32(reply.data(), static_cast<uint32_t>(result));
        c.in.erase(c.in.begin(), c.in.begin() + 5 + static_cast<long>(payload));
        const int64_t requestUs = c.firstByteUs;
        c.firstByteUs = nowUs();  // any bytes left belong to a later request
        const int64_t now = c.firstByteUs;
        int64_t at = 0;
        if (m_spiHz > 0 && wire > 0) {
            // The bits are clocked out as they come, so the wire time runs
            // from the request's first byte, not from when it was handled.
            const int64_t start = std::max(std::min(now, requestUs), m_spiWireFree);
            at = start + static_cast<int64_t>(wire * 8 * 1000000 / static_cast<uint64_t>(m_spiHz));
            m_spiWireFree = at;
        }
        if (at > now)
            m_pending.push_back(PendingWrite{at, c.fd, reply});
        else if (BusSocket::sendAll(c.fd, reply.data(), reply.size()) != 0)
            return false;
    }
}

// ------------------------------------------------------------------ I2C

bool Simulator::onI2c(Client& c)
{
    for (;;) {
        if (c.in.size() < 8)
            return true;
        uint32_t txLen = BusSocket::getU32(c.in.data());
        uint8_t op = c.in[4];
        uint8_t addr = c.in[5];
        uint16_t rxLen = static_cast<uint16_t>(c.in[6] | (c.in[7] << 8));
        if (txLen > 4096)
            return false;
        if (c.in.size() < 8 + txLen)
            return true;
        std::vector<uint8_t> tx(c.in.begin() + 8, c.in.begin() + 8 + txLen);
        c.in.erase(c.in.begin(), c.in.begin() + 8 + txLen);

        std::vector<uint8_t> reply(4, 0);
        int32_t result = 0;
        std::vector<uint8_t> rx(rxLen, 0);
        if (m_i2cFail) {
            result = -EIO;
        } else if (addr != 0x48) {
            result = -ENXIO;
        } else {
            if (!tx.empty()) {
                m_adcPointer = tx[0] & 0x03;
                if (tx.size() >= 3 && m_adcPointer == 1)
                    m_adcConfig = static_cast<uint16_t>((tx[1] << 8) | tx[2]);
            }
            if (op == 'r') {
                uint16_t value = m_adcConfig;
                if (m_adcPointer == 0)
                    value = static_cast<uint16_t>(m_adcValues[(m_adcConfig >> 12) & 7]);
                for (size_t i = 0; i < rx.size(); ++i)
                    rx[i] = i == 0 ? value >> 8 : (i == 1 ? value & 0xFF : 0);
            }
        }
        if (op == 'r')
            journal("i2c", "%02X read %s -> %s result %d", addr, hex(tx.data(), tx.size(), " ").c_str(),
                    result == 0 ? hex(rx.data(), rx.size(), " ").c_str() : "-", result);
        else
            journal("i2c", "%02X write %s result %d", addr, hex(tx.data(), tx.size(), " ").c_str(), result);
        BusSocket::putU32(reply.data(), static_cast<uint32_t>(result));
        if (op == 'r' && result == 0)
            reply.insert(reply.end(), rx.begin(), rx.end());
        if (BusSocket::sendAll(c.fd, reply.data(), reply.size()) != 0)
            return false;
    }
}

// ------------------------------------------------------------------ control

std::string Simulator::handleControl(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    auto number = [](const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 0)); };
    auto hexNumber = [](const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 16)); };
    if (word == "ping") {
        return "ok";
    } else if (word == "speed") {
        double f = 0;
        in >> f;
        if (f <= 0)
            return "error speed must be above 0";
        speed = f;
    } else if (word == "fault") {
        // fault KIND [ARGS...] [cmd=XX] [count=N]
        Fault fault;
        in >> fault.kind;
        std::vector<std::string> args;
        std::string t;
        while (in >> t) {
            if (t.rfind("cmd=", 0) == 0)
                fault.cmd = hexNumber(t.substr(4));
            else if (t.rfind("count=", 0) == 0)
                fault.count = number(t.substr(6));
            else
                args.push_back(t);
        }
        if (fault.kind == "short" || fault.kind == "late") {
            if (args.size() != 1)
                return "error " + fault.kind + " needs one number";
            fault.a = number(args[0]);
        } else if (fault.kind == "show" || fault.kind == "byte") {
            if (args.size() != 2)
                return "error " + fault.kind + " needs two numbers";
            fault.a = fault.kind == "byte" ? number(args[0]) : hexNumber(args[0]);
            fault.b = hexNumber(args[1]);
        } else if (fault.kind != "none" && fault.kind != "readback") {
            return "error unknown fault " + fault.kind;
        }
        if (fault.count == 0)
            return "error count must not be 0";
        m_faults.push_back(fault);
    } else if (word == "clear") {
        m_faults.clear();
        m_i2cFail = false;
    } else if (word == "adc") {
        std::vector<int> v;
        std::string t;
        while (in >> t)
            v.push_back(number(t));
        if (v.size() == 1) {
            for (auto& kv : m_adcValues)
                kv.second = v[0] & 0xFFFF;
        } else if (v.size() == 2 && v[0] >= 0 && v[0] < 8) {
            m_adcValues[v[0]] = v[1] & 0xFFFF;
        } else {
            return "error adc [MUX] VALUE";
        }
    } else if (word == "i2c-fail") {
        std::string t;
        in >> t;
        m_i2cFail = t == "on";
    } else if (word == "height") {
        std::string t;
        in >> t;
        if (m_move.active)
            return "error the axis is moving";
        height = std::max<int64_t>(0, std::strtoll(t.c_str(), nullptr, 0));
    } else if (word == "version") {
        std::string l, a, b;
        in >> l >> a >> b;
        if (l.size() != 1 || a.empty() || b.empty())
            return "error version LETTER MAJOR MINOR";
        m_version[0] = static_cast<uint8_t>(l[0]);
        m_version[1] = static_cast<uint8_t>(number(a));
        m_version[2] = static_cast<uint8_t>(number(b));
    } else if (word == "pgm") {
        std::string t;
        in >> t;
        pgm = t == "on";
    } else if (word == "spi-log") {
        std::string t;
        in >> t;
        m_spiLog = t == "on";
    } else if (word == "spi-chunks") {
        long long chunks = 0;
        in >> chunks;
        if (chunks < 1 || chunks > 64)
            return "error spi-chunks 1..64";
        m_rowChunks = static_cast<size_t>(chunks);
    } else if (word == "spi-hz") {
        long long hz = 0;
        in >> hz;
        m_spiHz = std::max<long long>(0, hz);
    } else if (word == "gpio") {
        unsigned n = 0;
        int v = 0;
        in >> n >> v;
        if (n == kDoneLine) {
            setDoneLine(v ? 1 : 0);
        } else {
            std::string d = m_dir + "/gpio/gpio" + std::to_string(n);
            ::mkdir(d.c_str(), 0755);
            writeWhole(d + "/value", v ? "1\n" : "0\n");
            m_gpioSeen[n] = v ? "1" : "0";
        }
    } else if (word == "m0") {
        std::string cmd, rest;
        in >> cmd;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        if (cmd.empty() || rest.empty())
            return "error m0 CMD REPLY|none|default";
        if (rest == "default")
            m_m0Replies.erase(cmd);
        else
            m_m0Replies[cmd] = rest;
    } else if (word == "mark") {
        std::string rest;
        std::getline(in, rest);
        journal("mark", "%s", rest.c_str() + (rest.empty() ? 0 : 1));
        return "ok";
    } else if (word == "journal") {
        std::string device, rest;
        in >> device;
        std::getline(in, rest);
        if (device.empty())
            return "error journal DEVICE TEXT";
        journal(device.c_str(), "%s", rest.c_str() + (rest.empty() ? 0 : 1));
        return "ok";
    } else if (word == "rule" || word == "rules") {
        if (word == "rules") {
            std::string t, prog;
            in >> t >> prog;
            if (t == "clear") {
                m_rules.erase(std::remove_if(m_rules.begin(), m_rules.end(),
                                             [&](const Rule& r) { return prog.empty() || r.program == prog; }),
                              m_rules.end());
            } else {
                std::string list = "ok";
                for (const Rule& r : m_rules)
                    list += " #" + std::to_string(r.id) + ":" + r.program + ":" + BoardText::escapeWord(r.glob)
                            + ":" + std::to_string(r.left);
                return list;
            }
        } else {
            std::string r = handleRule(in);
            if (r.rfind("ok", 0) != 0)
                return r;
            journal("control", "%s", line.c_str());
            return r;
        }
    } else if (word == "match") {
        return handleMatch(in);
    } else if (word == "clock") {
        return handleClock(in);
    } else if (word == "stick" || word == "uevent") {
        if (word == "uevent") {
            std::string what;
            in >> what;
            if (what == "flood")
                return floodUevents(in);
            if (what != "port")
                return "error uevent port|flood N";
            if (ueventSocket() < 0)
                return "error " + std::to_string(errno);
            return "ok " + std::to_string(m_ueventPort);
        }
        return handleStick(in);
    } else if (word == "mount") {
        return handleMount(line);
    } else if (word == "state") {
        const int64_t now = nowMs();
        updateMotion(now);
        char text[512];
        std::snprintf(text, sizeof text,
                      "ok position=%lld height=%lld limit=%lld moving=%d zero=%d velocity=%d mode=%d "
                      "screen=%02X light=%s period=%s duty=%s done=%d shows=%d last=%s loader=%d",
                      static_cast<long long>(currentCounter(now)), static_cast<long long>(currentHeight(now)),
                      static_cast<long long>(m_limit), m_move.active ? 1 : 0, currentHeight(now) == 0 ? 1 : 0,
                      m_velocity, m_mode, m_screen, hex(m_light, 4, ",").c_str(), hex(m_period, 4, ",").c_str(),
                      hex(m_duty, 4, ",").c_str(), m_done, m_shows, m_lastShow.c_str(), m_loader);
        std::string s = text;
        return s;
    } else {
        return "error unknown command " + word;
    }
    journal("control", "%s", line.c_str());
    return "ok";
}

std::string Simulator::handleRule(std::istringstream& in)
{
    Rule r;
    in >> r.program;
    in >> std::ws;
    if (in.peek() == '"') {
        in.get();
        std::getline(in, r.glob, '"');
    } else {
        in >> r.glob;
    }
    if (r.program.empty() || r.glob.empty())
        return "error rule PROG GLOB ACTION...";
    std::string t;
    while (in >> t) {
        if (t == "once") {
            r.left = 1;
        } else if (t.rfind("times=", 0) == 0) {
            r.left = std::atoi(t.c_str() + 6);
            if (r.left <= 0)
                return "error times must be above 0";
        } else {
            static const char* const known[] = {"exit=", "out=", "err=", "delay=", "lease=", "reply=", "short="};
            bool ok = t == "hang" || t == "die" || t == "silent";
            for (const char* k : known)
                ok = ok || t.rfind(k, 0) == 0;
            if (!ok)
                return "error unknown action " + t;
            r.actions += (r.actions.empty() ? "" : " ") + t;
        }
    }
    r.id = ++m_ruleIds;
    m_rules.push_back(r);
    return "ok rule #" + std::to_string(r.id);
}

std::string Simulator::handleMatch(std::istringstream& in)
{
    std::string program, text;
    in >> program;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    text = BoardText::unescape(text);
    for (Rule& r : m_rules) {
        if (r.program != program || r.left == 0 || ::fnmatch(r.glob.c_str(), text.c_str(), 0) != 0)
            continue;
        if (r.left > 0)
            --r.left;
        journal("rule", "%s #%d %s", program.c_str(), r.id, r.actions.c_str());
        return "ok #" + std::to_string(r.id) + " " + r.actions;
    }
    return "ok none";
}

std::string Simulator::handleClock(std::istringstream& in)
{
    std::string what;
    in >> what;
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t pcUs = static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    auto text = [](int64_t us) {
        char b[64];
        int64_t s = us / 1000000, f = us % 1000000;
        if (f < 0) {
            f += 1000000;
            --s;
        }
        std::snprintf(b, sizeof b, "%lld.%06lld", static_cast<long long>(s), static_cast<long long>(f));
        return std::string(b);
    };
    auto pair = [](int64_t us) {
        int64_t s = us / 1000000, f = us % 1000000;
        if (f < 0) {
            f += 1000000;
            --s;
        }
        return std::to_string(s) + " " + std::to_string(f);
    };
    if (what == "set") {
        long long sec = 0, usec = -1;
        in >> sec >> usec;
        if (!in || usec < 0 || usec >= 1000000)
            return "error clock set SEC USEC";
        const int64_t value = static_cast<int64_t>(sec) * 1000000 + usec;
        if (m_clockFail) {
            journal("clock", "set %s refused", text(value).c_str());
            return "error 1";  // EPERM, as settimeofday without the right
        }
        m_clockOffsetUs = value - pcUs;
        journal("clock", "set %s pc %s", text(value).c_str(), text(pcUs).c_str());
        return "ok";
    }
    if (what == "get")
        return "ok " + pair(pcUs + m_clockOffsetUs);
    if (what == "rtc-write") {
        m_rtcOffsetUs = m_clockOffsetUs;
        journal("clock", "rtc %s", text(pcUs + m_rtcOffsetUs).c_str());
        return "ok";
    }
    if (what == "rtc-read")
        return "ok " + pair(pcUs + m_rtcOffsetUs);
    if (what == "fail") {
        std::string t;
        in >> t;
        m_clockFail = t == "on";
        journal("control", "clock fail %s", t.c_str());
        return "ok";
    }
    return "error clock set|get|rtc-write|rtc-read|fail";
}

// ------------------------------------------------------------------ sticks

int Simulator::ueventSocket()
{
    if (m_ueventFd >= 0)
        return m_ueventFd;
    int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return -1;
    struct sockaddr_nl a = {};
    a.nl_family = AF_NETLINK;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    m_ueventFd = fd;
    m_ueventPort = a.nl_pid;
    return fd;
}

// The kernel's message for a block device: "ACTION@DEVPATH" and the
// KEY=VALUE lines, each ended by a NUL, to the uevent group 1.
bool Simulator::sendUevent(const std::string& action, const std::string& name)
{
    if (ueventSocket() < 0)
        return false;
    std::string disk = name;
    while (!disk.empty() && std::isdigit(static_cast<unsigned char>(disk.back())))
        disk.pop_back();
    const bool partition = disk != name;
    std::string devpath = "/devices/platform/soc/1c1b000.usb/usb3/3-1/3-1:1.0/host0/target0:0:0/0:0:0:0/block/"
                          + disk + (partition ? "/" + name : "");
    std::string msg = action + "@" + devpath;
    msg.push_back('\0');
    for (const std::string& kv :
         {"ACTION=" + action, "DEVPATH=" + devpath, std::string("SUBSYSTEM=block"), "DEVNAME=" + name,
          std::string("DEVTYPE=") + (partition ? "partition" : "disk"), "SEQNUM=" + std::to_string(++m_ueventSeq)}) {
        msg += kv;
        msg.push_back('\0');
    }
    struct sockaddr_nl to = {};
    to.nl_family = AF_NETLINK;
    to.nl_groups = 1;
    if (::sendto(m_ueventFd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        journal("stick", "uevent %s@%s failed: %s", action.c_str(), devpath.c_str(), std::strerror(errno));
        return false;
    }
    journal("stick", "uevent %s@%s", action.c_str(), devpath.c_str());
    return true;
}

// The stick's medium: the directory sticks/<name>/files (with an empty
// lower layer and a work directory beside it for the mount).
std::string Simulator::stickMedia(const std::string& name)
{
    const std::string dir = m_dir + "/sticks/" + name;
    if (!m_media.count(name)) {
        ::mkdir((m_dir + "/sticks").c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
        for (const char* sub : {"/files", "/lower", "/work"})
            if (::mkdir((dir + sub).c_str(), 0755) != 0 && errno != EEXIST)
                return "";
        m_media[name] = false;
    }
    return dir + "/files";
}

// A burst of N kernel events of no interest (as a hub full of devices
// sends), sent as fast as the socket takes them: a listener that cannot
// keep up loses some (ENOBUFS).
std::string Simulator::floodUevents(std::istringstream& in)
{
    long n = 0;
    in >> n;
    if (n <= 0 || n > 1000000)
        return "error uevent flood N";
    if (ueventSocket() < 0)
        return "error " + std::to_string(errno);
    struct sockaddr_nl to = {};
    to.nl_family = AF_NETLINK;
    to.nl_groups = 1;
    long sent = 0;
    for (long i = 0; i < n; ++i) {
        std::string msg = "change@/devices/virtual/misc/flood" + std::to_string(i);
        msg.push_back('\0');
        msg += "ACTION=change";
        msg.push_back('\0');
        if (::sendto(m_ueventFd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0)
            ++sent;
    }
    journal("stick", "uevent flood %ld sent %ld", n, sent);
    return "ok " + std::to_string(sent);
}

std::string Simulator::handleStick(std::istringstream& in)
{
    std::string what, name, quiet;
    in >> what >> name >> quiet;
    bool good = name.size() >= 3 && name.size() <= 16;
    for (char c : name)
        good = good && (std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)));
    if (!good)
        return "error stick media|plug|pull NAME (e.g. sdb1)";
    if (what == "media") {
        std::string dir = stickMedia(name);
        return dir.empty() ? "error " + std::to_string(errno) : "ok " + dir;
    }
    const std::string node = "/dev/" + name;
    if (what == "plug") {
        if (stickMedia(name).empty())
            return "error " + std::to_string(errno);
        // A node of its own major (no driver behind it: nothing of the PC's).
        unsigned minor = static_cast<unsigned>(m_media.size());
        ::unlink(node.c_str());
        if (::mknod(node.c_str(), S_IFBLK | 0660, makedev(240, minor)) != 0)
            return "error " + std::to_string(errno);
        m_media[name] = true;
        journal("stick", "plug %s%s", name.c_str(), quiet == "quiet" ? " quiet" : "");
        // "quiet": the node without the events, as when a burst lost them.
        if (quiet == "quiet")
            return "ok";
        std::string disk = name;
        while (!disk.empty() && std::isdigit(static_cast<unsigned char>(disk.back())))
            disk.pop_back();
        // As the kernel: the disk first, then its partition.
        if (disk != name)
            sendUevent("add", disk);
        return sendUevent("add", name) ? "ok" : "error uevent";
    }
    if (what == "pull") {
        if (!m_media.count(name) || !m_media[name])
            return "error not plugged";
        ::unlink(node.c_str());
        m_media[name] = false;
        journal("stick", "pull %s", name.c_str());
        std::string disk = name;
        while (!disk.empty() && std::isdigit(static_cast<unsigned char>(disk.back())))
            disk.pop_back();
        bool sent = sendUevent("remove", name);
        if (disk != name)
            sendUevent("remove", disk);
        return sent ? "ok" : "error uevent";
    }
    return "error stick media|plug|pull NAME";
}

// The program's mount call, as the printer's kernel would take it: journaled
// word for word; a vfat mount of a plugged stick binds its medium with the
// flags asked for. The board's kernel has no vfat, so nothing else mounts.
std::string Simulator::handleMount(const std::string& line)
{
    std::vector<std::string> w = BoardText::words(line);
    if (w.size() != 6)
        return "error mount SOURCE TARGET TYPE FLAGS DATA";
    const std::string &source = w[1], &target = w[2], &type = w[3], &data = w[5];
    unsigned long flags = std::strtoul(w[4].c_str(), nullptr, 0);
    journal("mount", "call %s %s %s %s %s", BoardText::escapeWord(source).c_str(),
            BoardText::escapeWord(target).c_str(), BoardText::escapeWord(type).c_str(), w[4].c_str(),
            BoardText::escapeWord(data).c_str());
    struct stat st;
    if (::stat(source.c_str(), &st) != 0)
        return "error " + std::to_string(ENOENT);
    if (type != "vfat")
        return "error " + std::to_string(ENODEV);
    const std::string name = source.rfind("/dev/", 0) == 0 ? source.substr(5) : "";
    auto it = m_media.find(name);
    if (!S_ISBLK(st.st_mode) || it == m_media.end() || !it->second)
        return "error " + std::to_string(ENXIO);
    // The medium's files, seen through an overlay named as the device, so
    // the mount table shows "/dev/<name>" on the target as for the stick.
    const std::string media = m_dir + "/sticks/" + name;
    const std::string layers = "lowerdir=" + media + "/lower,upperdir=" + media + "/files,workdir=" + media + "/work";
    const unsigned long keep = MS_NOSUID | MS_NODEV | MS_NOEXEC | MS_RDONLY;
    if (::mount(source.c_str(), target.c_str(), "overlay", flags & keep, layers.c_str()) != 0)
        return "error " + std::to_string(errno);
    journal("mount", "medium %s on %s", BoardText::escapeWord(media + "/files").c_str(), BoardText::escapeWord(target).c_str());
    return "ok";
}

bool Simulator::onControl(Client& c)
{
    for (;;) {
        auto nl = std::find(c.in.begin(), c.in.end(), '\n');
        if (nl == c.in.end())
            return c.in.size() < 4096;
        std::string line(c.in.begin(), nl);
        c.in.erase(c.in.begin(), nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string reply = handleControl(line) + "\n";
        if (BusSocket::sendAll(c.fd, reply.data(), reply.size()) != 0)
            return false;
    }
}

// ------------------------------------------------------------------ GPIO

// Output lines written by the program are journalled when they change.
void Simulator::pollGpio()
{
    for (unsigned n : kGpioLines) {
        if (n == kDoneLine)
            continue;
        int fd = ::open(gpioPath(n, "value").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char ch = 0;
        ssize_t r = ::pread(fd, &ch, 1, 0);
        ::close(fd);
        if (r != 1)
            continue;
        std::string v(1, ch);
        auto it = m_gpioSeen.find(n);
        if (it == m_gpioSeen.end()) {
            m_gpioSeen[n] = v;
        } else if (it->second != v) {
            it->second = v;
            journal("gpio", "%u %s", n, v.c_str());
        }
    }
}

// ------------------------------------------------------------------ loop

void Simulator::run()
{
    // Replies of a throttled link are due at a given microsecond.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    std::vector<uint8_t> buf(1 << 16);
    for (;;) {
        const int64_t now = nowMs();
        updateMotion(now);
        const int64_t nowMicro = nowUs();
        while (!m_pending.empty()) {
            auto it = std::min_element(m_pending.begin(), m_pending.end(),
                                       [](const PendingWrite& a, const PendingWrite& b) { return a.at < b.at; });
            if (it->at > nowMicro)
                break;
            if (it->fd < 0)
                sendUart(it->bytes.data(), it->bytes.size());
            else
                BusSocket::sendAll(it->fd, it->bytes.data(), it->bytes.size());
            m_pending.erase(it);
        }
        pollGpio();

        // In microseconds: GPIO outputs are looked at every 5 ms; a delayed
        // reply goes out at its microsecond.
        int64_t wake = (now + 5) * 1000;
        if (m_move.active)
            wake = std::min(wake, (m_move.t0 + m_move.duration) * 1000);
        for (const PendingWrite& p : m_pending)
            wake = std::min(wake, p.at);

        std::vector<pollfd> fds;
        fds.push_back({m_master, POLLIN, 0});
        fds.push_back({m_m0Master, POLLIN, 0});
        fds.push_back({m_spiListen, POLLIN, 0});
        fds.push_back({m_i2cListen, POLLIN, 0});
        fds.push_back({m_ctlListen, POLLIN, 0});
        // A client with a reply still pending is not read until it went out.
        for (const Client& c : m_clients) {
            bool waiting = std::any_of(m_pending.begin(), m_pending.end(),
                                       [&](const PendingWrite& p) { return p.fd == c.fd; });
            fds.push_back({c.fd, static_cast<short>(waiting ? 0 : POLLIN), 0});
        }
        const int64_t waitUs = std::max<int64_t>(0, wake - nowUs());
        struct timespec timeout = {static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
        int n = ::ppoll(fds.data(), fds.size(), &timeout, nullptr);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::perror("poll");
            return;
        }
        if (n == 0)
            continue;

        if (fds[0].revents & POLLIN) {
            ssize_t r = ::read(m_master, buf.data(), buf.size());
            if (r > 0)
                onUartBytes(buf.data(), static_cast<size_t>(r));
        }
        if (fds[1].revents & POLLIN) {
            ssize_t r = ::read(m_m0Master, buf.data(), buf.size());
            if (r > 0)
                onM0Bytes(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(r));
        }
        const std::pair<int, const char*> listeners[] = {
            {m_spiListen, "spi"}, {m_i2cListen, "i2c"}, {m_ctlListen, "control"}};
        for (int i = 0; i < 3; ++i) {
            if (!(fds[2 + i].revents & POLLIN))
                continue;
            int cfd = ::accept4(listeners[i].first, nullptr, nullptr, SOCK_CLOEXEC);
            if (cfd >= 0)
                m_clients.push_back(Client{cfd, listeners[i].second, {}});
        }
        // Clients: indexes in fds start at 5 and follow m_clients as it was.
        std::vector<int> drop;
        const size_t clientCount = fds.size() - 5;
        for (size_t i = 0; i < clientCount; ++i) {
            const short re = fds[5 + i].revents;
            if (!re)
                continue;
            Client& c = m_clients[i];
            bool keep = true;
            if (re & POLLIN) {
                ssize_t r = ::recv(c.fd, buf.data(), buf.size(), 0);
                if (r <= 0) {
                    keep = false;
                } else {
                    if (c.in.empty())
                        c.firstByteUs = nowUs();
                    c.in.insert(c.in.end(), buf.data(), buf.data() + r);
                    if (c.kind == "spi")
                        keep = onSpi(c);
                    else if (c.kind == "i2c")
                        keep = onI2c(c);
                    else
                        keep = onControl(c);
                }
            } else if (re & (POLLHUP | POLLERR | POLLNVAL)) {
                keep = false;
            }
            if (!keep)
                drop.push_back(c.fd);
        }
        for (int fd : drop) {
            m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                           [&](const PendingWrite& p) { return p.fd == fd; }),
                            m_pending.end());
            ::close(fd);
            m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                           [&](const Client& c) { return c.fd == fd; }),
                            m_clients.end());
        }
    }
}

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

}  // namespace

int main(int argc, char** argv)
{
    std::string dir;
    double speed = 1.0;
    long long height = 320000;
    int adc = 0x4000;
    bool pgm = false;
    long long spiHz = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--dir")
            dir = value();
        else if (a == "--speed")
            speed = std::atof(value().c_str());
        else if (a == "--height")
            height = std::atoll(value().c_str());
        else if (a == "--adc")
            adc = static_cast<int>(std::strtol(value().c_str(), nullptr, 0));
        else if (a == "--pgm")
            pgm = true;
        else if (a == "--spi-hz")
            spiHz = std::atoll(value().c_str());
        else {
            usage();
            return 2;
        }
    }
    if (dir.empty() || speed <= 0) {
        usage();
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    Simulator sim(dir);
    sim.speed = speed;
    sim.height = height;
    sim.adc = adc;
    sim.pgm = pgm;
    sim.spiHz = spiHz > 0 ? spiHz : 0;
    sim.setUp();
    sim.run();
    return 1;
}
