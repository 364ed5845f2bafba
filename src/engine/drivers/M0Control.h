#pragma once

#include <string>
#include <vector>

#include "core/HardwareInterface.h"
#include "core/PthreadUtil.h"

// The auxiliary controller's configuration: twelve numbers. The ten values of
// an M202 reply fill positions 1 to 5 and 8 to 12 in reply order; positions 6
// and 7 are filled by no reply and sent by no command.
struct M0Config {
    int value[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Position 1 to 12.
    int& at(int position) { return value[position - 1]; }
    int at(int position) const { return value[position - 1]; }
};

// The link to the auxiliary microcontroller over a serial port: one-line text
// commands named like M-codes ("M105 [args]  \r\n") and tagged one-line replies
// ("<reply>ok<reply>"). Each command holds the object's lock from sending to
// parsing its reply, so commands from several threads never interleave.
class M0Control {
public:
    explicit M0Control(const char* device);
    ~M0Control();
    M0Control(const M0Control&) = delete;
    M0Control& operator=(const M0Control&) = delete;

    // 0 when open (already, or now); -1 when the port cannot be opened.
    int connect();
    int disconnect();
    bool isConnected() const { return m_port.isOpen(); }
    // Opens the port when needed and asks M230: 0, -1 no port, -2 no version.
    int getVersion(std::string& version);

    // Writes command, " [" + arguments + "] " when there are arguments, " \r\n".
    int sendCommand(const std::string& command, const std::string& arguments);
    // One reply line of at most 100 bytes into the receive buffer: 1, or 0.
    int readLine(int timeoutMs);
    // Appends the pieces of text between delimiters; an empty last piece is
    // dropped, an empty text gives none.
    static void split(const std::string& text, std::vector<std::string>& out, const std::string& delimiter);

    // Acknowledged commands: true when the reply is exactly "ok".
    bool commandM105(const std::string& arguments);
    bool commandM106(const std::string& arguments);
    bool commandM107(const std::string& arguments);
    bool commandM108(const std::string& arguments);
    bool commandM111(const std::string& arguments);
    bool commandM112(const std::string& arguments);
    bool commandM113(const std::string& arguments);
    // M201 with positions 8 to 12 of the record.
    bool writeConfig(const M0Config& config);
    // M202 into the process-wide record, which is returned.
    M0Config readConfig();
    // M109: number of fields (first two into the outputs when there are two),
    // -1 empty payload, 0 no tags.
    int commandM109(int* first, int* second);
    int commandM204();
    int commandM208();
    // M209: the four duty values into duty[0..3]; 0, or -1 (unchanged).
    int readDuty(int* duty);
    // M230: 0 and the version, or -1 without a line.
    int readVersion();
    void commandM301();
    // A "<UVS>" payload of one field in the receive buffer: its number, or -1.
    int parseUVSValue();

    int setLinesLow();
    int setLinesHigh();
    void resetController();
    void restartInBootMode();
    void releasePins();

    int state() const { return m_state; }
    std::string version() const { return m_version; }
    const char* receiveBuffer() const { return m_receive; }

    // The record every M202 reply goes into.
    static M0Config& sharedConfig();

    static constexpr unsigned kBootLine = 0;
    static constexpr unsigned kResetLine = 0;

private:
    int openPort();
    // Sends and reads one reply line under the lock: true when a line came.
    bool transact(const std::string& command, const std::string& arguments, int timeoutMs);
    bool acknowledged(const std::string& command, const std::string& arguments, int timeoutMs);
    // The text between the tag and its next copy; false when missing.
    bool payload(const char* tag, std::string& out) const;
    int singleValue(const std::string& command);

    std::string m_device;
    HardwareInterface::Uart m_port;
    int m_state = 0;
    char m_receive[1024];
    std::string m_version;
    Mutex m_lock;
};
