#pragma once

#include <atomic>
#include <string>

#include <pthread.h>

#include <QObject>

#include "remote/CommServer.h"
#include "core/PthreadUtil.h"

class UsbDevice;

// Between the USB link's protocol endpoint and the gadget device: command
// bytes become lines, replies go to the reply queue, file data is read
// from the data queue, attach and detach notices are passed on.
class Usb : public QObject {
    Q_OBJECT

public:
    static constexpr int kLineBuffer = 4096;
    // The board's USB device controller (a build setting).
    static const char* const kController;

    // Throws std::runtime_error("No memory") when the line buffer cannot be
    // had.
    explicit Usb(QObject* parent = nullptr, const std::string& directory = "/dev/gadget",
                 const std::string& controller = kController);
    ~Usb() override;

    int start();
    int stop();
    // Queues bytes for the host: the count queued.
    int write(const char* data, int length);
    // File data from the host: the count taken, or a negative error number
    // when nothing came within timeoutMs.
    int read(char* buffer, int size, int timeoutMs);
    // One command line without its CR LF, NUL-terminated: its length; 0 when
    // no whole line is there yet (the bytes so far wait for the rest of it);
    // -75 (EOVERFLOW) for a line that does not fit in size, which is dropped;
    // or the negative error number of a failed wait.
    int readLine(char* buffer, int size, int timeoutMs);

    UsbDevice* device() const { return m_device; }

signals:
    void sig_usbDeviceAdded();
    void sig_usbDeviceRemoved();

public slots:
    void slot_usbDeviceAdded();
    void slot_usbDeviceRemoved();

private:
    // The first complete line in the buffer: its length, or -1 for none.
    int takeLine(char* buffer, int size);

    UsbDevice* m_device;
    char* m_line;
    int m_capacity = kLineBuffer;
    int m_position = 0;
    int m_filled = 0;
    pthread_mutex_t m_lock;
};

// The command protocol over the USB device link: command lines from the
// host on OUT 1, handed to the link's codec, replies on IN 1, upload data
// raw on OUT 3. Every command runs on this server's reading thread. Built
// by the window and left dormant there; startComm() runs the gadget,
// startReading() the reading thread.
class DeviceServer : public QObject, public PThread {
    Q_OBJECT

public:
    // An upload that gets no data for this long is closed and removed.
    static constexpr int kUploadIdleMs = 10000;

    explicit DeviceServer(QObject* parent = nullptr, const std::string& directory = "/dev/gadget",
                          const std::string& controller = Usb::kController);
    ~DeviceServer() override;

    int startComm();
    int stopComm();
    // Queues the text for IN 1: the number of bytes queued.
    int replyInfo(const char* text);

    // The link's codec (one session of one); its ports are set before the
    // reading starts.
    CommServer& codec() { return m_codec; }
    void setPorts(const CommPorts& ports) { m_codec.setPorts(ports); }

    // The reading thread: started once, stopped (and joined) on request or
    // when the server goes away.
    int startReading();
    void stopReading();

    Usb* usb() const { return m_usb; }
    void setUploadIdleMs(int ms) { m_uploadIdleMs = ms; }

public slots:
    void readCmd();
    void slot_usbAdded();
    void slot_usbRemoved();

protected:
    void* threadMain() override;

private:
    Usb* m_usb;
    CommServer m_codec;
    std::atomic<bool> m_stop{false};
    bool m_reading = false;
    int m_uploadIdleMs = kUploadIdleMs;
};
