// The print engine's arithmetic (estimate, settle and exposure ramps) and
// the image thread's life cycle, off the board.

#include <chrono>

#include <gtest/gtest.h>

#include <climits>

#include "engine/BasePrinter.h"
#include "engine/PrintThread.h"
#include "engine/Printer.h"
#include "engine/files/SvgParser.h"

namespace {

PrintWorkPara hundredLayers()
{
    PrintWorkPara w;
    w.model.layerCount = 100;
    w.model.attachLayer = 5;
    w.model.buildInLayer = 8;
    w.model.attachTime = 30000;
    w.model.baseTime = 3000;
    w.printingPara.SettleTime = 1000;
    w.printingPara.ReleaseTime = 200;
    w.printingPara.BreatheTime = 100;
    return w;
}

TEST(PrintEstimate, CountsBottomTransitionAndNormalLayers)
{
    setLayerSeconds(-1);
    const PrintWorkPara w = hundredLayers();
    EXPECT_EQ(1336, BasePrinter::estimate(w, 0));
    EXPECT_EQ(864, BasePrinter::estimate(w, 20));
    EXPECT_EQ(0, BasePrinter::estimate(w, 100));
    // A measured time per layer replaces the model.
    setLayerSeconds(12.5f);
    EXPECT_EQ(750, BasePrinter::estimate(w, 40));
    EXPECT_EQ(0, BasePrinter::estimate(w, 120));
    setLayerSeconds(-1);
}

// A layer count far beyond any real job neither wraps nor goes negative:
// the estimate stops at the largest whole number of seconds.
TEST(PrintEstimate, HugeLayerCountsAreClamped)
{
    PrintWorkPara w = hundredLayers();
    w.model.layerCount = 4000000000u;
    setLayerSeconds(-1);
    EXPECT_EQ(INT_MAX, BasePrinter::estimate(w, 0));
    EXPECT_EQ(INT_MAX, BasePrinter::estimate(w, 1000));
    setLayerSeconds(12.5f);
    EXPECT_EQ(INT_MAX, BasePrinter::estimate(w, 0));
    w.model.layerCount = 100;
    EXPECT_EQ(0, BasePrinter::estimate(w, 4000));
    setLayerSeconds(-1);
}

TEST(LayerLoop, SettleTimeRampsFromBaseToNormal)
{
    PrintingPara p;
    p.BaseSettleLayer = 10;
    p.BaseSettleTransLayer = 5;
    p.BaseSettleTime = 2000;
    p.SettleTime = 1000;
    struct Case {
        unsigned layer, ms;
    };
    for (Case c : {Case{0, 2000}, Case{9, 2000}, Case{10, 2000}, Case{12, 1600}, Case{15, 1000}, Case{16, 1000},
                   Case{500, 1000}})
        EXPECT_EQ(c.ms, PrintThread::settleTime(p, c.layer)) << "layer " << c.layer;
}

TEST(LayerLoop, NoTransitionLayersMeansNormalSettleWithoutDividingByZero)
{
    // The stock values: no base-settle layers, no transition layers.
    PrintingPara p;
    p.BaseSettleLayer = 0;
    p.BaseSettleTransLayer = 0;
    p.BaseSettleTime = 3000;
    p.SettleTime = 700;
    for (unsigned layer : {0u, 1u, 50u})
        EXPECT_EQ(700u, PrintThread::settleTime(p, layer)) << layer;
    p.BaseSettleLayer = 3;
    EXPECT_EQ(3000u, PrintThread::settleTime(p, 2));
    EXPECT_EQ(700u, PrintThread::settleTime(p, 3));
}

TEST(LayerLoop, ExposureRampsOverTheBaseLayers)
{
    PrintWorkPara w;
    w.model.attachLayer = 3;
    w.model.buildInLayer = 7;
    w.model.attachTime = 30000;
    w.model.baseTime = 3000;
    EXPECT_EQ(30000u, PrintThread::exposureTime(w, 0));
    EXPECT_EQ(16500u, PrintThread::exposureTime(w, 5));
    EXPECT_EQ(3000u, PrintThread::exposureTime(w, 10));
    EXPECT_EQ(3000u, PrintThread::exposureTime(w, 99));
    // No base layers at all: every layer gets the normal time.
    w.model.attachLayer = w.model.buildInLayer = 0;
    EXPECT_EQ(3000u, PrintThread::exposureTime(w, 0));
}

// The image thread is joinable: stop() returns once the thread has ended,
// so the object can be deleted right after.
TEST(ImageMakerThread, StopsWhenIdleAndAfterAnImage)
{
    Printer printer;
    for (bool request : {false, true}) {
        auto* maker = new ImageMaker(&printer, nullptr, -1);
        ASSERT_EQ(0, maker->start());
        if (request) {
            maker->requestImage();
            // No job file: the preparation does nothing and reports ready.
            EXPECT_TRUE(maker->waitImageReady(5000));
        }
        auto begin = std::chrono::steady_clock::now();
        maker->stop();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_TRUE(maker->isFinished());
        EXPECT_FALSE(maker->isAlive());
        delete maker;
    }
    // Never started: stop and delete are fine too.
    ImageMaker idle(&printer, nullptr, -1);
    idle.stop();
}

TEST(PrintJobIdle, QueriesWhileIdle)
{
    Printer printer;
    EXPECT_EQ(-1, printer.pausePrint());
    EXPECT_EQ(-1, printer.resumePrint());
    EXPECT_EQ(-1, printer.abortPrint());
    EXPECT_EQ(1, printer.getPrintProgress()->totalLayers);
    EXPECT_EQ(0, printer.getPrintProgress()->currentLayer);
    EXPECT_EQ(PrintJobRecord::None, printer.getLastJob().ending);
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_EQ(-1, printer.setDLPCorrectData(QString()));
}

}  // namespace
