#pragma once

#include <QObject>
#include <QString>

class StickPath;

// Copies an update package from the USB stick to local storage on the
// calling (GUI) thread, reporting whole percents and keeping the screen
// alive between blocks. A failed copy leaves no target behind; a copy that
// lost the stick (which must outlive this object) fails.
class FileDownloador : public QObject {
    Q_OBJECT
public:
    explicit FileDownloador(const StickPath& stick, QObject* parent = nullptr);
    ~FileDownloador() override;

    // True when the whole file was copied; sig_downloadFinished(true)
    // follows 500 ms later. A call made while one runs returns false.
    bool download(const QString& from, const QString& to);

signals:
    void sig_downloadFinished(bool result);
    void sig_downloadProgress(int percent);

public slots:
    void slot_downloadFinished();
    void slot_requestProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    const StickPath& m_stick;
    bool m_failed = false;
    QObject* m_reply = nullptr;
    bool m_busy = false;
};
