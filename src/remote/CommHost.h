#pragma once

#include <atomic>

#include <QString>

// What the command protocol needs from the rest of the machine: where print
// files go, the LCD width, the printer status and what happens once a file
// has arrived. The program gives the servers one wired to the printer, the
// configuration and the path table; tests give their own.
class CommHost {
public:
    virtual ~CommHost() = default;

    // Folder of the print files received ("/data/model").
    virtual QString modelDir() const = 0;
    // LCD mask width in pixels (XRes); sets the read size in direct image mode.
    virtual int xRes() const = 0;
    // The printer status (PrintStatus: 1 ready, 3 printing, 4 paused, 5 busy ...).
    virtual int printStatus() const = 0;
    virtual void setPrintStatus(int status) = 0;

    // Free bytes on the file system of dir; negative when it cannot be read.
    virtual qint64 freeSpace(const QString& dir) const;
    // A file has arrived completely under its final name (thumbnails etc.).
    virtual void uploadCompleted(const QString& path);
};

// The program's host: the model folder of the path table, XRes of the
// configuration store. The printer status is kept here until the printer
// object takes it over (a subclass wired to it replaces these two).
class MachineCommHost : public CommHost {
public:
    QString modelDir() const override;
    int xRes() const override;
    int printStatus() const override { return m_status.load(); }
    void setPrintStatus(int status) override { m_status.store(status); }

private:
    std::atomic<int> m_status{1};
};

// Stand-alone host with its own model folder and LCD width and a status kept
// here (ready at start); for tests and tools that must not touch "/data".
class StandaloneCommHost : public CommHost {
public:
    explicit StandaloneCommHost(const QString& modelDir = QString(), int xRes = 5760);

    QString modelDir() const override { return m_modelDir; }
    int xRes() const override { return m_xRes; }
    int printStatus() const override { return m_status.load(); }
    void setPrintStatus(int status) override { m_status.store(status); }

    void setModelDir(const QString& dir) { m_modelDir = dir; }
    void setXRes(int xRes) { m_xRes = xRes; }

private:
    QString m_modelDir;
    int m_xRes;
    std::atomic<int> m_status{1};
};
