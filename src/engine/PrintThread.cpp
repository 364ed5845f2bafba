/*
 * Runs a print job on two cooperating threads: a layer loop that moves the motor, waits and
 * switches the light, and an image worker that prepares and sends the layer pictures. setup()
 * copies the job's record, resets the flags and creates the loop thread; runJob() homes and
 * repeats runLayer() up to the layer count, and cleanupHandle() then restores the machine however
 * the job ended. The loop steers the worker through request flags and reads back ready, failed and
 * finished. A null from runLayer() or pauseHere() means either "carry on" or "aborted", so callers
 * also test aborted().
 */
#include "engine/PrintThread.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/drivers/MotorControl.h"
#include "engine/Printer.h"
#include "core/Singleton.h"
#include "engine/files/SvgParser.h"

namespace {

using Clock = std::chrono::steady_clock;

MachineConfig* config()
{
    return Singleton<MachineConfig>::instance();
}

int msSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

// ---------------------------------------------------------------- ImageMaker

ImageMaker::ImageMaker(Printer* printer, uint8_t* rawBuffer, int32_t rawSize)
    : m_printer(printer), m_rawBuffer(rawBuffer), m_rawSize(rawSize)
{
    assert(printer);
}

ImageMaker::~ImageMaker()
{
    stop();
}

// The stop and finished flags are reset before the thread exists, so a new thread cannot see those
// of an earlier run. m_started records whether there is a thread for stop() to join.
int ImageMaker::start()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_stop = false;
    }
    m_finished.store(false);
    int r = create(false, 1024 * 1024);
    m_started = (r == 0);
    return r;
}

void ImageMaker::stop()
{
    {
        // Set under the mutex the worker waits with; otherwise the wake-up could fall between its
        // test of m_stop and its going to sleep, and be lost.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_stop = true;
    }
    m_requestCond.notify_all();
    if (m_started) {
        join();
        m_started = false;
    }
    m_readyCond.notify_all();
}

// Readiness and failure are cleared before the request is raised. In the other order a quick
// worker could set m_ready first and have it wiped here, and the loop would wait for an image that
// had already come.
void ImageMaker::requestImage()
{
    m_failed.store(false);
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        m_ready = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_request = true;
    }
    m_requestCond.notify_all();
}

// Leaves m_ready alone: it still speaks of the image last requested, which the loop checks again
// after the exposure.
void ImageMaker::prepareImage()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_prepare = true;
    }
    m_requestCond.notify_all();
}

bool ImageMaker::isReady()
{
    std::lock_guard<std::mutex> lock(m_readyMutex);
    return m_ready;
}

bool ImageMaker::waitImageReady(int ms)
{
    std::unique_lock<std::mutex> lock(m_readyMutex);
    return m_readyCond.wait_until(lock, Clock::now() + std::chrono::milliseconds(ms),
                                  [this] { return m_ready; });
}

void* ImageMaker::threadMain()
{
    for (;;) {
        bool send;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_requestCond.wait(lock, [this] { return m_request || m_prepare || m_stop; });
            if (m_stop)
                break;
            // Both flags are taken in one go, so requests made while the worker is busy merge. A
            // prepare followed by a send before it wakes gives one pass that does both.
            send = m_request;
            m_request = false;
            m_prepare = false;
        }
        Clock::time_point begin = Clock::now();
        if (m_rawBuffer) {
            if (!send)
                continue;
            m_printer->transferImageData(m_rawBuffer, m_rawSize);
            LOGI("transDataImage End (%i ms)", msSince(begin));
        } else {
            // m_hasPrepared carries a layer from one wake-up to the next. For layer 1,
            // prepareImage() during layer 0's exposure fills it and stops at the test of send; the
            // later requestImage() skips the preparation and sends. Layer 0 has no separate
            // prepare, so its request does both steps.
            if (!m_hasPrepared) {
                m_prepareResult = m_printer->prepareNextLayer();
                m_hasPrepared = true;
                LOGI("ImageMaker Prepared (%i ms)", msSince(begin));
            }
            // Out of memory ends the worker for good. The status is stored before m_finished, so a
            // loop that sees the thread finished also sees the 5 that explains it.
            if (m_prepareResult == -5) {
                m_status.store(5);
                break;
            }
            if (!send)
                continue;
            // The layer counts as used up whatever the sending returns, so the next request
            // prepares afresh.
            m_hasPrepared = false;
            int r = m_prepareResult;
            if (r == 0)
                r = m_printer->sendPreparedLayer();
            if (r != 0) {
                m_failed.store(true);
                // Held back so the layer loop's wait reports the failure;
                // a stop request ends the wait at once.
                std::unique_lock<std::mutex> lock(m_requestMutex);
                m_requestCond.wait_until(lock, Clock::now() + std::chrono::seconds(150), [this] { return m_stop; });
                LOGE("setNextLayerData failed[%i]", r);
                if (m_stop)
                    break;
            }
            LOGI("ImageMaker End (%i ms)", msSince(begin));
        }
        {
            std::lock_guard<std::mutex> lock(m_readyMutex);
            m_ready = true;
        }
        m_readyCond.notify_all();
    }
    m_finished.store(true);
    return nullptr;
}

// --------------------------------------------------------------- PrintThread

PrintThread::PrintThread(Printer* printer) : m_printer(printer) {}

// The loop thread uses the image worker, so it is joined before the worker is deleted.
// printFinished() normally has deleted it already and left null; this covers a worker still there.
PrintThread::~PrintThread()
{
    cancel();
    join();
    if (m_imageMaker) {
        m_imageMaker->stop();
        delete m_imageMaker;
        m_imageMaker = nullptr;
    }
}

int PrintThread::setup(PrintWorkPara& para)
{
    // A previous job's thread that nobody joined yet is reaped first.
    join();
    m_printer->setPrintStatus(PrintStatusPrinting);
    std::lock_guard<std::mutex> workLock(m_workLock);
    m_work = para;
    applyMotionRules(m_work.printingPara, true);
    LOGI("new Print Thread: layerHeight(%.2f), layerCount(%d)", m_work.model.layerHeight,
         static_cast<int>(m_work.model.layerCount));
    // All flags of the previous job are reset before create(), because the new thread may test
    // them at once. m_running is also raised here, so a cancel() right after setup() is not
    // ignored.
    m_pauseRequest.store(false);
    m_abort.store(false);
    m_exitValue = nullptr;
    m_lastExposed = -1;
    m_printer->m_motor->clearAbort();
    m_running.store(true);
    int r = create(false, 512 * 1024);
    // Without a thread nothing will reach printFinished(), so the running flag, the status and the
    // job record are settled here.
    if (r != 0) {
        m_running.store(false);
        m_printer->setPrintStatus(PrintStatusReady);
        m_printer->endJobRecord(PrintJobRecord::Failed, -1, "");
    }
    return 0;
}

// Raises a flag and nothing more. runLayer() looks at it after the lift and breathe steps, so the
// layer in progress is completed before the pause begins.
int PrintThread::pause()
{
    m_pauseRequest.store(true);
    return 0;
}

// The request is cleared before the post, because pauseHere() goes on waiting after its semaphore
// while the request stands. The mutex keeps printFinished() from deleting the semaphore during the
// post; without a semaphore the result is -1.
int PrintThread::resume()
{
    m_pauseRequest.store(false);
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    if (!m_resumeSemaphore)
        return -1;
    return m_resumeSemaphore->post();
}

int PrintThread::cancel()
{
    m_step.store(14);
    if (m_running.load()) {
        LOGI("PrintThread Cancel");
        // Each kind of wait needs its own wake-up: the motor's abort for moves, the semaphore for
        // a pause, m_wake for sleeps. m_abort is set under m_wakeMutex so that sleepMs() cannot
        // miss it between its test and its wait.
        m_printer->m_motor->requestAbort();
        {
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            m_abort.store(true);
            if (m_resumeSemaphore)
                m_resumeSemaphore->post();
        }
        m_wake.notify_all();
    }
    return 0;
}

const char* PrintThread::printExitValue()
{
    join();
    return m_exitValue;
}

// A first block with no deceleration (D near 0) puts mode 1 on the second block. runLayer() makes
// the same test and then skips the first block's move, so both places must keep the same
// threshold.
void PrintThread::applyMotionRules(PrintingPara& p, bool log)
{
    p.LiftI.mode = 0;
    p.LiftII.mode = std::fabs(p.LiftI.D) < 0.000001f ? 1 : 0;
    p.DropI.mode = 0;
    p.DropII.mode = std::fabs(p.DropI.D) < 0.000001f ? 1 : 0;
    // The totals are compared as whole numbers, so 7.5 and 7.9 count as equal. On a mismatch the
    // drop becomes the lift mirrored: a lift of 3 then 5 gives a drop of 5 then 3.
    if (static_cast<int>(p.LiftI.X + p.LiftII.X) != static_cast<int>(p.DropI.X + p.DropII.X)) {
        if (log)
            LOGW("Lift Dist And Drop Dist Inconformity");
        p.DropI.X = p.LiftII.X;
        p.DropII.X = p.LiftI.X;
    }
}

PrintWorkPara PrintThread::workParaCopy()
{
    std::lock_guard<std::mutex> lock(m_workLock);
    return m_work;
}

void PrintThread::updateModeLayerInfo(int layer, int a, int b)
{
    if (layer < 0 || static_cast<unsigned>(layer) >= m_work.model.layerCount) {
        LOGE("updateModeLayerInfo layer > layerCount");
        return;
    }
    if (m_work.model.layerInfoA)
        m_work.model.layerInfoA[layer] = a;
    if (m_work.model.layerInfoB)
        m_work.model.layerInfoB[layer] = b;
}

// Waking for another reason does not shorten the sleep, since the predicate looks at m_abort
// alone. With ms at 0 or below there is no wait, but the abort is still reported.
bool PrintThread::sleepMs(int ms)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    if (ms > 0)
        m_wake.wait_until(lock, Clock::now() + std::chrono::milliseconds(ms), [this] { return m_abort.load(); });
    return !m_abort.load();
}

// Layers below BaseSettleLayer get BaseSettleTime; a straight ramp then leads to SettleTime. With
// 5 base layers, 10 transition layers and times 3000 and 1000, k is -200: layer 5 gives 3000,
// layer 10 gives 2000, layer 15 gives 1000. The casts to double let k go negative where unsigned
// subtraction would wrap. A transition of 0 returns before the division, and on the ramp the
// result is at least SettleTime.
unsigned PrintThread::settleTime(const PrintingPara& p, unsigned layer)
{
    if (layer < p.BaseSettleLayer)
        return p.BaseSettleTime;
    if (layer > p.BaseSettleLayer + p.BaseSettleTransLayer || p.BaseSettleTransLayer == 0)
        return p.SettleTime;
    const double k = (static_cast<double>(p.SettleTime) - static_cast<double>(p.BaseSettleTime)) /
                     static_cast<double>(p.BaseSettleTransLayer);
    const double ramp = p.BaseSettleTime + (static_cast<double>(layer) - p.BaseSettleLayer) * k;
    const unsigned t = ramp > 0 ? static_cast<unsigned>(ramp) : 0;
    return std::max(p.SettleTime, t);
}

// Falls evenly from attachTime at layer 0 to baseTime at the first layer past the base. With 2 + 8
// base layers and times 20000 and 5000, layer 5 gets 12500, layer 9 gets 6500 and layer 10 gets
// 5000. A base of 0 layers returns early, so nothing is divided by zero.
unsigned PrintThread::exposureTime(const PrintWorkPara& w, unsigned layer)
{
    const unsigned base = w.model.attachLayer + w.model.buildInLayer;
    if (layer >= base)
        return w.model.baseTime;
    const double t = w.model.attachTime + (static_cast<double>(w.model.baseTime) - static_cast<double>(w.model.attachTime)) *
                                         layer / static_cast<double>(base);
    return t > 0 ? static_cast<unsigned>(t) : 0;
}

void* PrintThread::threadMain()
{
    LOGI("PrintThread ID: [%lu]", static_cast<unsigned long>(pthread_self()));
    const char* exit = runJob();
    // An abort overrides whatever runJob() returned. The value is stored before cleanupHandle(),
    // because printFinished() derives the job's ending from it.
    if (aborted())
        exit = nullptr;
    m_exitValue = exit;
    cleanupHandle();
    return const_cast<char*>(exit);
}

int PrintThread::printStart()
{
    m_printer->closeUVLight();
    m_printer->powerOnUVLight();
    m_printer->setCalibrationFactor(m_work.model.projectionAdjustX, m_work.model.projectionAdjustY);
    m_printer->enableScreen(1);
    m_printer->setPrintStatus(PrintStatusPrinting);
    m_imageMaker = new ImageMaker(m_printer, nullptr, -1);
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_resumeSemaphore = new Semaphore(0);
    }
    m_step.store(1);
    m_imageMaker->start();
    // Requested before homing, so that layer 0 is prepared and sent while the motor is still
    // travelling.
    m_imageMaker->requestImage();
    LOGI("%s", "printStart");
    return 0;
}

// A move broken off by an abort is not a failure, so false does not mean that the target was
// reached. Callers test aborted() before they go on.
bool PrintThread::moveFailed(int result)
{
    if (result == 0 || aborted())
        return false;
    LOGE("%s, %s, %s, %d", "motorMoveWait", PrintError::kMotor, "move failed", result);
    return true;
}

const char* PrintThread::runJob()
{
    m_running.store(true);
    printStart();
    if (aborted())
        return nullptr;
    LOGI("%s", "resetMotor");
    m_step.store(15);
    if (m_printer->startHoming(0, 1, false) != 0)
        return aborted() ? nullptr : PrintError::kMotor;
    if (aborted())
        return nullptr;
    m_printer->setPrintStatus(PrintStatusPrinting);
    m_printer->disableMotorLocator(1);
    m_layer.store(0);
    // runLayer() advances m_layer itself. A job of 0 layers homes and ends as completed.
    while (static_cast<unsigned>(m_layer.load()) < m_work.model.layerCount) {
        const char* r = runLayer(static_cast<unsigned>(m_layer.load()));
        if (r || aborted())
            return r;
    }
    sleepMs(5);
    return PrintError::kNone;
}

const char* PrintThread::runLayer(unsigned L)
{
    Clock::time_point begin = Clock::now();
    LOGI("%s", "updateWorkPara");
    {
        // The refresh works on a copy without the lock, so workParaCopy() is not held up by it;
        // the lock covers just the exchange. The plain read of m_work is possible because this
        // thread is the one replacing it during a job.
        PrintWorkPara fresh = m_work;
        m_printer->updateWorkPara(fresh);
        // A refreshed record keeps the job's motion modes and distances.
        applyMotionRules(fresh.printingPara, false);
        std::lock_guard<std::mutex> lock(m_workLock);
        m_work = fresh;
    }
    PrintingPara& p = m_work.printingPara;
    const bool baseLayer = L < m_work.model.attachLayer + m_work.model.buildInLayer;

    auto setSpeed = [this](const MotorPara& para) {
        LOGI("%s: %.02f mm/s", "motorSpeed", para.V);
        m_printer->setMotorSpeed(para);
    };

    // Layer 0 starts from the home position with no lift to undo, so it goes up by one layer
    // height.
    if (L == 0) {
        MotorPara first{0.08f, 0.08f, 0.1f, 0.0f, 0};
        setSpeed(first);
        if (moveFailed(m_printer->moveAndWait(m_work.model.layerHeight, true)))
            return PrintError::kMotor;
        LOGI("%s: first", "movetoFirstLayerPostion");
    } else {
        LOGD("%s", "dropMotor");
        m_step.store(2);
        MotorPara drop = p.DropI;
        if (baseLayer)
            drop.V = static_cast<float>(p.Drop_V);
        setSpeed(drop);
        if (std::fabs(p.DropI.D) >= 0.000001f && moveFailed(m_printer->moveAndWait(-p.DropI.X, true)))
            return PrintError::kMotor;
        if (aborted())
            return nullptr;
        // The drop stops one layer height short of the lift, which is how the part grows. With a
        // lift of 3 + 5, a drop of 5 + 3 and 0.05 layers, the second drop is 2.95 and the net rise
        // 0.05.
        setSpeed(p.DropII);
        if (moveFailed(m_printer->moveAndWait(-(p.DropII.X - m_work.model.layerHeight), true)))
            return PrintError::kMotor;
    }
    if (aborted())
        return nullptr;

    const unsigned settle = settleTime(p, L);
    LOGI("%s [%d]", "waitSettle", static_cast<int>(settle));
    m_step.store(3);
    if (!sleepMs(static_cast<int>(settle)))
        return nullptr;

    if (m_imageMaker->isFinished() && m_imageMaker->getStatus() == 5) {
        LOGE("Memory Not Enough");
        return PrintError::kNoMemory;
    }
    if (!m_imageMaker->isReady()) {
        // Waited for in slices of 100 ms, because neither an abort nor a failed image signals the
        // ready condition; both are noticed between slices.
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(15000);
        bool ready = false;
        // A layer that could not be made ends the wait at once.
        while (!ready && Clock::now() < deadline && !aborted() && !m_imageMaker->hasFailed())
            ready = m_imageMaker->waitImageReady(100);
        if (aborted())
            return nullptr;
        if (!ready) {
            if (m_imageMaker->isFinished() && m_imageMaker->getStatus() == 5) {
                LOGE("Memory Not Enough");
                return PrintError::kNoMemory;
            }
            LOGE("Make Image Timeout");
            return PrintError::kImageLate;
        }
    }
    m_printer->showImage();

    const unsigned expose = baseLayer ? exposureTime(m_work, L) : m_work.model.baseTime;
    LOGI("%s [%d], Layer[%d]", "waitExpose", static_cast<int>(expose), static_cast<int>(L));
    m_step.store(4);
    if (m_printer->openUVLight() != 0)
        return PrintError::kUVLight;
    // Noted once the light is on, so the job record names the last layer that really got light,
    // even if the job ends during its exposure.
    m_lastExposed = static_cast<int>(L);
    m_printer->noteLayer(static_cast<int>(L));
    // The next layer is read and made ready while this one is exposed; it
    // goes over the link only once the light is off.
    if (L + 1 < m_work.model.layerCount)
        m_imageMaker->prepareImage();
    // The exposure is slept to its deadline; only an abort ends it early.
    sleepMs(static_cast<int>(expose));
    // Switched off before the abort is tested, so an aborted exposure does not leave the light
    // burning.
    if (m_printer->closeUVLight() != 0)
        return PrintError::kUVLight;
    if (aborted())
        return nullptr;

    // The next layer's image, when there is a next layer.
    if (L + 1 < m_work.model.layerCount) {
        // m_ready still belongs to the image just exposed, so this normally asks for the next one
        // at once. If its preparation is still running, the request stays raised until the worker
        // returns to its wait.
        if (!m_imageMaker->isReady()) {
            Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(15000);
            bool ready = false;
            while (!ready && Clock::now() < deadline && !aborted())
                ready = m_imageMaker->waitImageReady(100);
            if (ready)
                m_imageMaker->requestImage();
        } else {
            m_imageMaker->requestImage();
        }
    }

    LOGI("%s [%d]", "waitRelease", static_cast<int>(p.ReleaseTime));
    m_step.store(6);
    if (!sleepMs(static_cast<int>(p.ReleaseTime)))
        return nullptr;

    LOGD("%s", "liftMotor");
    m_step.store(7);
    setSpeed(p.LiftI);
    if (std::fabs(p.LiftI.D) >= 0.000001f && moveFailed(m_printer->moveAndWait(p.LiftI.X, true)))
        return PrintError::kMotor;
    if (aborted())
        return nullptr;
    // Changed in a copy, because p refers to the job's record and layers past the base need its
    // own speed.
    MotorPara lift = p.LiftII;
    if (baseLayer)
        lift.V = static_cast<float>(p.Lift_V);
    setSpeed(lift);
    if (moveFailed(m_printer->moveAndWait(p.LiftII.X, true)))
        return PrintError::kMotor;
    if (aborted())
        return nullptr;

    LOGI("%s [%d]", "waitBreathe", static_cast<int>(p.BreatheTime));
    m_step.store(8);
    if (!sleepMs(static_cast<int>(p.BreatheTime)))
        return nullptr;

    // Samples the layer time at layers 50, 100 and so on, and at the second layer past the base
    // (layer 11 for a base of 10). It is taken before a pause, so paused time is not counted.
    if ((L > 0 && L % 50 == 0) || L == m_work.model.attachLayer + m_work.model.buildInLayer + 1)
        setLayerSeconds(static_cast<float>(msSince(begin)) / 1000.0f);

    m_layer.store(static_cast<int>(L) + 1);
    if (m_pauseRequest.load())
        return pauseHere();
    return nullptr;
}

const char* PrintThread::pauseHere()
{
    m_step.store(10);
    const MotorPara& paraI = config()->ZMotor.MotorParaI;
    LOGI("%s: %.02f mm/s", "motorSpeed", paraI.V);
    m_printer->setMotorSpeed(paraI);
    float d = static_cast<float>(m_work.printingPara.PauseOverLift);
    float z = 0;
    m_printer->getZPosition(&z);
    // A lift that would pass the limit is dropped whole, not shortened: at 195 with a limit of
    // 200, a lift of 10 becomes 0. The way back uses the same d and so returns to the starting
    // height.
    if (z + d > m_printer->getZLimit())
        d = 0;
    if (moveFailed(m_printer->moveAndWait(d, true)))
        return PrintError::kMotor;
    if (aborted())
        return nullptr;
    m_step.store(11);
    m_printer->setPrintStatus(PrintStatusPaused);
    LOGI("%s: %f", "MovePausePostion", d);
    m_resumeSemaphore->wait();
    // A resume that came before the pause was reached leaves a post behind, and the wait above
    // then returns at once. This loop still holds the pause until the request itself is cleared.
    while (m_pauseRequest.load() && !aborted())
        sleepMs(10);
    if (aborted())
        return nullptr;
    m_step.store(12);
    LOGI("%s: %.02f mm/s", "motorSpeed", paraI.V);
    m_printer->setMotorSpeed(paraI);
    if (moveFailed(m_printer->moveAndWait(-d, true)))
        return PrintError::kMotor;
    if (aborted())
        return nullptr;
    m_step.store(13);
    m_printer->setPrintStatus(PrintStatusPrinting);
    LOGI("%s: %f", "MovePausePostion", -d);
    return nullptr;
}

void PrintThread::cleanupHandle()
{
    LOGI("%s", "cleanupHandle");
    msleep(10);
    printFinished();
    msleep(50);
}

void PrintThread::printFinished()
{
    m_running.store(false);
    // The image thread is stopped first, so the clean-up's frames never
    // interleave with a layer being sent.
    if (m_imageMaker) {
        m_imageMaker->stop();
        delete m_imageMaker;
        m_imageMaker = nullptr;
    }
    // An abort that ended the job must not stay pending for the closing move below.
    m_printer->m_motor->clearAbort();
    m_printer->closeUVLight();
    m_printer->powerOffUVLight();
    m_printer->setCalibrationFactor(1.0f, 1.0f);
    m_printer->enableScreen(0);
    const MotorPara& paraI = config()->ZMotor.MotorParaI;
    LOGI("%s: %.02f mm/s", "motorSpeed", paraI.V);
    m_printer->setMotorSpeed(paraI);
    const int layer = m_layer.load();
    // -1 means that the layer loop was not reached, as when homing failed; the move is then 1.0
    // instead of the job's FinishOverLift.
    m_printer->move(layer == -1 ? 1.0f : static_cast<float>(m_work.printingPara.FinishOverLift), true);
    m_layer.store(-1);
    PrintJobRecord::Ending ending = PrintJobRecord::Completed;
    // Null gives Aborted, kNone gives Completed and another code gives Failed.
    std::string code = m_exitValue ? m_exitValue : "";
    if (!m_exitValue)
        ending = PrintJobRecord::Aborted;
    else if (code != PrintError::kNone)
        ending = PrintJobRecord::Failed;
    m_printer->endJobRecord(ending, m_lastExposed, code);
    m_step.store(9);
    {
        // resume() and cancel() post under this mutex, so they find either a live semaphore or
        // null.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        delete m_resumeSemaphore;
        m_resumeSemaphore = nullptr;
    }
    m_printer->disableMotorLocator(0);
    m_printer->resetJob();
    // Set after the job is reset, so whoever sees Ready no longer meets the old job's state.
    m_printer->setPrintStatus(PrintStatusReady);
    LOGI("%s", "printFinished");
}
