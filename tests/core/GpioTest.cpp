// GPIO and PWM on the simulated board's sysfs trees (runs inside board/run).

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <unistd.h>

#include "BoardClient.h"
#include "core/Gpio.h"
#include "TempDir.h"

namespace {

const std::string kGpio = "/sys/class/gpio";
const std::string kPwm = "/sys/class/pwm";

class Gpio : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run"; }
    // Returns the file's text as it is, including a newline if the writer put one there.
    static std::string value(unsigned n) { return readFile(kGpio + "/gpio" + std::to_string(n) + "/value"); }
};

TEST_F(Gpio, AttributesAreWrittenAndChecked)
{
    // The rows build on each other: a refused word (-22, EINVAL) must leave the file as the row
    // before it did. "edge high" therefore expects the "both" written just above.
    struct Case {
        const char* what;
        int result;
        const char* file;  // attribute file of gpio201, and what it holds afterwards
        const char* content;
    } cases[] = {
        {"value 1", 0, "value", "1"},
        {"value 0", 0, "value", "0"},
        {"value 2", -22, "value", "0"},
        {"direction in", 0, "direction", "in"},
        {"direction out", 0, "direction", "out"},
        {"direction output", -22, "direction", "out"},
        {"edge falling", 0, "edge", "falling"},
        {"edge both", 0, "edge", "both"},
        {"edge high", -22, "edge", "both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text after the first space is the argument and the text before it selects the
        // function: "direction output" calls gpioSetDirection(201, "output").
        std::string word = std::string(c.what).substr(std::string(c.what).find(' ') + 1);
        int r;
        if (std::string(c.what).rfind("value", 0) == 0)
            r = gpioSetValue(201, static_cast<unsigned>(std::stoi(word)));
        else if (std::string(c.what).rfind("direction", 0) == 0)
            r = gpioSetDirection(201, word);
        else
            r = gpioSetEdge(201, word);
        EXPECT_EQ(c.result, r);
        EXPECT_EQ(c.content, readFile(kGpio + "/gpio201/" + c.file));
    }
}

TEST_F(Gpio, ReadsTheValueFile)
{
    writeFile(kGpio + "/gpio202/value", "1\n");
    int v = -1;
    EXPECT_EQ(0, gpioGetValue(202, &v));
    EXPECT_EQ(1, v);
    writeFile(kGpio + "/gpio202/value", "0\n");
    EXPECT_EQ(0, gpioGetValue(202, &v));
    EXPECT_EQ(0, v);
    // Neither '0' nor '1', to show how a value outside the expected two is read.
    writeFile(kGpio + "/gpio202/value", "x");
    EXPECT_EQ(0, gpioGetValue(202, &v));
    EXPECT_EQ(1, v);  // anything but '0' is high
}

TEST_F(Gpio, LinesThatAreNotExported)
{
    int v = 5;
    // -17 is EEXIST, returned when the line's folder is missing. Opening the value file is the
    // exception and gives -2 (ENOENT).
    EXPECT_EQ(-17, gpioSetValue(77, 1));
    EXPECT_EQ(-17, gpioGetValue(77, &v));
    // A failed read leaves the caller's variable alone.
    EXPECT_EQ(5, v);
    EXPECT_EQ(-17, gpioSetDirection(77, "out"));
    EXPECT_EQ(-17, gpioSetEdge(77, "both"));
    EXPECT_EQ(-2, gpioOpenValueFd(77));

    // Export writes the number when the line's folder is missing, and
    // nothing for a line that is there already; unexport the other way round.
    writeFile(kGpio + "/export", "");
    EXPECT_EQ(0, gpioExport(77));
    EXPECT_EQ("77", readFile(kGpio + "/export"));
    writeFile(kGpio + "/export", "");
    EXPECT_EQ(0, gpioExport(203));
    EXPECT_EQ("", readFile(kGpio + "/export"));
    writeFile(kGpio + "/unexport", "");
    EXPECT_EQ(0, gpioUnexport(77));
    EXPECT_EQ("", readFile(kGpio + "/unexport"));
    EXPECT_EQ(0, gpioUnexport(148));
    EXPECT_EQ("148", readFile(kGpio + "/unexport"));
}

TEST_F(Gpio, LineZeroIsNoLine)
{
    int v = 42;
    EXPECT_EQ(0, gpioExport(0));
    EXPECT_EQ(0, gpioUnexport(0));
    EXPECT_EQ(0, gpioSetDirection(0, "sideways"));
    EXPECT_EQ(0, gpioSetValue(0, 7));
    EXPECT_EQ(0, gpioGetValue(0, &v));
    EXPECT_EQ(42, v);
    EXPECT_EQ(0, gpioSetEdge(0, "both"));
    EXPECT_EQ(0, gpioOpenValueFd(0));
    EXPECT_EQ("", readFile(kGpio + "/export"));
    EXPECT_FALSE(fileExists(kGpio + "/gpio0"));
}

TEST_F(Gpio, EdgeWaitOnAPlainValueFileWatchesTheValue)
{
    // The board's GPIO tree is no sysfs: no POLLPRI, the value is watched.
    int fd = gpioOpenValueFd(203);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(0, gpioWaitEdge(fd, 50));  // nothing changes: time-out

    // Puts the line high first, so the later write of 0 is a real change that the wait can see.
    ASSERT_EQ("ok", BoardClient::command("gpio 203 1"));
    auto t0 = std::chrono::steady_clock::now();
    // The change has to come from another thread, because gpioWaitEdge blocks this one until the
    // value changes or the time runs out.
    std::thread fall([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        BoardClient::command("gpio 203 0");
    });
    EXPECT_EQ(1, gpioWaitEdge(fd, 5000));
    auto waited = std::chrono::steady_clock::now() - t0;
    fall.join();
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    // Well under the 5000 ms time-out, so it was the change that ended the wait.
    EXPECT_LT(waited, std::chrono::milliseconds(4000));
    EXPECT_EQ("0\n", value(203));
    ::close(fd);
    EXPECT_EQ(-EBADF, gpioWaitEdge(0, 10));
}

TEST_F(Gpio, PwmChannels)
{
    EXPECT_EQ(-17, pwmEnable(0, true));
    EXPECT_EQ(-17, pwmSetPeriod(0, 1000));
    EXPECT_EQ(-17, pwmSetDutyCycle(0, 500));
    EXPECT_EQ(0, pwmExport(0));  // channel 0 is a real channel
    EXPECT_EQ("0", readFile(kPwm + "/export"));

    // Writing to the export file creates no channel folder here, so the test makes the folder and
    // its attribute files itself.
    ASSERT_EQ(0, ::mkdir((kPwm + "/pwm0").c_str(), 0755));
    for (const char* f : {"enable", "period", "duty_cycle"})
        writeFile(kPwm + "/pwm0/" + f, "");
    EXPECT_EQ(0, pwmEnable(0, true));
    EXPECT_EQ("1", readFile(kPwm + "/pwm0/enable"));
    EXPECT_EQ(0, pwmSetPeriod(0, 1000000));
    EXPECT_EQ("1000000", readFile(kPwm + "/pwm0/period"));
    EXPECT_EQ(0, pwmSetDutyCycle(0, 250000));
    EXPECT_EQ("250000", readFile(kPwm + "/pwm0/duty_cycle"));
    // Now that pwm0 exists, a second export must write nothing, while unexport must write the
    // channel number.
    writeFile(kPwm + "/export", "");
    EXPECT_EQ(0, pwmExport(0));
    EXPECT_EQ("", readFile(kPwm + "/export"));
    EXPECT_EQ(0, pwmUnexport(0));
    EXPECT_EQ("0", readFile(kPwm + "/unexport"));
}

}  // namespace
