#pragma once

// A USB keyboard or bar-code scanner on the simulated board (board/run
// describes it): listed in the board's /proc/bus/input/devices, its event
// node /dev/input/eventN a FIFO of input_event records that the test writes
// as the keyboard would send them.

#include <linux/input.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoardInput {

// Lists a USB keyboard with the handler `event` (e.g. "event3") and makes
// its node. True when both are in place.
inline bool plugKeyboard(const std::string& event = "event3")
{
    const std::string devices =
        "I: Bus=0003 Vendor=0c2e Product=0b61 Version=0111\n"
        "N: Name=\"Board Barcode Scanner\"\n"
        "P: Phys=usb-musb-hdrc.1-1/input0\n"
        "S: Sysfs=/devices/platform/usb/1-1/1-1:1.0/input/input3\n"
        "U: Uniq=\n"
        "H: Handlers=sysrq kbd leds " + event + "\n"
        "B: PROP=0\nB: EV=120013\n\n";
    FILE* f = std::fopen("/board/input/devices", "w");
    if (!f)
        return false;
    const bool written = std::fwrite(devices.data(), 1, devices.size(), f) == devices.size();
    if (std::fclose(f) != 0 || !written)
        return false;
    const std::string node = "/dev/input/" + event;
    return ::mkfifo(node.c_str(), 0600) == 0 || errno == EEXIST;
}

// The keyboard's side of the event node: keys pressed and released as a
// keyboard reports them. The node stays open while this object lives, so
// records written before the program opens it wait for it.
class Keys {
public:
    explicit Keys(const std::string& event = "event3")
        : m_fd(::open(("/dev/input/" + event).c_str(), O_RDWR | O_CLOEXEC))
    {
    }
    ~Keys()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Types the upper-case letters and digits of `text`, then Enter.
    bool typeLine(const std::string& text)
    {
        for (char c : text) {
            const int code = codeOf(c);
            if (code < 0 || !press(code))
                return false;
        }
        return press(KEY_ENTER);
    }

    static int codeOf(char c)
    {
        static const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        static const int first[] = {KEY_1, KEY_Q, KEY_A, KEY_Z};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; rows[r][i]; ++i)
                if (rows[r][i] == c)
                    return first[r] + i;
        return -1;
    }

private:
    bool press(int code)
    {
        const std::vector<input_event> events = {event(EV_MSC, MSC_SCAN, code), event(EV_KEY, code, 1),
                                                 event(EV_SYN, SYN_REPORT, 0), event(EV_KEY, code, 0),
                                                 event(EV_SYN, SYN_REPORT, 0)};
        for (const input_event& e : events)
            if (::write(m_fd, &e, sizeof e) != static_cast<ssize_t>(sizeof e))
                return false;
        return true;
    }
    static input_event event(int type, int code, int value)
    {
        input_event e{};
        e.type = static_cast<__u16>(type);
        e.code = static_cast<__u16>(code);
        e.value = value;
        return e;
    }

    int m_fd;
};

}  // namespace BoardInput
