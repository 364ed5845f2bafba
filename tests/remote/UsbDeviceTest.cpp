// The USB gadget's parts that need no host: the descriptors, the queues
// and the link's line reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "remote/DeviceServer.h"
#include "remote/UsbDevice.h"

namespace {

// Reads two hex digits at a time and skips blanks between pairs, so "09 02" and "0902" both give
// {9, 2}. A lone last digit is dropped by the loop's bound, and a pair that is no number makes
// std::stoi throw, which fails the test.
std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

}  // namespace

// What a host reads: the block for the controller file, byte for byte.
TEST(UsbDescriptors, ControllerAndEndpointBlocks)
{
    UsbDevice device("/nonexistent", "2184000.usb");
    // The total length 2E 00 is little-endian 46: these 18 bytes plus the four 7-byte endpoint
    // descriptors that follow. Adding an endpoint changes this field and the endpoint count 04.
    const std::string config = "09 02 2E 00 01 01 04 C0 01 09 04 00 00 04 FF 00 00 05";
    const std::string full = "07 05 81 02 40 00 00 07 05 01 02 40 00 00 07 05 03 02 40 00 00 07 05 83 03 08 00 08";
    // Same endpoints as at full speed, but bulk packets grow from 64 bytes (40 00) to 512 (00 02).
    const std::string high = "07 05 81 02 00 02 00 07 05 01 02 00 02 01 07 05 03 02 00 02 01 07 05 83 03 08 00 06";
    const std::string dev = "12 01 00 02 FF 00 00 00 00 00 02 01 02 00 01 02 03 01";
    // Four zero bytes lead, then 18 + 28 for full speed, 18 + 28 for high speed and 18 for the
    // device: 114 in all. The missing blank between config and full does no harm, as hex() needs
    // none.
    const std::vector<uint8_t> expected = hex("00 00 00 00 " + config + full + " " + config + high + " " + dev);
    ASSERT_EQ(114u, expected.size());
    EXPECT_EQ(expected, device.deviceBlock());
    // An endpoint block is a 4-byte 1, then the full-speed and the high-speed descriptor of that
    // one endpoint. Indexes 0 to 2 stand for addresses 81, 01 and 03.
    EXPECT_EQ(hex("01 00 00 00 07 05 81 02 40 00 00 07 05 81 02 00 02 00"), device.endpointBlock(0));
    EXPECT_EQ(hex("01 00 00 00 07 05 01 02 40 00 00 07 05 01 02 00 02 01"), device.endpointBlock(1));
    EXPECT_EQ(hex("01 00 00 00 07 05 03 02 40 00 00 07 05 03 02 00 02 01"), device.endpointBlock(2));
}

TEST(UsbDescriptors, Strings)
{
    EXPECT_EQ(hex("04 03 09 04"), UsbDevice::stringDescriptor(0));
    std::vector<uint8_t> product = {0x36, 0x03};
    for (char c : std::string("Korvane Halvard 3D Printer")) {
        product.push_back(static_cast<uint8_t>(c));
        product.push_back(0);
    }
    // The first byte counts the whole descriptor: 2 + 2 * 26 characters = 54 = 0x36. The
    // 12-character string below gives 26 the same way.
    EXPECT_EQ(product, UsbDevice::stringDescriptor(2));
    EXPECT_EQ(26u, UsbDevice::stringDescriptor(3).size());  // "00000000050C"
    EXPECT_TRUE(UsbDevice::stringDescriptor(6).empty());
    EXPECT_TRUE(UsbDevice::stringDescriptor(-1).empty());

    struct Row {
        std::string text;
        int max;
        int units;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {
        {"A", 126, 1, {0x41, 0}},
        {"\xC3\xA9", 126, 1, {0xE9, 0}},             // two bytes
        {"\xE2\x82\xAC", 126, 1, {0xAC, 0x20}},       // three bytes
        {"\xF0\x9F\x98\x80", 126, -1, {}},            // four bytes: not taken
        {"\xC3", 126, -1, {}},                        // cut short
        {"\xC0\x80", 126, -1, {}},                    // overlong
        {"\xED\xA0\x80", 126, -1, {}},                // a surrogate
        {"abc", 2, -1, {}},                           // too long
    };
    for (const Row& r : rows) {
        // Holds 8 units, fewer than the 126 most rows allow, so a row's text must stay short
        // enough to fit.
        uint8_t out[16] = {};
        EXPECT_EQ(r.units, UsbDevice::utf8ToUtf16le(r.text, out, r.max)) << r.text;
        // A refused text returns -1, which would put the end of the range before its start.
        if (r.units > 0) {
            EXPECT_EQ(r.bytes, std::vector<uint8_t>(out, out + 2 * r.units)) << r.text;
        }
    }
}

TEST(UsbQueues, BuffersPopsAndTimeOut)
{
    UsbDevice device("/nonexistent", "2184000.usb");
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    EXPECT_EQ(10000, device.pushData(data.data(), 10000, UsbDevice::CommandQueue));
    EXPECT_EQ((std::vector<int>{4096, 4096, 1808}), device.bufferCounts(UsbDevice::CommandQueue));
    // A second push fills the last buffer first.
    EXPECT_EQ(3000, device.pushData(data.data(), 3000, UsbDevice::CommandQueue));
    // 2288 of the 3000 bytes top up the 1808 to 4096, and the other 712 open a new buffer.
    EXPECT_EQ((std::vector<int>{4096, 4096, 4096, 712}), device.bufferCounts(UsbDevice::CommandQueue));

    std::string out(13000, '\0');
    // Ends inside the second buffer: 4096 + 904. The next pop must go on from there, with 3192 +
    // 4096 + 712 = 8000 bytes left.
    EXPECT_EQ(5000, device.popData(&out[0], 5000, 500, UsbDevice::CommandQueue));
    // The rest does not wait: the semaphore was posted again.
    EXPECT_EQ(8000, device.popData(&out[5000], 8000, 60000, UsbDevice::CommandQueue));
    EXPECT_EQ(data + data.substr(0, 3000), out);
    EXPECT_TRUE(device.bufferCounts(UsbDevice::CommandQueue).empty());

    // Empty: the time-out comes back as its error number.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-ETIMEDOUT, device.popData(&out[0], 10, 300, UsbDevice::CommandQueue));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    // Queues are apart.
    device.pushData("x", 1, UsbDevice::DataQueue);
    EXPECT_EQ(-ETIMEDOUT, device.popData(&out[0], 10, 50, UsbDevice::ReplyQueue));
    // A pop returns what is there, 1 byte of the 10 asked for, instead of waiting for the rest.
    EXPECT_EQ(1, device.popData(&out[0], 10, 50, UsbDevice::DataQueue));
}

// Command lines from the host's transfers, however they were cut. Each
// step either queues a transfer (">text") or reads a line ("text", or
// "#N" for readLine's result N).
TEST(UsbLines, TransfersBecomeLines)
{
    struct Row {
        const char* name;
        int size;
        std::vector<std::string> steps;
    };
    const std::string long4096(4096, 'x');
    // Result 0 means bytes came but no full line yet; they are kept for the next read, except when
    // 4096 bytes hold no line end, which are dropped. On Linux -110 is -ETIMEDOUT and -75 is
    // -EOVERFLOW; the overlong line is discarded, so the one behind it still reads. The NUL row
    // gives its length because a plain literal would stop at the NUL.
    const Row rows[] = {
        {"two lines in one transfer", 4096, {">~M105\r\n~M119\r\n", "~M105", "~M119", "#-110"}},
        {"a line cut in two", 4096, {">~M1", "#0", ">05\r\n", "~M105"}},
        {"CR and LF apart", 4096, {">~M105\r", "#0", ">\n~M27\r\n", "~M105", "~M27"}},
        {"a NUL after the line end", 4096, {">" + std::string("~M105\r\n\0~M27\r\n", 15), "~M105", "~M27"}},
        {"too long for the caller", 8, {">~M115 abcdef\r\n~M27\r\n", "#-75", "~M27"}},
        {"a full buffer without line end", 4096, {">" + long4096, "#0", ">~M27\r\n", "~M27"}},
        {"nothing", 4096, {"#-110"}},
    };
    for (const Row& r : rows) {
        // A new link for each row, so no half line or queued bytes carry over.
        Usb usb(nullptr, "/nonexistent", "2184000.usb");
        char line[4096];
        for (const std::string& step : r.steps) {
            if (step[0] == '>') {
                usb.device()->pushData(step.data() + 1, static_cast<int>(step.size() - 1), UsbDevice::CommandQueue);
                continue;
            }
            const int n = usb.readLine(line, r.size, 50);
            // Folds length and error into one string, so a single comparison checks both kinds of
            // step.
            const std::string got = n > 0 ? std::string(line, static_cast<size_t>(n)) : "#" + std::to_string(n);
            EXPECT_EQ(step, got) << r.name;
        }
    }
}
