// The stick's mount path (UsbStickPath): one signal per change, a path
// read whole from another thread while the owner's thread changes it, and
// what the stick holds.
#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

#include "system/UsbStickPath.h"

TEST(UsbStickPath, SignalledOnceReadFromAnyThreadAndHoldsWhatIsBelowIt)
{
    UsbStickPath stick;
    std::vector<QString> seen;
    QObject::connect(&stick, &UsbStickPath::sig_usbPathChanged, [&](QString p) { seen.push_back(p); });
    EXPECT_EQ(QString(), stick.factoryFlagFile());
    EXPECT_FALSE(stick.holds("/media/sda1/model.svgx"));

    stick.setUsbPath("/media/sda1");
    stick.setUsbPath("/media/sda1");
    EXPECT_EQ(std::vector<QString>{"/media/sda1"}, seen);
    EXPECT_TRUE(stick.holds("/media/sda1/model.svgx"));
    EXPECT_FALSE(stick.holds("/data/model/model.svgx"));
    EXPECT_EQ("/media/sda1/factory_flag", stick.factoryFlagFile());

    // Read from another thread while the GUI thread changes it.
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done) {
            const QString p = stick.usbPath();
            if (!p.isEmpty() && p != "/media/sda1" && p != "/media/sdb1")
                ++bad;
        }
    });
    for (int i = 0; i < 2000; ++i)
        stick.setUsbPath(i % 2 ? "/media/sda1" : "/media/sdb1");
    done = true;
    reader.join();
    EXPECT_EQ(0, bad.load());

    seen.clear();
    stick.setUsbPath("");
    EXPECT_EQ(std::vector<QString>{""}, seen);
    EXPECT_FALSE(stick.holds("/media/sda1/model.svgx"));
}
