#pragma once

#include <QObject>
#include <QString>

// The machine's name: "MachineName" of General.json (held by MachineConfig),
// and the one place its changes are announced to whoever shows or publishes
// it (the window's status bar, the discovery answer).
//
// - rename(name): a peer's rename (the command port's ~M610, whose codec has
//   already cleaned the text): stores the name, saves General.json, then
//   announces it (renamed).
// - announce(name): a name another writer has already stored (the settings
//   screen, the factory reset): announced only.
// - GUI thread only.
class MachineName : public QObject {
    Q_OBJECT
public:
    explicit MachineName(QObject* parent = nullptr);

    // The stored name.
    static QString name();
    void rename(const QString& name);
    void announce(const QString& name);

signals:
    void renamed(QString name);
};
