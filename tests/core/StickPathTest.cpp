/*
 * Checks which paths count as lying on a stick, first with a table of mount paths and then with
 * one stick whose mount path changes. TestStick supplies the object, and holds() is asked afresh
 * after every change.
 */
#include <gtest/gtest.h>

#include "support/TestStick.h"

// A stick holds its mount path and what lies below it, nothing else; no
// stick holds nothing.
TEST(StickPath, HoldsWhatIsBelowTheMountPath)
{
    struct Case {
        const char* mount;
        const char* path;
        bool held;
    };
    // Sharing the leading characters is not enough: "/media/sda10" begins with "/media/sda1" but
    // goes on with "0" and not a separator. Case counts, and a mount path ending in a slash no
    // longer holds the bare directory name.
    const Case cases[] = {
        {"", "/media/sda1/a.svgx", false},
        {"", "", false},
        {"/media/sda1", "/media/sda1/a.svgx", true},
        {"/media/sda1", "/media/sda1/sub/a.svgx", true},
        {"/media/sda1", "/media/sda1", true},
        {"/media/sda1", "/media/SDA1/a.svgx", false},
        {"/media/sda1", "/data/model/a.svgx", false},
        {"/media/sda1", "/media/sda10/a.svgx", false},  // another stick
        {"/media/sda1", "/media", false},
        {"/media/sda1/", "/media/sda1/a.svgx", true},
        {"/media/sda1/", "/media/sda1", false},
    };
    for (const Case& c : cases) {
        const TestStick stick{QString(c.mount)};
        EXPECT_EQ(c.held, stick.holds(c.path)) << c.mount << " " << c.path;
    }
}

// The answer follows the stick: mounted, pulled, mounted elsewhere.
TEST(StickPath, FollowsTheMountPath)
{
    TestStick stick;
    EXPECT_FALSE(stick.holds("/media/sda1/a.svgx"));
    stick.setUsbPath("/media/sda1");
    EXPECT_TRUE(stick.holds("/media/sda1/a.svgx"));
    EXPECT_EQ(QString("/media/sda1"), stick.usbPath());
    // A null QString stands for a pulled stick and must not match every path as an empty prefix
    // would.
    stick.setUsbPath(QString());
    EXPECT_FALSE(stick.holds("/media/sda1/a.svgx"));
    stick.setUsbPath("/media/sdb1");
    EXPECT_FALSE(stick.holds("/media/sda1/a.svgx"));
    EXPECT_TRUE(stick.holds("/media/sdb1/a.svgx"));
}
