/*
 * Presents the machine as a USB peripheral through the kernel's gadgetfs files and moves bytes
 * between endpoint files and in-memory queues. start() writes the descriptors and runs the
 * endpoint 0 thread, which reads bus events and, when the host selects configuration 1, starts
 * three pump threads: one sends replies, two receive commands and data. pushData() and popData()
 * join the pumps to the rest of the program. A blocked thread is ended by its stopping flag plus a
 * repeated signal, and it has to set done on its way out, or stopThread() would wait forever.
 */
#include "remote/UsbDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include <endian.h>
#include <linux/usb/ch9.h>
#include <linux/usb/gadgetfs.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include "remote/GadgetIo.h"

// The maker's USB vendor id, a build setting (the discovery record carries
// the same one).
#ifndef PRINTER_USB_VENDOR_ID
#define PRINTER_USB_VENDOR_ID 0x0000
#endif

namespace {

// Indexed by the string ids in the descriptors: 1 to 3 in the device descriptor, 4 in the
// configuration, 5 in the interface. Id 0 asks for the language list and has no text here.
const char* const kStrings[] = {
    nullptr,
    "Korvane",
    "Korvane Halvard 3D Printer",
    "00000000050C",
    "The Configuration",
    "Source/Sink",
};
// The gadget's threads only move blocks between the endpoint files and the
// queues (their buffers come from the pool).
constexpr size_t kEndpointStack = 256 * 1024;
// Has to match the entries of kStrings, since stringDescriptor() checks an id against it before
// indexing the table.
constexpr int kStringCount = 6;
constexpr uint16_t kLanguage = 0x0409;
// The length field of a descriptor is one byte: 2 + 2 * 126 = 254 is the largest even total that
// fits.
constexpr int kMaxStringChars = 126;

// Low byte first, as USB descriptors store 16-bit fields: 0x0200 becomes 00 02.
void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// Endpoint descriptor: address, attributes, max packet, interval.
std::vector<uint8_t> endpoint(uint8_t address, uint8_t attributes, uint16_t maxPacket, uint8_t interval)
{
    std::vector<uint8_t> d = {USB_DT_ENDPOINT_SIZE, USB_DT_ENDPOINT, address, attributes};
    put16(d, maxPacket);
    d.push_back(interval);
    return d;
}

// Configuration, interface and the four endpoints: 46 bytes.
std::vector<uint8_t> configBlock(const std::vector<uint8_t>* endpoints)
{
    std::vector<uint8_t> d = {USB_DT_CONFIG_SIZE, USB_DT_CONFIG};
    // The total length, 9 + 9 + 4 * 7 = 46, has to agree with the bytes inserted below, because
    // gadgetfs uses it to find where the next descriptor starts.
    put16(d, USB_DT_CONFIG_SIZE + USB_DT_INTERFACE_SIZE + 4 * USB_DT_ENDPOINT_SIZE);
    // One interface, then configuration value 1, the value handleSetup() accepts in
    // SET_CONFIGURATION, and string id 4. The last byte is the bus current in units of 2 mA.
    const uint8_t rest[] = {1, 1, 4, USB_CONFIG_ATT_ONE | USB_CONFIG_ATT_SELFPOWER, 1};
    d.insert(d.end(), rest, rest + sizeof rest);
    const uint8_t interface[] = {USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, 0, 0, 4, USB_CLASS_VENDOR_SPEC, 0, 0, 5};
    d.insert(d.end(), interface, interface + sizeof interface);
    for (int i = 0; i < 4; ++i)
        d.insert(d.end(), endpoints[i].begin(), endpoints[i].end());
    return d;
}

// An absolute time on the monotonic clock, so repeated waits share one end and setting the wall
// clock does not move it. At 10.7 s, 1500 ms gives 11 s and 1200000000 ns, which the carry turns
// into 12.2 s.
struct timespec deadline(int ms)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

// The gadget's wake signal (see UsbDevice.h). Installed without SA_RESTART,
// so that the call a woken thread waits in ends with EINTR.
int wakeSignal()
{
    return SIGRTMAX - 1;
}

// The empty body is enough: a handler has to exist for the signal to interrupt a call. The default
// action would end the process, and an ignored signal would interrupt nothing.
void onWake(int) {}

void installWakeHandler()
{
    // A signal's handler is process-wide, so one installation serves all UsbDevice objects.
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = onWake;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        sigaction(wakeSignal(), &sa, nullptr);
    });
}

// The calling thread takes the wake signal, or leaves it pending (once out
// of its loop: the clean-up's own calls are not cut short).
void takeWakeSignal(bool take)
{
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, wakeSignal());
    // The mask belongs to the calling thread. startThread() creates threads with signals blocked,
    // so each entry function has to unblock this one before stopThread() can reach it.
    pthread_sigmask(take ? SIG_UNBLOCK : SIG_BLOCK, &wake, nullptr);
}

}  // namespace

// The endpoint names share their index with the descriptor arrays: 0 carries replies, 1 commands
// and 2 data. Changing the order here means changing initDescriptors() and the entry functions
// too.
UsbDevice::UsbDevice(const std::string& directory, const std::string& controller, QObject* parent)
    : QObject(parent),
      m_directory(directory),
      m_controller(controller),
      m_endpointNames{"ep1in", "ep1out", "ep3out", "ep3"}
{
    initDescriptors();
    // The locks and semaphores live as long as the object: a reader may
    // wait on a queue before the device starts and after it stopped.
    for (UsbQueue* q : {&m_commands, &m_replies, &m_dataQueue, &m_pool}) {
        pthread_mutex_init(&q->lock, nullptr);
        // The pool has no semaphore because nobody waits for it: takeBuffer() allocates when it is
        // empty.
        q->hasSemaphore = q != &m_pool;
        if (q->hasSemaphore)
            sem_init(&q->ready, 0, 0);
    }
}

// stop() joins the gadget's threads before the queues go. Other threads must have left popData()
// and pushData() by then, since destroying a mutex or semaphore in use is undefined.
UsbDevice::~UsbDevice()
{
    stop();
    for (UsbQueue* q : {&m_commands, &m_replies, &m_dataQueue, &m_pool}) {
        clearQueue(*q);
        pthread_mutex_destroy(&q->lock);
        if (q->hasSemaphore)
            sem_destroy(&q->ready);
    }
}

void UsbDevice::initDescriptors()
{
    // An address is the direction bit plus the endpoint number: USB_DIR_IN | 1 is 0x81. Bulk
    // packets hold 64 bytes at full speed and 512 at high speed.
    m_endpointFull[0] = endpoint(USB_DIR_IN | 1, USB_ENDPOINT_XFER_BULK, 64, 0);
    m_endpointFull[1] = endpoint(USB_DIR_OUT | 1, USB_ENDPOINT_XFER_BULK, 64, 0);
    m_endpointFull[2] = endpoint(USB_DIR_OUT | 3, USB_ENDPOINT_XFER_BULK, 64, 0);
    m_endpointFull[3] = endpoint(USB_DIR_IN | 3, USB_ENDPOINT_XFER_INT, 8, 8);
    m_endpointHigh[0] = endpoint(USB_DIR_IN | 1, USB_ENDPOINT_XFER_BULK, 512, 0);
    m_endpointHigh[1] = endpoint(USB_DIR_OUT | 1, USB_ENDPOINT_XFER_BULK, 512, 1);
    m_endpointHigh[2] = endpoint(USB_DIR_OUT | 3, USB_ENDPOINT_XFER_BULK, 512, 1);
    // At high speed the interval is an exponent: 6 means 2^5 = 32 microframes of 125 microseconds,
    // so 4 ms. The full-speed 8 above is simply 8 ms.
    m_endpointHigh[3] = endpoint(USB_DIR_IN | 3, USB_ENDPOINT_XFER_INT, 8, 6);

    std::vector<uint8_t> device = {USB_DT_DEVICE_SIZE, USB_DT_DEVICE};
    put16(device, 0x0200);
    // The last zero is the packet size of endpoint 0, which gadgetfs fills in from the controller.
    device.insert(device.end(), {USB_CLASS_VENDOR_SPEC, 0, 0, 0});
    put16(device, PRINTER_USB_VENDOR_ID);
    put16(device, kProductId);
    put16(device, 0x0002);
    // String ids of manufacturer, product and serial number, then the number of configurations.
    device.insert(device.end(), {1, 2, 3, 1});

    // gadgetfs takes the tag, the full-speed configuration, the high-speed configuration and the
    // device descriptor in this order: 4 + 46 + 46 + 18 = 114 bytes.
    m_deviceBlock = {0, 0, 0, 0};  // tag 0
    const std::vector<uint8_t> full = configBlock(m_endpointFull);
    const std::vector<uint8_t> high = configBlock(m_endpointHigh);
    m_deviceBlock.insert(m_deviceBlock.end(), full.begin(), full.end());
    m_deviceBlock.insert(m_deviceBlock.end(), high.begin(), high.end());
    m_deviceBlock.insert(m_deviceBlock.end(), device.begin(), device.end());
}

// The block an endpoint file takes before it carries data: the tag, then the full-speed and
// high-speed descriptors, 4 + 7 + 7 = 18 bytes.
std::vector<uint8_t> UsbDevice::endpointBlock(int index) const
{
    std::vector<uint8_t> block = {1, 0, 0, 0};  // tag 1
    block.insert(block.end(), m_endpointFull[index].begin(), m_endpointFull[index].end());
    block.insert(block.end(), m_endpointHigh[index].begin(), m_endpointHigh[index].end());
    return block;
}

// Returns the number of 16-bit units, or -1 for malformed text, for a four-byte sequence (it would
// need two units) or for more than max units. out must hold 2 * max bytes. Example: C3 A9 gives
// 0x03 << 6 | 0x29 = 0xE9, stored as E9 00.
int UsbDevice::utf8ToUtf16le(const std::string& text, uint8_t* out, int max)
{
    int units = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned c = s[i];
        unsigned u;
        if (c < 0x80) {
            u = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            u = (c & 0x1F) << 6 | (s[i + 1] & 0x3F);
            // An overlong form is refused: C1 81 would decode to 0x41, which belongs in one byte.
            if (u < 0x80)
                return -1;
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            u = (c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            // Refuses overlong forms and the surrogate range, which holds no characters of its
            // own.
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                return -1;
            i += 3;
        } else {
            return -1;
        }
        if (units >= max)
            return -1;
        out[2 * units] = static_cast<uint8_t>(u & 0xFF);
        out[2 * units + 1] = static_cast<uint8_t>(u >> 8);
        ++units;
    }
    return units;
}

// An empty result makes handleSetup() stall the request. The first byte counts the whole
// descriptor: "Source/Sink" has 11 units, so it is 2 + 22 = 24.
std::vector<uint8_t> UsbDevice::stringDescriptor(int id)
{
    if (id == 0)
        return {4, USB_DT_STRING, kLanguage & 0xFF, kLanguage >> 8};
    if (id < 1 || id >= kStringCount)
        return {};
    uint8_t chars[2 * kMaxStringChars];
    const int units = utf8ToUtf16le(kStrings[id], chars, kMaxStringChars);
    if (units < 0)
        return {};
    std::vector<uint8_t> d = {static_cast<uint8_t>(2 + 2 * units), USB_DT_STRING};
    d.insert(d.end(), chars, chars + 2 * units);
    return d;
}

// ---------------------------------------------------------------- start/stop

int UsbDevice::start()
{
    // Starting a running device changes nothing and reports success. Failures give a negated
    // errno, or -5 for a short write.
    if (m_started)
        return 0;
    const std::string path = m_directory + "/" + m_controller;
    int fd = GadgetIo::open(path);
    if (fd < 0) {
        // Saved first, because fprintf() may change errno.
        const int e = errno;
        std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(e));
        return -e;
    }
    ssize_t n = GadgetIo::write(fd, m_deviceBlock.data(), m_deviceBlock.size());
    if (n < 0) {
        const int e = errno;
        std::fprintf(stderr, "write dev descriptors: %s\n", std::strerror(e));
        GadgetIo::close(fd);
        return -e;
    }
    // The descriptors have to arrive in one write, so a short count is a failure and the rest is
    // not sent after it.
    if (n != static_cast<ssize_t>(m_deviceBlock.size())) {
        std::fprintf(stderr, "dev init, wrote %d expected %d\n", static_cast<int>(n),
                     static_cast<int>(m_deviceBlock.size()));
        GadgetIo::close(fd);
        return -5;
    }
    // Set before the thread exists, because it polls this descriptor as soon as it runs. The
    // signal handler is installed first for a similar reason: stopThread() may signal at any time
    // afterwards.
    m_ep0Fd = fd;
    installWakeHandler();
    if (!startThread(m_ep0, &UsbDevice::ep0Entry)) {
        const int e = errno;
        std::fprintf(stderr, "can't create ep0 thread: %s\n", std::strerror(e));
        GadgetIo::close(m_ep0Fd);
        m_ep0Fd = -1;
        return -e;
    }
    m_started = true;
    return 0;
}

int UsbDevice::stop()
{
    // Endpoint 0 goes first: its thread starts and stops the pumps, so once it is joined nothing
    // can start them again during this call.
    stopThread(m_ep0);
    stopEndpointThreads();
    if (m_ep0Fd >= 0)
        closeEndpoint(&m_ep0Fd, true);
    m_connected.store(false);
    m_started = false;
    // Clearing drops the bytes but leaves the semaphore counts; popData() takes a posting without
    // bytes as no data and waits on. The pool keeps its buffers until the destructor.
    clearQueue(m_commands);
    clearQueue(m_replies);
    clearQueue(m_dataQueue);
    return 0;
}

// ---------------------------------------------------------------- endpoint 0

void UsbDevice::ep0Thread()
{
    while (!m_ep0.stopping.load()) {
        // No timeout: without bus events, only the wake signal from stopThread() gets the thread
        // out of this call.
        int r = GadgetIo::poll(m_ep0Fd, -1);
        if (r < 0 && errno != EINTR) {
            std::perror("poll");
            break;
        }
        if (m_ep0.stopping.load())
            break;
        struct usb_gadgetfs_event events[5];
        ssize_t n = GadgetIo::read(m_ep0Fd, events, sizeof events);
        if (n < 0) {
            if (m_ep0.stopping.load())
                break;
            // Not fatal: the loop polls again after a second, or sooner when the wake signal cuts
            // the sleep short.
            if (errno == EAGAIN || errno == EINTR) {
                sleep(1);
                continue;
            }
            std::perror("ep0 read after poll");
            // This thread is about to end, and with it the handling of a later disconnect, so the
            // pumps are stopped here.
            if (m_connected.load())
                stopEndpointThreads();
            break;
        }
        // One read can deliver several events: with 12-byte events, 36 bytes are 3.
        const int count = static_cast<int>(n / static_cast<ssize_t>(sizeof events[0]));
        for (int i = 0; i < count; ++i) {
            const usb_gadgetfs_event& e = events[i];
            switch (e.type) {
            case GADGETFS_NOP:
                break;
            case GADGETFS_CONNECT: {
                m_connected.store(true);
                m_speed = e.u.speed;
                emit sig_deviceAdded();
                const char* speed = m_speed == USB_SPEED_LOW    ? "low speed"
                                    : m_speed == USB_SPEED_FULL ? "full speed"
                                    : m_speed == USB_SPEED_HIGH ? "high speed"
                                                                : "UNKNOWN speed";
                std::fprintf(stderr, "CONNECT %s\n", speed);
                break;
            }
            case GADGETFS_DISCONNECT:
                std::fprintf(stderr, "DISCONNECT\n");
                m_connected.store(false);
                m_speed = 0;
                // The pumps end with the connection; the next SET_CONFIGURATION starts new ones.
                stopEndpointThreads();
                break;
            case GADGETFS_SETUP:
                // A control request shows that the host is present, which also restores the flag
                // after a suspend.
                m_connected.store(true);
                handleSetup(e.u.setup);
                break;
            case GADGETFS_SUSPEND:
                // A suspend clears the flag and reports the removal but leaves the pump threads
                // running, unlike a disconnect.
                m_connected.store(false);
                emit sig_deviceRemoved();
                std::fprintf(stderr, "SUSPEND\n");
                break;
            default:
                std::fprintf(stderr, "* unhandled event %d\n", static_cast<int>(e.type));
                break;
            }
        }
        usleep(10);
    }
    takeWakeSignal(false);
    std::fflush(stdout);
    std::fflush(stderr);
    if (m_ep0Fd.load() >= 0)
        closeEndpoint(&m_ep0Fd, true);
}

// Refuses a control request. In gadgetfs, a transfer against the direction of the request stalls
// endpoint 0 and fails with EL2HLT, so that error is the expected outcome and any other result is
// logged.
void UsbDevice::stall(const usb_ctrlrequest& setup)
{
    char none = 0;
    const ssize_t r = (setup.bRequestType & USB_DIR_IN) ? GadgetIo::read(m_ep0Fd, &none, 0)
                                                         : GadgetIo::write(m_ep0Fd, &none, 0);
    if (r != -1)
        std::fprintf(stderr, "can't error ep0 for %02x.%02x\n", setup.bRequestType, setup.bRequest);
    else if (errno != EL2HLT)
        std::perror("ep0 error");
}

// Answers one control request on the endpoint 0 thread. A case that has dealt with its request
// returns; a break leads to the stall at the end, which tells the host that the request is not
// supported.
void UsbDevice::handleSetup(const usb_ctrlrequest& setup)
{
    const uint16_t value = le16toh(setup.wValue);
    const uint16_t index = le16toh(setup.wIndex);
    const uint16_t length = le16toh(setup.wLength);
    char none = 0;
    switch (setup.bRequest) {
    case USB_REQ_GET_DESCRIPTOR: {
        // The high byte of value is the descriptor type and the low byte its id: 0x0302 asks for
        // string 2.
        if (setup.bRequestType != USB_DIR_IN || (value >> 8) != USB_DT_STRING)
            break;
        const int id = value & 0xFF;
        // The host reads the language list before it knows a language, so id 0 passes with any
        // index.
        if (id != 0 && index != kLanguage)
            break;
        const std::vector<uint8_t> d = stringDescriptor(id);
        if (d.empty())
            break;
        // The host may ask for less than the whole: a length of 2 gets just the size and type
        // bytes.
        const size_t size = std::min<size_t>(d.size(), length);
        const ssize_t r = GadgetIo::write(m_ep0Fd, d.data(), size);
        if (r < 0) {
            if (errno == EIDRM)
                std::fprintf(stderr, "string timeout\n");
            else
                std::perror("write string data");
        } else if (static_cast<size_t>(r) != size) {
            std::fprintf(stderr, "short string write, %d\n", static_cast<int>(r));
        }
        return;
    }
    case USB_REQ_SET_CONFIGURATION:
        if (setup.bRequestType != USB_DIR_OUT)
            break;
        if (value == 1) {
            // A host that configures again gets fresh endpoints.
            stopEndpointThreads();
            startEndpointThreads();
        } else if (value == 0) {
            stopEndpointThreads();
        } else {
            break;
        }
        // A zero-length read acknowledges a request that has no data stage; a write here would
        // stall it instead.
        GadgetIo::read(m_ep0Fd, &none, 0);
        return;
    case USB_REQ_GET_INTERFACE: {
        if (setup.bRequestType != (USB_DIR_IN | USB_RECIP_INTERFACE) || index != 0 || length > 1)
            break;
        // The interface has a single setting, so its number is 0.
        uint8_t zero[1] = {0};
        const ssize_t r = GadgetIo::write(m_ep0Fd, zero, length);
        if (r < 0) {
            if (errno == EIDRM)
                std::fprintf(stderr, "timeout\n");
            else
                std::perror("write data");
        } else if (r != length) {
            std::fprintf(stderr, "short write, %d\n", static_cast<int>(r));
        }
        return;
    }
    case USB_REQ_SET_INTERFACE:
        if (setup.bRequestType != USB_RECIP_INTERFACE || value != 0 || index != 0)
            break;
        // Selecting the only setting clears the halt on both ep1 endpoints before the
        // acknowledgement. If either is not open or a call fails, the request is stalled.
        if (m_ep1inFd >= 0 && m_ep1outFd >= 0 && GadgetIo::ioctl(m_ep1inFd, GADGETFS_CLEAR_HALT) >= 0
            && GadgetIo::ioctl(m_ep1outFd, GADGETFS_CLEAR_HALT) >= 0) {
            GadgetIo::read(m_ep0Fd, &none, 0);
            return;
        }
        break;
    default:
        break;
    }
    stall(setup);
}

// ---------------------------------------------------------------- endpoints

bool UsbDevice::startThread(EndpointThread& thread, void* (*entry)(void*))
{
    // Both flags are reset before the thread exists. Resetting done later could erase the mark of
    // a thread that ended quickly, and stopThread() would loop forever.
    thread.stopping.store(false);
    thread.done.store(false);
    // Every signal blocked while it is made: the thread inherits the mask
    // and then takes the wake signal alone.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    if (pthread_sigmask(SIG_SETMASK, &all, &old) != 0) {
        std::perror("set thread signal mask");
        return false;
    }
    // Filled in before create(), since the new thread may run before that call returns.
    thread.entry = entry;
    thread.device = this;
    const int r = thread.create(false, kEndpointStack);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (r != 0)
        return false;
    // Means "has to be joined", not "still looping": a pump that left its loop after an error
    // keeps it until stopThread().
    thread.running = true;
    return true;
}

void UsbDevice::stopThread(EndpointThread& thread)
{
    if (!thread.running)
        return;
    // Raised before the first signal, so the woken thread finds it set. The handle stays valid for
    // the signals below because join() comes last.
    thread.stopping.store(true);
    // The first signal may come just before the thread enters its call, so
    // it is sent again until the thread is out of its loop.
    while (!thread.done.load()) {
        pthread_kill(thread.handle(), wakeSignal());
        struct timespec pause = {0, 2 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    thread.join();
    thread.running = false;
}

void UsbDevice::startEndpointThreads()
{
    // A failure of the first thread leaves nothing to undo; a later one stops those already
    // started, as stopThread() skips a thread that is not running.
    if (!startThread(m_source, &UsbDevice::sourceEntry)) {
        std::fprintf(stderr, "can't create source thread\n");
    } else if (!startThread(m_sink, &UsbDevice::sinkEntry)) {
        std::fprintf(stderr, "can't create sink thread\n");
        stopEndpointThreads();
    } else if (!startThread(m_data, &UsbDevice::dataEntry)) {
        std::fprintf(stderr, "can't create data thread\n");
        stopEndpointThreads();
    }
    m_endpointThreads.store(m_source.running && m_sink.running && m_data.running);
    sched_yield();
}

// Can be called in any state, since threads that are not running are skipped. It runs on the
// endpoint 0 thread, or in stop() once that thread is joined, which keeps the running flags to one
// thread at a time. A pump must not call it: it would join itself.
void UsbDevice::stopEndpointThreads()
{
    stopThread(m_data);
    stopThread(m_source);
    stopThread(m_sink);
    m_endpointThreads.store(false);
}

// Opens one endpoint file and writes its descriptors, which configures the endpoint for transfers.
// Returns the descriptor, or -1 with the file closed again.
int UsbDevice::configEndpoint(int index, const char* who)
{
    const std::string path = m_directory + "/" + m_endpointNames[index];
    int fd = GadgetIo::open(path);
    if (fd < 0) {
        std::fprintf(stderr, "s open %s error %d (%s)\n", path.c_str(), errno, std::strerror(errno));
        return -1;
    }
    const std::vector<uint8_t> block = endpointBlock(index);
    if (GadgetIo::write(fd, block.data(), block.size()) < 0) {
        std::fprintf(stderr, "config %s error %d (%s)\n", path.c_str(), errno, std::strerror(errno));
        GadgetIo::close(fd);
        return -1;
    }
    std::printf("%s: %i\n", who, fd);
    std::fflush(stdout);
    return fd;
}

// Closes an endpoint file and marks it closed. A data endpoint is first asked for bytes left in
// its FIFO, which are flushed; endpoint 0 skips that step.
void UsbDevice::closeEndpoint(std::atomic<int>* fd, bool ep0)
{
    const int f = fd->load();
    if (!ep0) {
        const int unclaimed = GadgetIo::ioctl(f, GADGETFS_FIFO_STATUS);
        if (unclaimed < 0) {
            if (errno != ENODEV)
                std::perror("get fifo status");
        } else {
            std::fprintf(stderr, "fd %d, unclaimed = %d\n", f, unclaimed);
            if (unclaimed && GadgetIo::ioctl(f, GADGETFS_FIFO_FLUSH) < 0)
                std::perror("fifo flush");
        }
    }
    // Cleared before the close, so that no other thread picks up a number the system may already
    // have given to another file.
    fd->store(-1);
    if (GadgetIo::close(f) < 0)
        std::perror("close");
    std::printf("close_fd(%i) success\n", f);
    std::fflush(stdout);
}

// Opens the file only when none is held. closeEndpoint() leaves -1, so each new pump configures
// its endpoint afresh.
bool UsbDevice::openPumpEndpoint(int index, std::atomic<int>* fd, const char* who)
{
    if (fd->load() < 0)
        fd->store(configEndpoint(index, who));
    return fd->load() >= 0;
}

// Moves blocks from a queue to the host until it is told to stop or a write fails. done is set
// even when the endpoint could not be opened, because stopThread() waits for it.
void UsbDevice::pumpToHost(EndpointThread& self, int index, std::atomic<int>* fd, Queue queue, const char* who)
{
    if (openPumpEndpoint(index, fd, who)) {
        static thread_local uint8_t buffer[kBlockSize];
        while (!self.stopping.load()) {
            // A timeout of 0 waits without limit. On a stop the wake signal ends the wait,
            // popData() returns 0 and the loop condition ends the pump.
            const int n = popData(buffer, kBlockSize, 0, queue, &self.stopping);
            if (n <= 0)
                continue;
            if (GadgetIo::write(fd->load(), buffer, static_cast<size_t>(n)) <= 0) {
                // ESHUTDOWN means the endpoint was disabled, as on a disconnect, so it ends the
                // pump without a message.
                if (errno != ESHUTDOWN && !self.stopping.load())
                    std::perror("write");
                break;
            }
        }
        takeWakeSignal(false);
        std::fflush(stdout);
        std::fflush(stderr);
        closeEndpoint(fd, false);
    }
    self.done.store(true);
}

// The counterpart of pumpToHost(): blocks go into the queue as they were read. pushData() sets no
// limit on the queue, so a slow reader makes it grow and does not hold back the host.
void UsbDevice::pumpFromHost(EndpointThread& self, int index, std::atomic<int>* fd, Queue queue, const char* who)
{
    if (openPumpEndpoint(index, fd, who)) {
        static thread_local uint8_t buffer[kBlockSize];
        while (!self.stopping.load()) {
            const ssize_t r = GadgetIo::read(fd->load(), buffer, kBlockSize);
            if (r <= 0) {
                if (errno != ESHUTDOWN && !self.stopping.load())
                    std::perror("read");
                break;
            }
            pushData(buffer, static_cast<int>(r), queue);
        }
        takeWakeSignal(false);
        std::fflush(stdout);
        std::fflush(stderr);
        closeEndpoint(fd, false);
    }
    self.done.store(true);
}

// Sets done itself, after ep0Thread() has closed the file; the pumps do this inside their own
// functions.
void* UsbDevice::ep0Entry(void* self)
{
    auto* d = static_cast<UsbDevice*>(self);
    takeWakeSignal(true);
    d->ep0Thread();
    d->m_ep0.done.store(true);
    return nullptr;
}

// Index, descriptor and queue belong together: 0 is ep1in with the replies. sinkEntry() pairs 1
// with the commands, dataEntry() 2 with the data.
void* UsbDevice::sourceEntry(void* self)
{
    auto* d = static_cast<UsbDevice*>(self);
    takeWakeSignal(true);
    d->pumpToHost(d->m_source, 0, &d->m_ep1inFd, ReplyQueue, "source_thread");
    return nullptr;
}

void* UsbDevice::sinkEntry(void* self)
{
    auto* d = static_cast<UsbDevice*>(self);
    takeWakeSignal(true);
    d->pumpFromHost(d->m_sink, 1, &d->m_ep1outFd, CommandQueue, "sink_thread");
    return nullptr;
}

void* UsbDevice::dataEntry(void* self)
{
    auto* d = static_cast<UsbDevice*>(self);
    takeWakeSignal(true);
    d->pumpFromHost(d->m_data, 2, &d->m_ep3outFd, DataQueue, "data_thread");
    return nullptr;
}

// ---------------------------------------------------------------- queues

UsbQueue& UsbDevice::queueOf(Queue queue)
{
    switch (queue) {
    case CommandQueue:
        return m_commands;
    case ReplyQueue:
        return m_replies;
    default:
        return m_dataQueue;
    }
}

// Called by pushData() with a queue's lock held. The order is queue lock, then pool lock, in
// popData() as well; taking them the other way round could deadlock.
UsbBuffer* UsbDevice::takeBuffer()
{
    pthread_mutex_lock(&m_pool.lock);
    UsbBuffer* b = nullptr;
    if (!m_pool.buffers.empty()) {
        b = m_pool.buffers.front();
        m_pool.buffers.pop_front();
    }
    pthread_mutex_unlock(&m_pool.lock);
    return b ? b : new UsbBuffer;
}

// Resets the buffer before it enters the pool, so the next taker finds it empty with its full
// capacity. Pooled buffers are freed only by the destructor.
void UsbDevice::returnBuffer(UsbBuffer* b)
{
    b->readOffset = 0;
    b->writeOffset = 0;
    b->count = 0;
    b->capacity = kBlockSize;
    pthread_mutex_lock(&m_pool.lock);
    m_pool.buffers.push_back(b);
    pthread_mutex_unlock(&m_pool.lock);
}

// Deletes the buffers and does not return them to the pool, so it can also empty the pool itself.
void UsbDevice::clearQueue(UsbQueue& q)
{
    pthread_mutex_lock(&q.lock);
    for (UsbBuffer* b : q.buffers)
        delete b;
    q.buffers.clear();
    pthread_mutex_unlock(&q.lock);
}

// Copies the bytes in, first into the room left in the last buffer, then into new ones. With a
// capacity of 1000 and 900 written, a push of 250 puts 100 into the last buffer and 150 into a new
// one. Returns length, or 0 for null or empty input.
int UsbDevice::pushData(const void* data, int length, Queue queue)
{
    if (!data || length <= 0)
        return 0;
    UsbQueue& q = queueOf(queue);
    const auto* p = static_cast<const uint8_t*>(data);
    int left = length;
    pthread_mutex_lock(&q.lock);
    if (!q.buffers.empty()) {
        UsbBuffer* last = q.buffers.back();
        const int room = last->capacity - last->writeOffset;
        const int n = std::min(room, left);
        if (n > 0) {
            std::memcpy(last->data + last->writeOffset, p, static_cast<size_t>(n));
            last->writeOffset += n;
            last->count += n;
            p += n;
            left -= n;
        }
    }
    while (left > 0) {
        UsbBuffer* b = takeBuffer();
        const int n = std::min(b->capacity, left);
        std::memcpy(b->data, p, static_cast<size_t>(n));
        b->writeOffset = n;
        b->count = n;
        q.buffers.push_back(b);
        p += n;
        left -= n;
    }
    // One posting per push, however many buffers it filled; popData() posts again when it leaves
    // bytes behind.
    sem_post(&q.ready);
    pthread_mutex_unlock(&q.lock);
    return length;
}

int UsbDevice::popData(void* buffer, int size, int timeoutMs, Queue queue)
{
    // Without a stopping flag, a signal only restarts the wait, which ends with data, an error or
    // the deadline.
    return popData(buffer, size, timeoutMs, queue, nullptr);
}

// Returns as soon as it has some bytes, up to size, without waiting to fill the buffer. Gives 0
// when stopping with no bytes copied or when size is not positive, and a negated errno on failure,
// -ETIMEDOUT at the deadline. A timeoutMs of 0 or less waits without limit.
int UsbDevice::popData(void* buffer, int size, int timeoutMs, Queue queue, const std::atomic<bool>* stopping)
{
    UsbQueue& q = queueOf(queue);
    const struct timespec until = deadline(timeoutMs > 0 ? timeoutMs : 0);
    auto* out = static_cast<uint8_t*>(buffer);
    for (;;) {
        int r;
        do {
            // The deadline is absolute, so neither interruptions nor empty postings lengthen the
            // total wait.
            r = timeoutMs <= 0 ? sem_wait(&q.ready) : sem_clockwait(&q.ready, CLOCK_MONOTONIC, &until);
        } while (r != 0 && errno == EINTR && !(stopping && stopping->load()));
        if (r != 0)
            return stopping && stopping->load() ? 0 : -errno;
        int copied = 0;
        pthread_mutex_lock(&q.lock);
        // A read may span buffers: with 100 and 50 bytes queued and a size of 120, it empties the
        // first, takes 20 from the second and leaves 30 there behind a readOffset moved by 20.
        while (copied < size && !q.buffers.empty()) {
            UsbBuffer* b = q.buffers.front();
            const int n = std::min(size - copied, b->count);
            std::memcpy(out + copied, b->data + b->readOffset, static_cast<size_t>(n));
            b->readOffset += n;
            b->count -= n;
            copied += n;
            if (b->count == 0) {
                q.buffers.pop_front();
                returnBuffer(b);
            }
        }
        // The rest is for the next reader, which must not wait for it.
        if (!q.buffers.empty())
            sem_post(&q.ready);
        pthread_mutex_unlock(&q.lock);
        // The semaphore counts postings, not bytes: a posting whose bytes an
        // earlier pop already took is no data; wait on until the deadline.
        if (copied > 0 || size <= 0 || (stopping && stopping->load()))
            return copied;
    }
}

// Unread bytes of each buffer, oldest first. The counts are a snapshot and may be out of date once
// the lock is released.
std::vector<int> UsbDevice::bufferCounts(Queue queue)
{
    UsbQueue& q = queueOf(queue);
    std::vector<int> counts;
    pthread_mutex_lock(&q.lock);
    for (UsbBuffer* b : q.buffers)
        counts.push_back(b->count);
    pthread_mutex_unlock(&q.lock);
    return counts;
}
