/*
 * Reads a host's commands and upload data over the USB gadget link and feeds them to the protocol
 * codec on one reading thread. Usb sits on the device: it joins command bytes into CR LF lines in
 * its own buffer and passes replies and file data straight through. DeviceServer's loop picks its
 * source by the codec's state, lines while no upload is open and raw data while one is, and the
 * codec's replies go back through replyInfo(). startComm() runs the device and startReading() the
 * thread, which must be joined before Usb is deleted.
 */
#include "remote/DeviceServer.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/LogWrite.h"
#include "remote/UsbDevice.h"

#ifndef PRINTER_USB_CONTROLLER
#define PRINTER_USB_CONTROLLER "2184000.usb"
#endif

const char* const Usb::kController = PRINTER_USB_CONTROLLER;

namespace {
constexpr size_t READER_STACK = 1024 * 1024;
}

// ---------------------------------------------------------------- Usb

Usb::Usb(QObject* parent, const std::string& directory, const std::string& controller) : QObject(parent)
{
    // Allocated before the device, so a failed allocation throws with nothing else to release.
    m_line = static_cast<char*>(std::malloc(kLineBuffer));
    if (!m_line)
        throw std::runtime_error("No memory");
    m_device = new UsbDevice(directory, controller);
    connect(m_device, &UsbDevice::sig_deviceAdded, this, &Usb::slot_usbDeviceAdded);
    connect(m_device, &UsbDevice::sig_deviceRemoved, this, &Usb::slot_usbDeviceRemoved);
    pthread_mutex_init(&m_lock, nullptr);
}

Usb::~Usb()
{
    delete m_device;
    std::free(m_line);
    pthread_mutex_destroy(&m_lock);
}

int Usb::start()
{
    return m_device->start();
}

int Usb::stop()
{
    return m_device->stop();
}

int Usb::write(const char* data, int length)
{
    return m_device->writeReply(data, length);
}

int Usb::read(char* buffer, int size, int timeoutMs)
{
    return m_device->readData(buffer, size, timeoutMs);
}

// Looks for CR LF from m_position on and also skips one NUL right behind it. With
// "M27\r\n\0M105\r\n" buffered, the first call copies M27, returns 3 and moves m_position to 6;
// the second returns 4 and, with nothing left, sets both marks back to 0. The caller holds m_lock.
int Usb::takeLine(char* buffer, int size)
{
    for (int i = m_position; i + 1 < m_filled; ++i) {
        if (m_line[i] != '\r' || m_line[i + 1] != '\n')
            continue;
        const int length = i - m_position;
        int next = i + 2;
        if (next < m_filled && m_line[next] == '\0')
            ++next;
        int result = length;
        if (length >= size) {
            // Kept, it would come back on every call: the line goes.
            result = -EOVERFLOW;
        } else {
            std::memcpy(buffer, m_line + m_position, static_cast<size_t>(length));
            buffer[length] = '\0';
        }
        m_position = next;
        if (m_position >= m_filled)
            m_position = m_filled = 0;
        return result;
    }
    return -1;
}

// Takes a buffered line first and otherwise waits once for bytes from the device. An empty line is
// consumed but also returns 0, so a caller cannot tell it from a line still incomplete. m_lock
// stays held during the wait.
int Usb::readLine(char* buffer, int size, int timeoutMs)
{
    pthread_mutex_lock(&m_lock);
    int r = takeLine(buffer, size);
    if (r != -1) {
        pthread_mutex_unlock(&m_lock);
        return r;
    }
    // No whole line: the bytes so far move to the front and the next bytes
    // from the host are joined behind them.
    if (m_position > 0) {
        std::memmove(m_line, m_line + m_position, static_cast<size_t>(m_filled - m_position));
        m_filled -= m_position;
        m_position = 0;
    }
    // Still full after the move means the whole buffer holds no CR LF; without the drop there
    // would be no room to read into and no line could ever be completed.
    if (m_filled == m_capacity) {
        LOGW("Usb: %d bytes without a line end dropped", m_filled);
        m_filled = 0;
    }
    const int n = m_device->readCommand(m_line + m_filled, m_capacity - m_filled, timeoutMs);
    if (n <= 0) {
        pthread_mutex_unlock(&m_lock);
        return n;
    }
    m_filled += n;
    r = takeLine(buffer, size);
    pthread_mutex_unlock(&m_lock);
    return r == -1 ? 0 : r;
}

void Usb::slot_usbDeviceAdded()
{
    emit sig_usbDeviceAdded();
}

void Usb::slot_usbDeviceRemoved()
{
    emit sig_usbDeviceRemoved();
}

// ---------------------------------------------------------------- DeviceServer

DeviceServer::DeviceServer(QObject* parent, const std::string& directory, const std::string& controller)
    : QObject(parent),
      m_usb(new Usb(nullptr, directory, controller)),
      m_codec([this](const char* text) { return replyInfo(text); })
{
    connect(m_usb, &Usb::sig_usbDeviceAdded, this, &DeviceServer::slot_usbAdded);
    connect(m_usb, &Usb::sig_usbDeviceRemoved, this, &DeviceServer::slot_usbRemoved);
    LOGI("Enter DeviceServer");
}

DeviceServer::~DeviceServer()
{
    // The reading thread and the gadget's threads end before their objects
    // go (with no event loop left at exit, a later deletion would never
    // come).
    stopReading();
    delete m_usb;
    LOGI("Leave DeviceServer");
}

int DeviceServer::startComm()
{
    LOGI("DeviceServer::startComm");
    return m_usb->start();
}

int DeviceServer::stopComm()
{
    LOGI("DeviceServer::stopComm");
    return m_usb->stop();
}

int DeviceServer::replyInfo(const char* text)
{
    return m_usb->write(text, static_cast<int>(std::strlen(text)));
}

int DeviceServer::startReading()
{
    if (m_reading)
        return 0;
    // Cleared before the thread starts, or a restart would see the last stop request and end at
    // once.
    m_stop.store(false);
    const int r = create(false, READER_STACK);
    m_reading = r == 0;
    return r;
}

void DeviceServer::stopReading()
{
    if (!m_reading)
        return;
    // The loop tests the flag once per pass, so join() can last as long as the current wait or
    // command. Called from the reading thread itself, this would make the thread join itself.
    m_stop.store(true);
    join();
    m_reading = false;
}

void* DeviceServer::threadMain()
{
    readCmd();
    return nullptr;
}

void DeviceServer::readCmd()
{
    static thread_local char line[Usb::kLineBuffer];
    static thread_local char data[UsbDevice::kBlockSize];
    auto lastData = std::chrono::steady_clock::now();
    while (!m_stop.load()) {
        // An announced size of 0 (or one already reached) has no data to
        // wait for: the next command ends the upload.
        if (m_codec.isUploadOpen() && m_codec.upload().written() >= m_codec.upload().size())
            m_codec.closeUploadFile();
        if (m_codec.isUploadOpen()) {
            const int n = m_usb->read(data, sizeof data, 500);
            if (n > 0) {
                m_codec.writeUploadData(data, n);
                lastData = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - lastData > std::chrono::milliseconds(m_uploadIdleMs)) {
                // While the upload is open no command is read: a host that
                // stopped sending would hold the link for good.
                LOGW("USB upload closed: no data for %d ms", m_uploadIdleMs);
                m_codec.discardUpload();
            }
            continue;
        }
        // The idle time counts from here, so an upload announced by the next line does not inherit
        // the time spent waiting for earlier commands.
        lastData = std::chrono::steady_clock::now();
        const int n = m_usb->readLine(line, sizeof line, 1000);
        if (n <= 0) {
            if (n == -EOVERFLOW)
                LOGW("USB command line too long, dropped");
            continue;
        }
        const QString text = QString::fromUtf8(line, n);
        if (m_codec.runLine(text) != 0)
            LOGD("Invalid Command:%s", CommServer::loggable(text).c_str());
    }
}

void DeviceServer::slot_usbAdded()
{
    LOGI("Usb device added");
}

void DeviceServer::slot_usbRemoved()
{
    LOGI("Usb device removed");
}
