#pragma once

#include <QObject>

// Relays signals between screens that do not know each other and the main
// window. A process-wide object reached through Singleton<SignalRepeater>.
class SignalRepeater : public QObject {
    Q_OBJECT
public:
    explicit SignalRepeater(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void transSignal(int sig);
    // The cloud switch of the settings screen.
    void transStateChanged(int state);
    // The answer of the status-information popup: mail the error logs.
    void transSendErrorLogToMail(bool ret);
};
