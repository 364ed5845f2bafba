// The USB device link end to end on the simulated board: the board's USB
// host (board/include/UsbHost.h) enumerates the printer's gadget through
// "/dev/gadget", reads its descriptors and strings, configures it and
// speaks the command protocol on its bulk endpoints. And the UDP greeting
// over real sockets in the board's network.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <linux/usb/ch9.h>
#include <linux/usb/gadgetfs.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include "remote/DeviceServer.h"
#include "LogCapture.h"
#include "ProtocolFixture.h"
#include "core/Socket.h"
#include "TempDir.h"
#include "remote/UDPServer.h"
#include "remote/UsbDevice.h"
#include "UsbHost.h"

namespace {

using Control = UsbHost::Control;

std::vector<uint8_t> utf16Descriptor(const std::string& ascii)
{
    std::vector<uint8_t> d = {static_cast<uint8_t>(2 + 2 * ascii.size()), USB_DT_STRING};
    for (char c : ascii) {
        d.push_back(static_cast<uint8_t>(c));
        d.push_back(0);
    }
    return d;
}

// Threads of this process with the gadget's signal mask: every signal
// blocked but KILL and STOP, the C library's own two and the gadget's wake
// signal (the one before the last).
int gadgetThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string status = readFile(task.path().string() + "/status");
        const size_t at = status.find("SigBlk:");
        if (at != std::string::npos && status.compare(at + 8, 16, "bffffffe7ffbfeff") == 0)
            ++count;
    }
    return count;
}

// Runs the event loop until done() or ms passed.
template <typename F>
bool waitFor(F done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class UsbLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        host.setModelDir(QString::fromStdString(models.path()));
        server.setPorts(CommPorts::of(host));
        ASSERT_EQ(0, server.startComm());
        ASSERT_TRUE(usb.waitDescriptors(5000, &descriptors));
    }
    void TearDown() override
    {
        server.stopReading();
        server.stopComm();
    }
    // Connect and configuration 1, the way a host enumerates.
    void enumerate()
    {
        usb.connect(USB_SPEED_HIGH);
        ASSERT_EQ(Control::Ack, usb.control(USB_DIR_OUT, USB_REQ_SET_CONFIGURATION, 1, 0, 0).kind);
        for (const char* ep : {"ep1in", "ep1out", "ep3out"})
            ASSERT_TRUE(usb.waitOpen(ep, true, 5000)) << ep;
        ASSERT_TRUE(waitFor([this] { return server.usb()->device()->endpointsOpen(); }, 5000));
    }
    // The reply the same command gets from an endpoint with the same host
    // (the TCP server's text, byte for byte).
    std::string expected(const std::string& command)
    {
        RecordingEndpoint reference;
        reference.setHost(&host);
        reference.feed(command + "\r\n");
        return reference.all();
    }

    testlog::LogCapture log;
    UsbHost usb;  // before the gadget: it makes the gadget's files
    TempDir models;
    StandaloneCommHost host;
    DeviceServer server;
    std::vector<uint8_t> descriptors;
};

}  // namespace

TEST_F(UsbLink, EnumerationDescriptorsAndStrings)
{
    EXPECT_EQ(UsbDevice("/x", "y").deviceBlock(), descriptors);
    ASSERT_EQ(114u, descriptors.size());
    usb.connect(USB_SPEED_HIGH);

    struct Row {
        uint8_t type;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        uint16_t length;
        Control::Kind kind;
        std::vector<uint8_t> data;
    };
    const std::vector<uint8_t> product = utf16Descriptor("Korvane Halvard 3D Printer");
    const Row rows[] = {
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0300, 0, 255, Control::Data, {4, 3, 0x09, 0x04}},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0301, 0x0409, 255, Control::Data, utf16Descriptor("Korvane")},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0302, 0x0409, 255, Control::Data, product},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0303, 0x0409, 255, Control::Data, utf16Descriptor("00000000050C")},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0304, 0x0409, 255, Control::Data, utf16Descriptor("The Configuration")},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0305, 0x0409, 255, Control::Data, utf16Descriptor("Source/Sink")},
        // Cut to the length asked for.
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0302, 0x0409, 10, Control::Data,
         std::vector<uint8_t>(product.begin(), product.begin() + 10)},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0306, 0x0409, 255, Control::Stall, {}},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0302, 0x0407, 255, Control::Stall, {}},
        {0x80, USB_REQ_GET_DESCRIPTOR, 0x0100, 0, 18, Control::Stall, {}},  // the kernel's, not ours
        {0x81, USB_REQ_GET_INTERFACE, 0, 0, 1, Control::Data, {0}},
        {0x81, USB_REQ_GET_INTERFACE, 0, 0, 2, Control::Stall, {}},
        {0x01, USB_REQ_SET_INTERFACE, 0, 0, 0, Control::Stall, {}},  // no endpoints yet
        {0x00, USB_REQ_SET_CONFIGURATION, 2, 0, 0, Control::Stall, {}},
        {0x00, USB_REQ_SET_FEATURE, 1, 0, 0, Control::Stall, {}},
        {0x80, USB_REQ_GET_STATUS, 0, 0, 2, Control::Stall, {}},
    };
    for (const Row& r : rows) {
        const Control c = usb.control(r.type, r.request, r.value, r.index, r.length);
        EXPECT_EQ(r.kind, c.kind) << std::hex << int(r.request) << " " << r.value << " " << r.index;
        EXPECT_EQ(r.data, c.data) << std::hex << int(r.request) << " " << r.value;
    }
}

TEST_F(UsbLink, ConfigurationStartsStopsAndRestartsTheEndpoints)
{
    const char* const names[] = {"ep1in", "ep1out", "ep3out"};
    enumerate();
    UsbDevice reference("/x", "y");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(1, usb.configurations(names[i]));
        EXPECT_EQ(reference.endpointBlock(i), usb.endpointBlock(names[i])) << names[i];
    }
    EXPECT_EQ(0, usb.configurations("ep3"));
    // The alternate setting again: both command endpoints' halts cleared.
    EXPECT_EQ(Control::Ack, usb.control(USB_RECIP_INTERFACE, USB_REQ_SET_INTERFACE, 0, 0, 0).kind);
    EXPECT_EQ(std::vector<unsigned>{GADGETFS_CLEAR_HALT}, usb.ioctls("ep1in"));
    EXPECT_EQ(std::vector<unsigned>{GADGETFS_CLEAR_HALT}, usb.ioctls("ep1out"));

    EXPECT_EQ(Control::Ack, usb.control(USB_DIR_OUT, USB_REQ_SET_CONFIGURATION, 0, 0, 0).kind);
    for (const char* ep : names) {
        EXPECT_TRUE(usb.waitOpen(ep, false, 5000)) << ep;
        // Closed the way the gadget file system wants: FIFO asked first.
        EXPECT_EQ(GADGETFS_FIFO_STATUS, usb.ioctls(ep).back()) << ep;
    }
    EXPECT_FALSE(server.usb()->device()->endpointThreadsRunning());

    EXPECT_EQ(Control::Ack, usb.control(USB_DIR_OUT, USB_REQ_SET_CONFIGURATION, 1, 0, 0).kind);
    for (const char* ep : names) {
        EXPECT_TRUE(usb.waitOpen(ep, true, 5000)) << ep;
        EXPECT_EQ(2, usb.configurations(ep)) << ep;
    }
    ASSERT_TRUE(waitFor([this] { return server.usb()->device()->endpointsOpen(); }, 5000));
    // A disconnect stops them as well; the notices reach the server.
    bool removed = false;
    QObject::connect(server.usb(), &Usb::sig_usbDeviceRemoved, [&removed] { removed = true; });
    usb.disconnect();
    for (const char* ep : names)
        EXPECT_TRUE(usb.waitOpen(ep, false, 5000)) << ep;
    usb.suspend();
    EXPECT_TRUE(waitFor([&] { return removed; }, 5000));
    EXPECT_TRUE(waitFor([&] { return testlog::contains(log.take(), "INFO Usb device removed"); }, 5000));
}

TEST_F(UsbLink, CommandLinesAndUploadOverTheLink)
{
    enumerate();
    ASSERT_EQ(0, server.startReading());
    // Two lines in one transfer: both answered, in order.
    usb.bulkOut("ep1out", "~M115\r\n~M119\r\n");
    const std::string m115 = expected("~M115");
    const std::string m119 = expected("~M119");
    EXPECT_EQ(m115, usb.bulkIn("ok\r\n", 5000));
    EXPECT_EQ(m119, usb.bulkIn("ok\r\n", 5000));
    // A line in two transfers is answered once whole.
    usb.bulkOut("ep1out", "~M1");
    usb.bulkOut("ep1out", "05\r\n");
    EXPECT_EQ("CMD M105 Received.\r\nT0: 0/0 B:0/0\r\nok\r\n", usb.bulkIn("ok\r\n", 5000));

    // An upload: the file's bytes raw on OUT 3, in transfers of any size.
    std::mt19937 gen(5);
    std::string data(10000, '\0');
    for (char& c : data)
        c = static_cast<char>(gen());
    usb.bulkOut("ep1out", "~M28 10000 0:/user/u.bin\r\n");
    EXPECT_EQ("CMD M28 Received.\r\nWriting to file: 0:/user/u.bin\r\nok\r\n", usb.bulkIn("ok\r\n", 5000));
    usb.bulkOut("ep3out", data.substr(0, 512));
    usb.bulkOut("ep3out", data.substr(512, 6000));
    usb.bulkOut("ep3out", data.substr(6512));
    usb.bulkOut("ep1out", "~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", usb.bulkIn("ok\r\n", 10000));
    EXPECT_EQ(data, readFile(models.file("u.bin")));

    // Size 0: nothing to wait for, M29 keeps an empty file.
    usb.bulkOut("ep1out", "~M28 0 0:/user/empty.bin\r\n");
    EXPECT_EQ("CMD M28 Received.\r\nWriting to file: 0:/user/empty.bin\r\nok\r\n", usb.bulkIn("ok\r\n", 5000));
    usb.bulkOut("ep1out", "~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", usb.bulkIn("ok\r\n", 5000));
    EXPECT_EQ("", readFile(models.file("empty.bin")));
    EXPECT_TRUE(std::filesystem::exists(models.file("empty.bin")));
}

TEST_F(UsbLink, AStalledUploadIsClosedAndTheLinkReadsCommandsAgain)
{
    server.setUploadIdleMs(1500);
    enumerate();
    ASSERT_EQ(0, server.startReading());
    usb.bulkOut("ep1out", "~M28 5000 0:/user/cut.bin\r\n");
    EXPECT_EQ("CMD M28 Received.\r\nWriting to file: 0:/user/cut.bin\r\nok\r\n", usb.bulkIn("ok\r\n", 5000));
    usb.bulkOut("ep3out", std::string(1000, 'a'));
    usb.bulkOut("ep1out", "~M29\r\n");
    // Answered only once the upload was given up: nothing half written stays.
    EXPECT_EQ("CMD M29 Received.\r\nfailed\r\n", usb.bulkIn("failed\r\n", 10000));
    EXPECT_EQ(std::vector<std::string>{}, listDir(models.path()));
    EXPECT_TRUE(testlog::containsPrefix(log.take(), "WARN USB upload closed: no data for 1500 ms"));
}

TEST_F(UsbLink, TheGadgetLeavesStopSignalsToTheApplication)
{
    enumerate();
    // No handler of its own (the test may run with INT and QUIT ignored,
    // as a background job does).
    for (int sig : {SIGINT, SIGQUIT, SIGTERM}) {
        struct sigaction now;
        ASSERT_EQ(0, sigaction(sig, nullptr, &now));
        EXPECT_TRUE(now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) << sig;
        EXPECT_FALSE(now.sa_flags & SA_SIGINFO) << sig;
    }
    // Every thread of the gadget has every signal blocked but its wake
    // signal: a stop signal reaches a thread of the application.
    EXPECT_GE(gadgetThreads(), 4);  // endpoint 0, source, sink, data
}

// The link stopped by the printer while every thread of the gadget waits:
// endpoint 0 for the host's next event, the two OUT endpoints in a read, the
// IN endpoint for a reply. Each thread leaves by its flag, closes its file
// the way the gadget file system wants (FIFO asked first) and is joined: no
// thread stays behind and nothing waits on a file.
TEST_F(UsbLink, StoppingTheLinkEndsThreadsThatWaitInReads)
{
    enumerate();
    ASSERT_EQ(0, server.startReading());
    // One command through first: the pumps have been round their loop once.
    usb.bulkOut("ep1out", "~M115\r\n");
    EXPECT_EQ(expected("~M115"), usb.bulkIn("ok\r\n", 5000));
    EXPECT_EQ(4, gadgetThreads());
    server.stopReading();
    EXPECT_EQ(0, server.stopComm());
    EXPECT_EQ(0, gadgetThreads());
    for (const char* ep : {"ep1in", "ep1out", "ep3out"}) {
        EXPECT_TRUE(usb.waitOpen(ep, false, 5000)) << ep;
        EXPECT_EQ(GADGETFS_FIFO_STATUS, usb.ioctls(ep).back()) << ep;
    }
    EXPECT_FALSE(server.usb()->device()->endpointThreadsRunning());
    EXPECT_FALSE(server.usb()->device()->endpointsOpen());
    EXPECT_FALSE(server.usb()->device()->isStarted());
    // A second stop (the fixture's) finds nothing to do.
}

// ---------------------------------------------------------------- UDP

namespace {

// One greeting from this process: the answer, "" when none came within ms.
std::string greet(const char* to, const std::string& text, int ms)
{
    UdpSocket s;
    s.create(false);
    s.setRecvTimeout(ms);
    s.sendTo(text.data(), static_cast<int>(text.size()), InetAddress(to, UDPServer::kPort));
    char buf[256] = {};
    InetAddress from;
    const int n = s.recvFrom(buf, sizeof buf, from);
    s.close();
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string shell(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace

TEST(UdpGreeting, EveryGreetingGetsTheAddressOfTheRouteBack)
{
    testlog::LogCapture log;
    UDPServer server;
    ASSERT_EQ(0, server.start());
    // Loopback, again and again (each answer on a fresh socket).
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("Hello, My IP:127.0.0.1", greet("127.0.0.1", "Hello, All 3D Printer", 5000)) << i;
    // Not the greeting: no answer; the next good one is answered.
    EXPECT_EQ("Hello, My IP:127.0.0.1", greet("127.0.0.1", std::string("Hello, All 3D Printer\n"), 300) +
                                             greet("127.0.0.1", "Hello, All 3D Printer", 5000));
    EXPECT_TRUE(testlog::containsPrefix(log.take(), "WARN UDP recv msg(22) Hello, All 3D Printer\\n, peer=127.0.0.1:"));
    // The board's own LAN address.
    const char* lan = std::getenv("BOARD_ADDRESS");
    ASSERT_TRUE(lan);
    EXPECT_EQ(std::string("Hello, My IP:") + lan, greet(lan, "Hello, All 3D Printer", 5000));
    // A host behind the radio link: the answer names wlan0's address.
    ASSERT_EQ("", shell("ip addr add 192.168.77.1/24 dev wlan0 && ip link set wlan0 up && "
                        "ip -n air addr add 192.168.77.2/24 dev air0 && ip -n air link set air0 up 2>&1"));
    const std::string answer = shell(
        "ip netns exec air python3 -c \"import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); "
        "s.settimeout(5); s.sendto(b'Hello, All 3D Printer', ('192.168.77.1', 8080)); "
        "print(s.recvfrom(256)[0].decode(), end='')\" 2>&1");
    EXPECT_EQ("Hello, My IP:192.168.77.1", answer);
    server.stop();
    EXPECT_EQ("", greet("127.0.0.1", "Hello, All 3D Printer", 300));
}
