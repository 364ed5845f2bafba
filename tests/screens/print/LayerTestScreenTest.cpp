// The single-layer test: the pad, the bounds of the layer number, what is
// shown, and the light and mask switched on for the screen's life only.
#include "PrintScreenTestSupport.h"

#include "screens/print/FileViewWidget.h"
#include "screens/print/GuidanceWidget.h"
#include "screens/print/InsideFileTestWidget.h"
#include "uikit/LineEdit.h"
#include "engine/files/SvgParser.h"

namespace {

// The recording machine is a fixture member because the stacks hold a plain pointer to it; it
// outlives them and keeps its calls after a screen has closed.
class LayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetData();
        engine = std::make_shared<FakeEngine>();
        writeModel("/data/model/l.svgx", 120, "2023-01-01 00:00:00");
    }
    std::shared_ptr<FakeEngine> engine;
    RecordingMachine machine;
};

QString field()
{
    auto* e = static_cast<LineEdit*>(findVisible("layerTest.layer"));
    return e ? e->storedText() : QString("<none>");
}

void press(const char* key)
{
    click(findVisible(QString("layerTest.") + key));
}

// Reads the layer straight from the file, apart from the screen, to get the text that the machine
// should have been shown.
std::string layerSvg(unsigned n)
{
    SvgParser p("/data/model/l.svgx", 4048);
    p.open();
    return p.getlayer(n);
}

}  // namespace

TEST_F(LayerTest, PadAndBounds)
{
    ScreenStack stack(engine.get());
    stack.machine = &machine;
    stack.open(WIDGET_FILE_VIEW, "/data/model/l.svgx");
    stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
    // Layers count from 0, so a file of 120 layers ends at 119.
    EXPECT_EQ(static_cast<QLabel*>(findVisible("layerTest.highest"))->text(), "119");
    EXPECT_EQ(field(), "0");
    press("previous");
    EXPECT_EQ(field(), "0");
    // The first digit replaces the 0 shown at the start: the field reads "12", not "012".
    press("digit1");
    press("digit2");
    EXPECT_EQ(field(), "12");
    press("del");
    press("del");
    EXPECT_EQ(field(), "");
    press("digit1");
    press("digit1");
    // The digits make 118, so the first "next" reaches the last layer and the second has nowhere
    // to go.
    press("digit8");
    press("next");
    EXPECT_EQ(field(), "119");
    press("next");
    EXPECT_EQ(field(), "119");
}

TEST_F(LayerTest, OkShowsExactlyTheLayerClampedToTheFile)
{
    ScreenStack stack(engine.get());
    stack.machine = &machine;
    stack.open(WIDGET_FILE_VIEW, "/data/model/l.svgx");
    stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
    press("digit5");
    press("ok");
    // An ASSERT, because the next line indexes the vector and must not run on an empty one.
    ASSERT_EQ(machine.shownSvg.size(), 1u);
    EXPECT_EQ(machine.shownSvg[0], layerSvg(5));
    // A typed number past the last layer shows the last layer.
    for (int i = 0; i < 4; ++i)
        press("digit9");
    // The field now holds a number made of four nines, far above 119. It is brought down to the
    // last layer when shown, not refused.
    press("ok");
    ASSERT_EQ(machine.shownSvg.size(), 2u);
    EXPECT_EQ(machine.shownSvg[1], layerSvg(119));
}

TEST_F(LayerTest, LightAndMaskOnlyWhileTheScreenExists)
{
    ScreenStack stack(engine.get());
    stack.machine = &machine;
    stack.open(WIDGET_FILE_VIEW, "/data/model/l.svgx");
    auto* view = stack.topAs<FileViewWidget>();
    stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
    // The whole list is compared, so the order counts as well: the screen is enabled before the
    // light is opened and powered.
    const std::vector<std::string> entry{"enableScreen 1", "openUVLight", "powerOnUVLight"};
    EXPECT_EQ(machine.calls, entry);
    // Drops the entry calls so that the next comparison sees only what leaving does.
    machine.calls.clear();
    click(findVisible("btnBack"));
    spinFor(20);
    // The black image comes first, while the light may still be on, and the screen is disabled
    // last. The list expects closeUVLight twice in a row.
    const std::vector<std::string> leave{"showBlackImage", "closeUVLight", "closeUVLight", "powerOffUVLight",
                                         "enableScreen 0"};
    EXPECT_EQ(machine.calls, leave);
    // The same view object is on top again: the layer test was stacked over it and did not replace
    // it.
    EXPECT_EQ(stack.top(), view);
}

// The screen holds the machine for its life: it does not open on a machine
// that failed to start, nor while a command-port session holds the machine,
// and while it is open neither a session nor a job gets the machine.
TEST_F(LayerTest, OpensOnlyOnAMachineItCanHold)
{
    {
        ScreenStack stack(engine.get());
        stack.machine = &machine;
        stack.open(WIDGET_FILE_VIEW, "/data/model/l.svgx");
        auto* view = stack.top();
        {
            // The returned object is the hold itself. It ends with this inner block, and only then
            // can the second open() succeed.
            auto session = stack.jobs().tryHoldMachine(QStringLiteral("command port session"));
            ASSERT_NE(session, nullptr);
            stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
            EXPECT_EQ(stack.top(), view);
        }
        stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
        ASSERT_NE(stack.topAs<InsideFileTestWidget>(), nullptr);
        EXPECT_EQ(stack.jobs().hardwareOwner(), "InsideFileTestWidget");
        EXPECT_EQ(stack.jobs().tryHoldMachine(QStringLiteral("command port session")), nullptr);
        // A job for the same file is refused with the tool as the reason, so the caller learns
        // that a screen, not a print, is in the way.
        EXPECT_EQ(stack.jobs().start(QStringLiteral("/data/model/l.svgx"), JobOrigin::Network, true).reason,
                  JobRefusal::ToolInUse);
    }
    // Leaving the block closed the first screen, which made calls of its own; they must not count
    // against the faulted stack.
    machine.calls.clear();
    ScreenStack faulted(engine.get());
    faulted.machine = &machine;
    faulted.jobs().setFault("00020015");
    faulted.open(WIDGET_FILE_VIEW, "/data/model/l.svgx");
    faulted.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
    EXPECT_EQ(faulted.topAs<InsideFileTestWidget>(), nullptr);
    // The refusal comes before the machine is touched: not even the first entry call was made.
    EXPECT_TRUE(machine.calls.empty());
}

TEST(Guidance, TextAndBackToTheTools)
{
    ScreenStack stack;
    stack.open(WIDGET_GUIDANCE);
    EXPECT_EQ(static_cast<QLabel*>(findVisible("guidance.qr"))->geometry(), QRect(382, 120, 260, 260));
    EXPECT_EQ(static_cast<QLabel*>(findVisible("guidance.text"))->text(), "Please scan the QR code for the Guidance");
    click(findVisible("btnBack"));
    // last() needs a non-empty list, so the test stops here if the click requested nothing.
    ASSERT_FALSE(stack.requests.isEmpty());
    EXPECT_EQ(stack.requests.last().first, int(WIDGET_MAIN_TOOLING));
}
