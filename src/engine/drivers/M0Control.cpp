/*
 * Exchanges text lines with a controller over a serial port and drives its boot and reset lines
 * through GPIO. A command takes m_lock, transact() sends it and leaves the reply in m_receive,
 * payload() cuts out the text between two copies of a tag, and split() turns that into fields.
 * Since m_receive is shared, the lock has to be held until parsing is done. The port must be open
 * before a command is sent; connect() and getVersion() open it.
 */
#include "engine/drivers/M0Control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Gpio.h"
#include "core/LogWrite.h"

namespace {

// Reply tags, defined once.
const char* const kTagReply = "<reply>";
const char* const kTagConfig = "<config>";
const char* const kTagValue = "<value>";
const char* const kTagUVS = "<UVS>";
[[maybe_unused]] const char* const kTagLevel = "<level>";
const char* const kWordOk = "ok";
[[maybe_unused]] const char* const kWordError = "error";

constexpr int kLineLimit = 100;  // longest reply line
constexpr int kReadTimeoutMs = 1000;

// Holds the mutex for a scope, so the early returns in the parsing code release it too. The
// helpers transact() and payload() take no lock themselves and rely on the caller's Guard.
class Guard {
public:
    explicit Guard(Mutex& m) : m_mutex(m) { m_mutex.lock(); }
    ~Guard() { m_mutex.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Mutex& m_mutex;
};

// strtol stops at the first character that is not a digit: "12ab" gives 12, and a field without a
// leading number gives 0, the same as a real zero.
int toNumber(const std::string& field)
{
    return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

}  // namespace

M0Config& M0Control::sharedConfig()
{
    static M0Config config;
    return config;
}

// A null device becomes an empty path, since building a std::string from null is undefined. The
// port stays closed until connect() or getVersion() opens it.
M0Control::M0Control(const char* device) : m_device(device ? device : "")
{
    std::memset(m_receive, 0, sizeof m_receive);
    gpioExport(kBootLine);
    gpioSetDirection(kBootLine, "out");
    gpioSetValue(kBootLine, 0);
}

M0Control::~M0Control()
{
    gpioUnexport(kBootLine);
}

int M0Control::openPort()
{
    if (m_port.open(m_device.c_str(), 115200, 'N', 8, 1) != 0) {
        LOG_AT(3, "Connect Uart(%s) failed", m_device.c_str());
        return -1;
    }
    return 0;
}

int M0Control::connect()
{
    if (m_port.isOpen())
        return 0;
    if (openPort() != 0)
        return -1;
    LOG_AT(1, "Connect M0Control Success");
    m_port.setTimeout(kReadTimeoutMs);
    return 0;
}

// The pins are released even when the port was already closed.
int M0Control::disconnect()
{
    if (m_port.isOpen())
        m_port.close();
    releasePins();
    return 0;
}

// The output is assigned only after a successful read, so on -1 or -2 the caller's string keeps
// its content.
int M0Control::getVersion(std::string& version)
{
    if (!m_port.isOpen() && openPort() != 0)
        return -1;
    if (readVersion() != 0)
        return -2;
    version = m_version;
    return 0;
}

int M0Control::sendCommand(const std::string& command, const std::string& arguments)
{
    std::string line = command;
    if (!arguments.empty())
        line += " [" + arguments + "] ";
    line += " \r\n";
    return m_port.write(line.data(), static_cast<int>(line.size()));
}

// A time-out and a read error both end as 0 with an empty buffer, so a later payload() finds no
// tag instead of old text.
int M0Control::readLine(int timeoutMs)
{
    m_port.setTimeout(timeoutMs);
    int n = m_port.recvLine(m_receive, kLineLimit);
    if (n <= 0) {
        m_receive[0] = '\0';
        return 0;
    }
    m_receive[n] = '\0';
    return 1;
}

// Empty pieces between delimiters are kept, so field positions hold: "a,,b" gives three pieces,
// "a,b," gives two, and "," alone gives one empty piece. An empty delimiter yields the whole text,
// because searching for it would match without advancing.
void M0Control::split(const std::string& text, std::vector<std::string>& out, const std::string& delimiter)
{
    if (text.empty())
        return;
    if (delimiter.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            if (start < text.size())
                out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

// The caller must hold m_lock, and keep it while it reads m_receive. The write result is not
// looked at; what counts is whether a line arrives.
bool M0Control::transact(const std::string& command, const std::string& arguments, int timeoutMs)
{
    // A late reply to an earlier command must not pass for this one's.
    m_port.flushInput();
    std::memset(m_receive, 0, sizeof m_receive);
    sendCommand(command, arguments);
    return readLine(timeoutMs) == 1;
}

// The closing tag is a second copy of the opening one. In "<reply>ok<reply>" the first is at 0,
// the text starts at 7 and the second is at 9, which leaves "ok". Two adjacent tags succeed with
// an empty text; on false, out is unchanged.
bool M0Control::payload(const char* tag, std::string& out) const
{
    const std::string text = m_receive;
    const size_t first = text.find(tag);
    if (first == std::string::npos)
        return false;
    const size_t from = first + std::strlen(tag);
    const size_t second = text.find(tag, from);
    if (second == std::string::npos)
        return false;
    out = text.substr(from, second - from);
    return true;
}

// The result of transact() can be ignored: without a reply the buffer is empty, no field is found
// and the answer is false. A reply with two fields, such as "ok,1", is refused as well, and the
// comparison is exact, so "OK" does not pass.
bool M0Control::acknowledged(const std::string& command, const std::string& arguments, int timeoutMs)
{
    Guard guard(m_lock);
    transact(command, arguments, timeoutMs);
    std::string text;
    std::vector<std::string> fields;
    if (payload(kTagReply, text))
        split(text, fields, ",");
    if (fields.size() != 1) {
        std::printf("get M0 Reply error\r\n");
        return false;
    }
    return fields[0] == kWordOk;
}

bool M0Control::commandM105(const std::string& arguments)
{
    return acknowledged("M105", arguments, kReadTimeoutMs);
}

bool M0Control::commandM106(const std::string& arguments)
{
    return acknowledged("M106", arguments, kReadTimeoutMs);
}

bool M0Control::commandM107(const std::string& arguments)
{
    return acknowledged("M107", arguments, kReadTimeoutMs);
}

bool M0Control::commandM108(const std::string& arguments)
{
    return acknowledged("M108", arguments, kReadTimeoutMs);
}

bool M0Control::commandM111(const std::string& arguments)
{
    return acknowledged("M111", arguments, kReadTimeoutMs);
}

bool M0Control::commandM112(const std::string& arguments)
{
    return acknowledged("M112", arguments, kReadTimeoutMs);
}

bool M0Control::commandM113(const std::string& arguments)
{
    return acknowledged("M113", arguments, kReadTimeoutMs);
}

// Positions 1 to 5 of the record are not sent; fixed numbers take their places, so changing them
// in config has no effect here. The longest text is 13 fixed characters, five numbers of up to 11
// and four commas, 72 in all, well within the buffer. This command waits 2000 ms for its reply,
// twice the usual time.
bool M0Control::writeConfig(const M0Config& config)
{
    char args[160];
    std::snprintf(args, sizeof args, "1000,1,1,1,1,%d,%d,%d,%d,%d", config.at(8), config.at(9), config.at(10),
                  config.at(11), config.at(12));
    std::printf("writeConfig=%s\r\n", args);
    return acknowledged("M201", args, 2000);
}

// On failure the caller gets the record as it stood: the values of the last complete reply, or
// zeros if there was none. The return value does not tell the two cases apart.
M0Config M0Control::readConfig()
{
    Guard guard(m_lock);
    transact("M202", "", kReadTimeoutMs);
    M0Config& shared = sharedConfig();
    std::string text;
    if (!payload(kTagConfig, text)) {
        std::printf("analyze M0 config error\r\n");
        return shared;
    }
    std::vector<std::string> fields;
    split(text, fields, ",");
    if (fields.empty()) {
        std::printf("get M0 config error\r\n");
        return shared;
    }
    // A reply of another length is dropped whole, so the record never mixes old and new values.
    if (fields.size() != 10)
        return shared;
    // The sixth field (i = 5) goes to position 8, which at() stores in value[7].
    static const int kPositions[10] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12};
    for (int i = 0; i < 10; ++i)
        shared.at(kPositions[i]) = toNumber(fields[static_cast<size_t>(i)]);
    return shared;
}

// With a single field the result is 1 and both outputs keep their values, so check for at least 2
// before using them. Either pointer may be null.
int M0Control::commandM109(int* first, int* second)
{
    Guard guard(m_lock);
    transact("M109", "", kReadTimeoutMs);
    std::string text;
    if (!payload(kTagValue, text))
        return 0;
    std::vector<std::string> fields;
    split(text, fields, ",");
    if (fields.empty()) {
        std::printf("get M0 State error\r\n");
        return -1;
    }
    std::vector<int> values;
    for (const std::string& f : fields)
        values.push_back(toNumber(f));
    if (values.size() >= 2) {
        if (first)
            *first = values[0];
        if (second)
            *second = values[1];
    }
    return static_cast<int>(values.size());
}

// Exactly one field is accepted: "7" gives 7, while "7,8", an empty payload and a missing tag give
// -1.
int M0Control::singleValue(const std::string& command)
{
    Guard guard(m_lock);
    transact(command, "", kReadTimeoutMs);
    std::string text;
    std::vector<std::string> fields;
    if (payload(kTagValue, text))
        split(text, fields, ",");
    else
        return -1;
    if (fields.empty()) {
        std::printf("get M0 State error\r\n");
        return -1;
    }
    if (fields.size() != 1)
        return -1;
    return toNumber(fields[0]);
}

int M0Control::commandM204()
{
    return singleValue("M204");
}

int M0Control::commandM208()
{
    return singleValue("M208");
}

// duty must have room for four numbers, or be null to check only that a well-formed reply comes.
// It is written only when all four fields are there.
int M0Control::readDuty(int* duty)
{
    Guard guard(m_lock);
    transact("M209", "", kReadTimeoutMs);
    std::string text;
    if (!payload(kTagValue, text)) {
        std::printf("duty srcData:%s\n", m_receive);
        std::printf("analyze M0 Value error\n");
        return -1;
    }
    std::vector<std::string> fields;
    split(text, fields, ",");
    if (fields.empty()) {
        std::printf("get M0 State error\n");
        return -1;
    }
    if (fields.size() != 4)
        return -1;
    if (duty) {
        for (size_t i = 0; i < 4; ++i)
            duty[i] = toNumber(fields[i]);
    }
    return 0;
}

// This reply carries no tags, so whichever line arrives is taken as the version. Without one,
// m_version keeps its earlier text.
int M0Control::readVersion()
{
    Guard guard(m_lock);
    if (!transact("M230", "", kReadTimeoutMs))
        return -1;
    // The whole line, without its line end.
    std::string line = m_receive;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    m_version = line;
    std::printf("\n****\nM0 Version: %s\n******\n", m_version.c_str());
    return 0;
}

// The reply is read but not examined, so the call can last the full time-out and reports nothing.
void M0Control::commandM301()
{
    Guard guard(m_lock);
    transact("M301", "", kReadTimeoutMs);
}

// Sends nothing and takes no lock: it parses what the last read left in m_receive, so no other
// command may run between that read and this call.
int M0Control::parseUVSValue()
{
    std::string text;
    std::vector<std::string> fields;
    if (!payload(kTagUVS, text))
        return -1;
    split(text, fields, ",");
    if (fields.size() != 1)
        return -1;
    return toNumber(fields[0]);
}

// The state ends as the controller's answer to M208, or -1 when no usable answer came.
int M0Control::setLinesLow()
{
    const int a = gpioSetValue(kBootLine, 0);
    const int b = gpioSetValue(kResetLine, 0);
    if (a == 0 || b == 0)
        m_state = 0;
    m_state = commandM208();
    return m_state;
}

int M0Control::setLinesHigh()
{
    const int a = gpioSetValue(kBootLine, 1);
    const int b = gpioSetValue(kResetLine, 1);
    if (a == 0 || b == 0)
        m_state = 1;
    // The zeros matter: if readDuty() fails they stay, and the check below reports failure just as
    // for a channel at zero. Duties of 50, 50, 0, 50 give 0 and state -1.
    int duty[4] = {0, 0, 0, 0};
    readDuty(duty);
    if (duty[0] && duty[1] && duty[2] && duty[3])
        return 1;
    LOG_AT(3, "Duty value: [%d, %d, %d, %d]", duty[0], duty[1], duty[2], duty[3]);
    m_state = -1;
    return 0;
}

// Exports the lines and sets their direction itself, so it does not depend on an earlier setup.
// The boot level is given 50 ms to settle before the reset pulse of 300 ms, and the last 200 ms
// let the controller start before the caller goes on.
void M0Control::resetController()
{
    gpioExport(kBootLine);
    gpioExport(kResetLine);
    gpioSetDirection(kBootLine, "out");
    gpioSetDirection(kResetLine, "out");
    gpioSetValue(kBootLine, 0);
    msleep(50);
    std::printf("Boot Reset\n");
    gpioSetValue(kResetLine, 0);
    msleep(300);
    gpioSetValue(kResetLine, 1);
    msleep(200);
    std::printf("Hard Reset\n");
}

// M301 has to go first, while the port is still open. The port is closed when this returns, so it
// must be opened again before the next command.
void M0Control::restartInBootMode()
{
    commandM301();
    msleep(50);
    disconnect();
    gpioSetValue(kBootLine, 0);
    msleep(50);
    std::printf("Boot Reset\n");
    gpioSetValue(kResetLine, 0);
    msleep(300);
    gpioSetValue(kResetLine, 1);
    msleep(200);
    std::printf("Hard Reset\n");
}

// After this the lines are no longer exported; resetController() exports both again before driving
// them.
void M0Control::releasePins()
{
    gpioUnexport(kBootLine);
    gpioUnexport(kResetLine);
}
