#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <pthread.h>
#include <semaphore.h>

#include <QObject>

#include "core/PthreadUtil.h"

struct usb_ctrlrequest;

// One block of queued bytes.
struct UsbBuffer {
    int readOffset = 0;
    int writeOffset = 0;
    int count = 0;
    int capacity = 4096;
    uint8_t data[4096];
};

// Buffers in order, a lock, and a semaphore posted when data was added
// (the free pool has none).
struct UsbQueue {
    std::deque<UsbBuffer*> buffers;
    pthread_mutex_t lock;
    sem_t ready;
    bool hasSemaphore = true;
};

// The printer as a vendor-specific USB device, in user space through the
// gadget file system: it writes the descriptors to the controller file,
// answers control requests on endpoint 0 and moves bytes between three bulk
// endpoints and three queues (commands and file data from the host, replies
// to it). Every file and ioctl call goes through GadgetIo, so on the
// simulated board the board's USB host stand-in plays the host.
//
// Threads: endpoint 0 (started by start()), and the source, sink and data
// threads of configuration 1 (started and stopped by the host's
// SET_CONFIGURATION). Each is stopped by its flag and a join: the stopper
// sets the flag and sends the thread the gadget's wake signal until it has
// left its loop, so that a read or write it waits in on a gadget file ends
// (EINTR); the thread closes its endpoint itself on the way out. The wake
// signal is the only one these threads take, and its handler does nothing:
// every other signal stays with the application and its orderly shutdown.
// Diagnostics go to standard output and standard error.
class UsbDevice : public QObject {
    Q_OBJECT

public:
    static constexpr uint16_t kProductId = 0x0102;
    static constexpr int kBlockSize = 4096;
    enum Queue { CommandQueue, ReplyQueue, DataQueue };

    UsbDevice(const std::string& directory, const std::string& controller, QObject* parent = nullptr);
    ~UsbDevice() override;

    // 0, or the negative error number when the controller file cannot be
    // opened or written or endpoint 0's thread cannot start.
    int start();
    int stop();

    int pushData(const void* data, int length, Queue queue);
    // Up to size bytes, waiting at most timeoutMs (<= 0: no limit): the
    // count, or the negative error number of a failed wait (-ETIMEDOUT).
    int popData(void* buffer, int size, int timeoutMs, Queue queue);

    // For the link (Usb).
    int writeReply(const void* data, int length) { return pushData(data, length, ReplyQueue); }
    int readCommand(void* buffer, int size, int timeoutMs) { return popData(buffer, size, timeoutMs, CommandQueue); }
    int readData(void* buffer, int size, int timeoutMs) { return popData(buffer, size, timeoutMs, DataQueue); }

    bool isStarted() const { return m_started; }
    bool isConnected() const { return m_connected.load(); }
    // The endpoint threads of configuration 1 run.
    bool endpointThreadsRunning() const { return m_endpointThreads.load(); }
    // The three bulk endpoints are open and configured.
    bool endpointsOpen() const { return m_ep1inFd.load() >= 0 && m_ep1outFd.load() >= 0 && m_ep3outFd.load() >= 0; }
    // Buffers of a queue (tests: how a push was laid out).
    std::vector<int> bufferCounts(Queue queue);

    // The 114-byte block for the controller file and the 18-byte blocks for
    // the endpoint files (index 0..3: ep1in, ep1out, ep3out, ep3).
    const std::vector<uint8_t>& deviceBlock() const { return m_deviceBlock; }
    std::vector<uint8_t> endpointBlock(int index) const;
    // String descriptor id (0: the language list) as sent, or empty when
    // there is no such string.
    static std::vector<uint8_t> stringDescriptor(int id);
    // UTF-8 to UTF-16LE (1- to 3-byte sequences): code units, or -1 when the
    // text does not convert or has more than max characters.
    static int utf8ToUtf16le(const std::string& text, uint8_t* out, int max);

signals:
    void sig_deviceAdded();
    void sig_deviceRemoved();

private:
    // One thread of the gadget: runs entry(device) on a stack of its own.
    struct EndpointThread : public PThread {
        void* (*entry)(void*) = nullptr;
        UsbDevice* device = nullptr;
        bool running = false;              // created and not yet joined
        std::atomic<bool> stopping{false};  // set by the stopper
        std::atomic<bool> done{false};      // set by the thread as it ends

    protected:
        void* threadMain() override { return entry(device); }
    };

    void initDescriptors();
    static void* ep0Entry(void* self);
    static void* sourceEntry(void* self);
    static void* sinkEntry(void* self);
    static void* dataEntry(void* self);
    void ep0Thread();
    void handleSetup(const usb_ctrlrequest& setup);
    void stall(const usb_ctrlrequest& setup);
    void startEndpointThreads();
    void stopEndpointThreads();
    // Starts entry on a fresh thread with every signal but the wake signal
    // blocked: false when it cannot.
    bool startThread(EndpointThread& thread, void* (*entry)(void*));
    // Sets the thread's flag, wakes it until it is out of its loop, joins.
    void stopThread(EndpointThread& thread);
    // Opens and configures one endpoint: its descriptor, or -1.
    int configEndpoint(int index, const char* who);
    void closeEndpoint(std::atomic<int>* fd, bool ep0);
    // The endpoint of a pump, opened once: false when it cannot be.
    bool openPumpEndpoint(int index, std::atomic<int>* fd, const char* who);
    void pumpToHost(EndpointThread& self, int index, std::atomic<int>* fd, Queue queue, const char* who);
    void pumpFromHost(EndpointThread& self, int index, std::atomic<int>* fd, Queue queue, const char* who);
    // popData for the source thread: also ends (0) once stopping is set.
    int popData(void* buffer, int size, int timeoutMs, Queue queue, const std::atomic<bool>* stopping);
    UsbBuffer* takeBuffer();
    void returnBuffer(UsbBuffer* buffer);
    UsbQueue& queueOf(Queue queue);
    void clearQueue(UsbQueue& queue);

    std::string m_directory;
    std::string m_controller;
    std::string m_endpointNames[4];
    bool m_started = false;
    EndpointThread m_ep0;
    std::atomic<bool> m_connected{false};
    int m_speed = 0;
    EndpointThread m_source;
    EndpointThread m_sink;
    EndpointThread m_data;
    std::atomic<bool> m_endpointThreads{false};
    // Written by the thread that opens or closes the endpoint, read by
    // endpoint 0's thread (SET_INTERFACE).
    std::atomic<int> m_ep0Fd{-1};
    std::atomic<int> m_ep1inFd{-1};
    std::atomic<int> m_ep1outFd{-1};
    std::atomic<int> m_ep3outFd{-1};
    UsbQueue m_commands;
    UsbQueue m_replies;
    UsbQueue m_dataQueue;
    UsbQueue m_pool;
    std::vector<uint8_t> m_deviceBlock;
    std::vector<uint8_t> m_endpointFull[4];
    std::vector<uint8_t> m_endpointHigh[4];
};
