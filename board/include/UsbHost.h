#pragma once

// The simulated board's USB host: plays the host's side of the printer's
// USB gadget the way a desktop tool drives it through the kernel. It makes
// the gadget file system's files ("/dev/gadget/2184000.usb", "ep1in",
// "ep1out", "ep3out", "ep3") as sequenced-packet Unix sockets; the gadget's
// one seam (src/remote/GadgetIo) turns each file call into a request that
// this host answers (src/remote/GadgetWire.h):
//   controller file   the first write is the descriptor block; reads take
//                     the 12-byte events the host sends (connect, setup,
//                     disconnect, suspend); after a setup request the
//                     device's data write, status read (ack) or stall
//                     (a zero-length transfer in the wrong direction,
//                     answered with EL2HLT as the kernel does) is recorded
//   endpoint files    the first write is the 18-byte endpoint block; then
//                     IN 1 writes are the bytes the host receives, OUT 1 and
//                     OUT 3 reads take the transfers the host sends
//
//   UsbHost host;                                      // before the gadget starts
//   host.waitDescriptors(5000, &block);                // 114 bytes
//   host.connect(USB_SPEED_HIGH);
//   auto r = host.control(0x80, 6, 0x0302, 0x0409, 255);   // string 2
//   host.control(0x00, 9, 1, 0, 0);                        // configuration 1
//   host.bulkOut("ep1out", "~M115\r\n");
//   std::string reply = host.bulkIn("ok\r\n", 5000);
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UsbHost {
public:
    struct Control {
        enum Kind { None, Data, Ack, Stall } kind = None;
        std::vector<uint8_t> data;
    };

    explicit UsbHost(const std::string& directory = "/dev/gadget", const std::string& controller = "2184000.usb");
    ~UsbHost();
    UsbHost(const UsbHost&) = delete;
    UsbHost& operator=(const UsbHost&) = delete;

    // Waits until the device wrote its descriptor block to the controller
    // file; false on time-out.
    bool waitDescriptors(int ms, std::vector<uint8_t>* block);
    // Bus events.
    void connect(int speed);
    void disconnect();
    void suspend();
    // One control request: the device's answer (None when it gave none
    // within ms).
    Control control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint16_t length,
                    int ms = 5000);

    // How often the endpoint file was configured (its 18-byte block
    // written), the last block, and whether the device has it open now.
    int configurations(const std::string& endpoint);
    std::vector<uint8_t> endpointBlock(const std::string& endpoint);
    bool waitOpen(const std::string& endpoint, bool open, int ms);
    // The ioctl request numbers made on an endpoint file, in order.
    std::vector<unsigned> ioctls(const std::string& endpoint);

    // One bulk transfer from the host to OUT 1 ("ep1out") or OUT 3
    // ("ep3out").
    void bulkOut(const std::string& endpoint, const std::string& bytes);
    // The bytes received on IN 1 up to and including the first `until`
    // ("" : whatever is there after ms); what came so far when it does not
    // come within ms.
    std::string bulkIn(const std::string& until, int ms);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
