/*
 * Lets a test drive the print screens with no machine behind them: it spins the Qt event loop,
 * stands in for the engine and the folder jobs, keeps the screen stack and writes the files and
 * settings the screens read. A screen asks for another one through sig_widgetChanged, which ends
 * in onChange(); that returns to an open screen, builds a new one or records the request. Click
 * helpers spin the loop after a press so that queued work has run before the test looks again. The
 * hold flag and start list are shared by all folder jobs, and the settings file by all tests of
 * the process.
 */
#include "PrintScreenTestSupport.h"

#include "uikit/TankTable.h"

#include "screens/print/PrintDetail.h"
#include "screens/print/PrintWidget.h"

#include "screens/print/DiskWidget.h"
#include "screens/print/FileListWidget.h"
#include "screens/print/FileViewWidget.h"
#include "screens/print/GuidanceWidget.h"
#include "screens/print/InsideFileTestWidget.h"
#include "screens/print/ServiceScreenEngine.h"
#include "screens/print/MainWidget.h"
#include "screens/print/MaterialsInfo.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "engine/files/PrintFiles.h"
#include "system/SystemManager.h"
#include "system/UsbStickPath.h"
#include "engine/files/SvgParser.h"
#include "screens/print/TankRecordWidget.h"
#include "system/SystemInfo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <algorithm>

// The condition is tested before the clock, so one that already holds returns true without
// handling an event, and one that comes true in the last round still counts even if the limit has
// just passed.
bool spinUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        // processEvents() leaves deleteLater() objects alone when no event loop is running around
        // it, as in a test body; without this line dropped screens would stay alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Works in whole rounds of events plus a short sleep, so it can take some milliseconds longer than
// ms.
void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// An entry in infos wins over the file on disk. 0 means *info is filled; -1 leaves it untouched.
int FakeEngine::getModelInfo(const QString& path, ModelInfo* info)
{
    auto it = infos.find(path);
    if (it != infos.end()) {
        *info = it->second;
        return 0;
    }
    // A readable ".svgx" gives what its print parameters say.
    if (path.endsWith(QLatin1String(".svgx")) && PrintFiles::checkSvgxFile(path)) {
        SvgParser p(path.toUtf8().toStdString(), 4048);
        if (p.open() == 0) {
            *info = p.params().model;
            // Gives a predictable time that depends on the layers alone: 3 layers give 180.
            info->printTime = 60 * int(info->layerCount);
            return 0;
        }
    }
    return -1;
}

// Atomic because the test's thread switches it while job threads poll it in run().
std::atomic<bool> DirJob::s_hold{false};
// Guarded by s_lock. Jobs only append, so starts from earlier tests stay in it until a test clears
// it.
std::vector<QString> DirJob::s_starts;
std::mutex DirJob::s_lock;

namespace {
// A thread that can be started again after it ended.
class RunThread : public QThread {
public:
    explicit RunThread(std::function<void()> f) : m_f(std::move(f)) {}

protected:
    void run() override { m_f(); }

private:
    std::function<void()> m_f;
};
}  // namespace

DirJob::DirJob()
    : m_thread(new RunThread([this] { run(); })), m_stick(&testSystem().usbStick())
{
    // QThread emits finished from the ending thread; the queued connection passes it on in the
    // thread this object lives in.
    connect(m_thread, &QThread::finished, this, &FolderJob::finished, Qt::QueuedConnection);
}

// The thread runs a lambda that uses this object, and a QThread must not be destroyed while
// running, so the end is awaited first. While s_hold is set a started job does not end and this
// blocks: release the hold before destroying the job.
DirJob::~DirJob()
{
    m_thread->wait();
    delete m_thread;
}

// Call it before startWork(); the job takes its copy of the path when it begins.
void DirJob::setFolder(const QString& path)
{
    m_folder = path;
}

// Call it only when no job is running: QThread ignores start() on a running thread, but m_kind
// would already have changed under the job at work.
void DirJob::startWork(int kind)
{
    m_kind = kind;
    m_thread->start();
}

void DirJob::run()
{
    // The copy keeps the folder that is read and the folder that is reported the same for the
    // whole job.
    const QString folder = m_folder;
    {
        // The start is noted before the hold, and the lock is released again, so a test can see
        // that a held job has begun.
        std::lock_guard<std::mutex> g(s_lock);
        s_starts.push_back(folder);
    }
    while (s_hold.load())
        QThread::msleep(5);
    QDir d(folder);
    if (!d.exists()) {
        // A folder that does not exist is reported as an empty list, whatever the kind of job.
        emit sig_modelListFound(folder, QStringList());
        return;
    }
    QStringList entries;
    for (const QString& n : d.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        entries << Utils::joinPath(folder, n);
    // The greatest slice time comes first. The stable sort keeps entries with equal times in the
    // order the directory gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return PrintFiles::getSliceTime(a) > PrintFiles::getSliceTime(b);
    });
    if (m_kind == DeleteAll) {
        for (const QString& e : entries) {
            if (e.endsWith(QLatin1String(".svgx")))
                PrintFiles::removeModelFile(e, m_stick);
            else
                Utils::removeFile(e);
        }
        emit sig_deletedAll();
        return;
    }
    // The returned path is not needed; the call is made here so that its work is done on the job's
    // thread before the list is reported.
    for (const QString& e : entries)
        PrintFiles::getThumbPath(e, m_stick);
    emit sig_modelListFound(folder, entries);
}

namespace {
// No machine: nothing initialised, nothing printing, no file read.
class NoScreenEngine : public PrintScreenEngine {
public:
    bool isInitialized() override { return false; }
    bool isPrinting() override { return false; }
    int getModelInfo(const QString&, ModelInfo*) override { return -1; }
};
}  // namespace

// The stack does not own a given engine, so it must outlive the stack. With null the stack makes
// its own, so m_engine can be dereferenced from here on.
ScreenStack::ScreenStack(PrintScreenEngine* engine) : m_engine(engine)
{
    if (!m_engine) {
        m_noEngine = std::make_unique<NoScreenEngine>();
        m_engine = m_noEngine.get();
    }
    window = new QWidget;
    window->setFixedSize(1024, 600);
    window->show();
}

// Screens hold references to the engine, the job service and the machine, so they go first; those
// members are destroyed after this body. A screen that is already gone is a null QPointer, and
// deleting null does nothing.
ScreenStack::~ScreenStack()
{
    for (auto& s : m_stack)
        delete s.data();
    delete window;
    spinFor(0);
}

// Entries can be null when a screen was deleted elsewhere, so the search goes down to the first
// one still alive.
BaseWidget* ScreenStack::top() const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack[i])
            return m_stack[i];
    return nullptr;
}

QList<int> ScreenStack::types() const
{
    QList<int> t;
    for (auto& s : m_stack)
        if (s)
            t << s->widgetType();
    return t;
}

void ScreenStack::drop(BaseWidget* w)
{
    if (!w)
        return;
    // A screen may ask for the change from its own slot: like the main
    // window, delete it once that slot has returned.
    if (buildPrintScreens) {
        // Deletion comes later, so the screen is hidden now; findVisible() would otherwise still
        // find its widgets.
        w->hide();
        w->deleteLater();
    } else {
        delete w;
    }
}

namespace {
// The engine of the screens' tests without the machine: the files' facts as
// the program reads them; every start is taken and noted, nothing runs.
class NotingJobEngine : public JobEngine {
public:
    // Keeps a reference to the stack's started list, which is declared before the engine's pointer
    // there and so is destroyed after it.
    explicit NotingJobEngine(std::vector<QString>& started) : m_started(started) {}
    PrintFileFacts inspect(const QString& path) override { return inspectPrintFile(path); }
    // Only notes the path. status() stays Ready afterwards, so a test can start one file after
    // another.
    int print(const QString& path) override
    {
        m_started.push_back(path);
        return 0;
    }
    int pause() override { return 0; }
    int resume() override { return 0; }
    int abort() override { return 0; }
    MachineState status() const override { return MachineState::Ready; }
    void setFault() override {}
    bool pauseRequested() const override { return false; }
    bool isFinished() const override { return false; }
    PrintProgress progress() override { return PrintProgress(); }
    PrintJobRecord lastJob() const override { return PrintJobRecord(); }
    std::string exitCode() override { return std::string(); }

private:
    std::vector<QString>& m_started;
};
}  // namespace

// The first call fixes the engine and the machine, so buildPrintScreens and machine must be set
// before it; later changes have no effect on the service. A started job comes back through
// onChange() as WIDGET_PRINT, which builds the print screen or records the request, depending on
// buildPrintScreens.
PrintJobService& ScreenStack::jobs()
{
    if (!m_jobs) {
        if (buildPrintScreens)
            m_jobEngine = std::make_unique<PrinterJobEngine>();
        else
            m_jobEngine = std::make_unique<NotingJobEngine>(started);
        // A machine set by the test is used but not owned; the default one is owned by the stack.
        if (!machine) {
            m_machine = std::make_unique<PrinterMachine>();
            machine = m_machine.get();
        }
        m_jobs = std::make_unique<PrintJobService>(*m_jobEngine, *machine,
                                                   [](int layers) { updateTankCount(layers, true); });
        // A started job is shown on the print screen.
        connect(m_jobs.get(), &PrintJobService::jobStarted, this,
                [this](QString path, int) { onChange(WIDGET_PRINT, path); });
    }
    return *m_jobs;
}

// This calls jobs(), so it also fixes the choices made there. Screens already open keep the engine
// they were built with.
void ScreenStack::readThroughJobs()
{
    if (!m_jobsEngine)
        m_jobsEngine = std::make_unique<ServiceScreenEngine>(jobs());
    m_engine = m_jobsEngine.get();
}

void ScreenStack::open(WidgetType type, const QString& data)
{
    onChange(type, data);
}

void ScreenStack::onChange(WidgetType type, QString data)
{
    // Back to an existing lower (or equal) screen: drop those above.
    for (int i = 0; i < m_stack.size(); ++i) {
        // An open screen of this type is kept and refreshed, and data is not used. Its
        // updateWidget() runs last, once it is enabled and shown.
        if (m_stack[i] && m_stack[i]->widgetType() == type) {
            while (m_stack.size() > i + 1)
                drop(m_stack.takeLast().data());
            m_stack[i]->setEnabled(true);
            m_stack[i]->show();
            m_stack[i]->updateWidget();
            return;
        }
    }
    // The system's stick: the tests mount and remove it through the system.
    SystemManager& sys = testSystem();
    UsbStickPath& stick = sys.usbStick();
    SystemInfo& system = sys.systemInfo();
    BaseWidget* w = nullptr;
    switch (type) {
    case WIDGET_MAIN: w = new MainWidget(*m_engine, stick, window); break;
    case WIDGET_DISK: w = new DiskWidget(stick, newJob, window); break;
    case WIDGET_FILE_LIST: w = new FileListWidget(*m_engine, stick, newJob, data, window); break;
    case WIDGET_FILE_VIEW: w = new FileViewWidget(jobs(), *m_engine, stick, system, data, window); break;
    case WIDGET_TANK_RECORD: w = new TankRecordWidget(window); break;
    case WIDGET_GUIDANCE: w = new GuidanceWidget(window); break;
    case WIDGET_MATERIALS_INFO: w = new MaterialsInfo(window); break;
    case WIDGET_INSIDE_FILE_TEST:
        w = InsideFileTestWidget::open(data, jobs(), *m_engine, window);
        // New screens are built before the stack is touched, so a file that gives no screen leaves
        // the stack as it was.
        if (!w)
            return;
        break;
    case WIDGET_PRINT:
    case WIDGET_PRINT_DETAIL:
        if (buildPrintScreens) {
            if (type == WIDGET_PRINT_DETAIL) {
                w = new PrintDetail(jobs(), *m_engine, data, window);
                break;
            }
            auto* print = new PrintWidget(jobs(), *m_engine, system, stick, window);
            // Print requests are recorded even when the screen is built, and before showJob() can
            // refuse the job. onRequest is not called on this path.
            requests.append(qMakePair(int(type), data));
            if (!print->showJob(data)) {
                // The widget is not in the stack and not connected yet, so it can be deleted at
                // once.
                delete print;
                if (top())
                    top()->setEnabled(true);
                return;
            }
            w = print;
            break;
        }
        // fall through
    default:
        requests.append(qMakePair(int(type), data));
        if (onRequest)
            onRequest(int(type), data);
        // Nothing opens over the asking screen, so it must take input again.
        if (top())
            top()->setEnabled(true);
        return;
    }
    // A file list or details screen replaces one of its own type and the
    // screens above.
    for (int i = 0; i < m_stack.size(); ++i) {
        // The enum value is the screen's level, so the types in the stack rise from bottom to top.
        // With levels 1, 2 and 4 open, a request for 3 drops 4 and leaves 1, 2, 3.
        if (m_stack[i] && m_stack[i]->widgetType() >= type) {
            while (m_stack.size() > i)
                drop(m_stack.takeLast().data());
            break;
        }
    }
    // Hidden rather than deleted, so that a later request for its type can show it again.
    if (top())
        top()->hide();
    connect(w, &BaseWidget::sig_widgetChanged, this, &ScreenStack::onChange);
    w->move(0, 50);
    w->show();
    m_stack.append(w);
}

// Qt's active popup is asked first. Hidden popups and those with another object name do not count.
QWidget* newestPopup()
{
    if (QWidget* p = QApplication::activePopupWidget())
        if (p->isVisible() && p->objectName() == QLatin1String("BasePopupWidget"))
            return p;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName() != QLatin1String("BasePopupWidget"))
            continue;
        found = w;  // the last shown is the last in the list
    }
    return found;
}

// No popup or no text label gives an empty string, so a comparison fails instead of crashing.
QString popupText(QWidget* popup)
{
    if (!popup)
        return QString();
    auto* l = popup->findChild<QLabel*>(QStringLiteral("popupText"));
    return l ? l->text() : QString();
}

// True presses popupButtonI, false popupButtonII. The press may close the popup, so look it up
// again afterwards instead of reusing the pointer.
void clickPopupButton(QWidget* popup, bool first)
{
    ASSERT_NE(popup, nullptr);
    auto* b = popup->findChild<QAbstractButton*>(first ? QStringLiteral("popupButtonI")
                                                       : QStringLiteral("popupButtonII"));
    ASSERT_NE(b, nullptr);
    b->click();
    spinFor(20);
}

// Sends a real mouse click, so a hidden or disabled widget is a test failure. A failed ASSERT
// leaves only this helper; the calling test goes on.
void click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // A check box reacts only on its indicator and text.
    const QPoint at = w->inherits("QCheckBox") ? QPoint(10, w->height() / 2) : QPoint(w->width() / 2, w->height() / 2);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    spinFor(10);
}

// Widgets of hidden screens are skipped, so a name used by several stacked screens finds the one
// on show. Null when there is none.
QWidget* findVisible(const QString& objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QWidget* w : top->findChildren<QWidget*>(objectName))
            if (w->isVisible())
                return w;
        if (top->objectName() == objectName)
            return top;
    }
    return nullptr;
}

// Deletes and recreates the directories, so each starts empty. Settings are not touched;
// writeTanks() replaces those.
void resetData()
{
    PathManager* pm = Singleton<PathManager>::instance();
    for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY, PATH_DATA_VAR}) {
        Utils::removeDir(pm->get(id));
        PathManager::makeDir(pm->get(id));
    }
}

#include "PrintFileFixtures.h"

#include <QFile>
#include <QSettings>

// The slice time is text such as "2023-01-01 00:00:00" and decides the order in which DirJob lists
// the files. With huge, only x is extreme: 180000 wide, against 10 in y and 3 in z.
void writeModel(const QString& path, int layers, const char* sliceTime, const char* material, bool huge)
{
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(layers);
    fixtures::setAttribute(f.printParams, "slicetime", sliceTime);
    fixtures::setAttribute(f.printParams, "materialname", material);
    if (huge)
        f.printRange = fixtures::Attributes{{"minx", "-90000"}, {"miny", "-5"}, {"minz", "0"},
                                            {"maxx", "90000"},  {"maxy", "5"},  {"maxz", "3"}};
    ASSERT_TRUE(fixtures::writeSvgx(path.toStdString(), f)) << path.toStdString();
}

void writeQslModel(const QString& path, int xRes, int yRes, bool newer)
{
    fixtures::QslFile q;
    q.block.xRes = uint32_t(xRes);
    q.block.yRes = uint32_t(yRes);
    if (newer)
        q.version = {{9, 9, 9, 9}};
    ASSERT_TRUE(fixtures::writeQsl(path.toStdString(), q)) << path.toStdString();
}

// Replaces all settings, not just the tanks. With no tanks neither group is written and current is
// ignored.
void writeTanks(const QList<QPair<QString, int>>& tanks, int current)
{
    QSettings s;
    s.clear();
    if (!tanks.isEmpty()) {
        s.beginWriteArray(QStringLiteral("TankTable"), tanks.size());
        for (int i = 0; i < tanks.size(); ++i) {
            // Array entries are numbered from 1 in the file: tanks[0] is read back as
            // TankTable/1/tankName.
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("tankName"), tanks[i].first);
            s.setValue(QStringLiteral("printLayerCount"), QString::number(tanks[i].second));
            s.setValue(QStringLiteral("printLayerMaxCount"), QStringLiteral("15000"));
        }
        s.endArray();
        // This index counts from 0 and is not checked, so a test can store one outside the table.
        s.setValue(QStringLiteral("TankTableInfo/currentIndex"), current);
    }
    // Writes the file now, for readers that go to its bytes.
    s.sync();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A missing key gives an empty string, the same as an empty value.
QString settingsValue(const QString& key)
{
    QSettings s;
    return s.value(key).toString();
}
