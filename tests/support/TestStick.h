#pragma once
// A stick a test mounts and pulls by hand: the mount path it is given, ""
// for none. Safe from any thread (copies and jobs ask from their own).

#include <mutex>

#include <QString>

#include "core/StickPath.h"

class TestStick : public StickPath {
public:
    TestStick() = default;
    explicit TestStick(QString path) : m_path(std::move(path)) {}

    void setUsbPath(const QString& path)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_path = path;
    }
    QString usbPath() const override
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_path;
    }

private:
    mutable std::mutex m_lock;
    QString m_path;
};
