#pragma once

#include "uikit/BasePopupWidget.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class HLLabel;
class QProgressBar;
class StickPath;

// Copies one file on the copy popup's own thread. Results: 0 copied, -1 the
// source cannot be opened, -2 the target cannot be opened, -3 the USB stick
// went away, -4 reading failed, -5 writing failed.
//
// The data goes to a temporary file beside the target, which replaces the
// target only once every byte is written and flushed: a failed, abandoned or
// interrupted copy never leaves a partial target (and leaves an older file
// of that name as it was). The stick tells whether a path lies on it; it
// must outlive the worker.
class Worker : public QObject {
    Q_OBJECT
public:
    explicit Worker(const StickPath& stick, std::shared_ptr<std::atomic<bool>> abandon = nullptr);

public slots:
    void doWork(QString from, QString to);

signals:
    void progress(float percent);
    void workResult(int res);

private:
    const StickPath& m_stick;
    std::shared_ptr<std::atomic<bool>> m_abandon;
};

// The full-screen copy popup: a progress bar and "done/totalM", the copy
// running on a worker thread. It does not close itself: whoever receives
// copyResult closes or releases it. The stick (which must outlive the popup)
// tells when a copy to or from it lost it.
class CopyWidget : public BasePopupWidget {
    Q_OBJECT
public:
    CopyWidget(QString from, QString to, const StickPath& stick, QWidget* parent = nullptr);
    ~CopyWidget() override;

    QProgressBar* progressBar() const { return m_progress; }
    HLLabel* amountLabel() const { return m_amount; }
    double total() const { return m_total; }

signals:
    void copy(QString from, QString to);
    void copyResult(int res);

public slots:
    void slot_startWork();
    void slot_progress(float percent);
    void slot_workResult(int res);
    void setText(QString text) override;

private:
    QString m_from;
    QString m_to;
    const StickPath& m_stick;
    HLLabel* m_amount = nullptr;
    QProgressBar* m_progress = nullptr;
    double m_total = 0;
    // The library's one QThread: the worker is a QObject whose slot runs in
    // this thread's event loop and whose end is its finished(). Every other
    // thread here (input readers) is a PThread with an explicit stack size.
    QThread m_workThread;
    // Set when the popup goes away mid-copy: the worker stops at the next
    // block and discards what it wrote.
    std::shared_ptr<std::atomic<bool>> m_abandon;
};
