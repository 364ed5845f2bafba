#pragma once

// Doubles and a small screen stack for the print workflow screen tests.
//   FakeEngine  - the machine's state and files as the screens read them.
//   DirJob      - the folder jobs on a thread of their own; can be held.
//   ScreenStack - a window's screen stack: drops screens above a lower
//                 request, records requests for screens it does not build
//                 (the print screen, ...), and asks for the print screen
//                 when its print-job service has started a job (as the
//                 program's job-start presenter does). It hands its screens
//                 the engine it was made with and the system's stick.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "uikit/BaseWidget.h"
#include "uikit/ImageButton.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "engine/job/PrintJobService.h"
#include "screens/print/PrintScreenServices.h"
#include "engine/job/PrinterJobEngine.h"
#include "engine/job/PrinterMachine.h"
#include "support/RecordingMachine.h"
#include "core/Utils.h"
#include "support/TestSystem.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
void spinFor(int ms);

class FakeEngine : public PrintScreenEngine {
public:
    bool initialized = true;
    bool printing = false;
    std::map<QString, ModelInfo> infos;  // by path; others fail

    bool isInitialized() override { return initialized; }
    bool isPrinting() override { return printing; }
    int getModelInfo(const QString& path, ModelInfo* info) override;
};

class StickPath;

// The model-list and delete-all jobs on a thread of their own, with the
// system's stick.
class DirJob : public FolderJob {
    Q_OBJECT
public:
    DirJob();
    ~DirJob() override;
    void setFolder(const QString& path) override;
    void startWork(int kind) override;
    bool isRunning() const override { return m_thread->isRunning(); }
    bool wait(int ms) override { return m_thread->wait(ms < 0 ? ULONG_MAX : unsigned(ms)); }

    // Jobs hold before they list while this is set (test switch).
    static std::atomic<bool> s_hold;
    // Every start of any job, with the folder it read.
    static std::vector<QString> s_starts;
    static std::mutex s_lock;

private:
    void run();
    QThread* m_thread;
    const StickPath* m_stick;
    QString m_folder;
    int m_kind = ModelList;
};

class ScreenStack : public QObject {
    Q_OBJECT
public:
    // The screens read the machine's state and files through engine;
    // without one, a machine that is not initialised and reads no file.
    explicit ScreenStack(PrintScreenEngine* engine = nullptr);
    ~ScreenStack() override;

    BaseWidget* top() const;
    template <typename T>
    T* topAs() const
    {
        return qobject_cast<T*>(top());
    }
    QList<int> types() const;
    // Requests for screens this stack does not build, in order.
    QList<QPair<int, QString>> requests;
    // Called for each such request (the print screen's start, for one).
    std::function<void(int, const QString&)> onRequest;

    void open(WidgetType type, const QString& data = QString());

    QWidget* window = nullptr;
    // Build the print and print details screens, with the print-job
    // service on the machine object, instead of only recording the request
    // for them (set before the first screen is opened).
    bool buildPrintScreens = false;
    // The print-job service the screens ask (made on first use): on the
    // machine object when the print screens are built, else on an engine
    // that takes every start and runs nothing (its starts in `started`);
    // with the test's machine when one is set before (the layer test's
    // hold), else the machine object's adapter.
    PrintJobService& jobs();
    std::vector<QString> started;
    Machine* machine = nullptr;
    // The screens opened from now on read the machine's state and files
    // through jobs() (the program's engine).
    void readThroughJobs();
    // The engine the stack's screens read.
    PrintScreenEngine& engine() const { return *m_engine; }
    // Makes the folder jobs of the screens opened from now on.
    FolderJobMaker newJob = []() -> FolderJob* { return new DirJob; };

public slots:
    void onChange(WidgetType type, QString data);

private:
    void drop(BaseWidget* w);
    QList<QPointer<BaseWidget>> m_stack;
    std::unique_ptr<JobEngine> m_jobEngine;
    std::unique_ptr<PrinterMachine> m_machine;
    std::unique_ptr<PrintJobService> m_jobs;
    std::unique_ptr<PrintScreenEngine> m_noEngine;
    std::unique_ptr<PrintScreenEngine> m_jobsEngine;
    PrintScreenEngine* m_engine = nullptr;
};

// The newest visible popup of the application, or null.
QWidget* newestPopup();
QString popupText(QWidget* popup);
void clickPopupButton(QWidget* popup, bool first);
void click(QWidget* w);
QWidget* findVisible(const QString& objectName);

// A temporary print queue, history and stick under /data and /media of the
// simulated board.
void resetData();

// A ".svgx" of n layers with the given slice time and material; huge puts
// its print range far outside any build volume.
void writeModel(const QString& path, int layers, const char* sliceTime, const char* material = "Resin-A",
                bool huge = false);
// A ".qsl" for a machine of xRes x yRes; newer gives a file version this
// reader does not know.
void writeQslModel(const QString& path, int xRes, int yRes, bool newer = false);
// The tank table: names and counts, and the current index.
void writeTanks(const QList<QPair<QString, int>>& tanks, int current);
QByteArray fileBytes(const QString& path);
QString settingsValue(const QString& key);
