#pragma once

#include <QObject>
#include <QString>

// Tells whoever shows or sends the machine's name (the status bar, the
// discovery reply, the machine information screen) that it changed. It keeps
// no copy: the name lives in the configuration, written by whoever changes
// it before announcing it.
//
// Threads: the object and its signal belong to the thread that created it
// (the GUI thread).
class MachineNameNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Emits sig_machineNameChange with the new name.
    void announce(const QString& name);

signals:
    void sig_machineNameChange(QString name);
};
