/*
 * Keeps the tank table in QSettings: the tanks as the array "TankTable" and the current index
 * under "TankTableInfo". Loading and saving move the whole table through a TankTableCopy, while
 * saveCurrentTankIndex() leaves the tanks alone. newTankName() works only on the list it is given.
 */
#include "screens/print/TankRecords.h"

#include <QSettings>

TankTableCopy loadTankTable()
{
    TankTableCopy t;
    QSettings s;
    // Gives 0 when the array is missing, so the list stays empty.
    const int n = s.beginReadArray(QStringLiteral("TankTable"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        TankRecord r;
        r.tankName = s.value(QStringLiteral("tankName")).toString();
        r.printLayerCount = s.value(QStringLiteral("printLayerCount")).toString();
        r.printLayerMaxCount = s.value(QStringLiteral("printLayerMaxCount")).toString();
        t.tanks.append(r);
    }
    // The array must be closed before the index is read, or the key would be looked up inside
    // "TankTable". The index is returned as stored, without a check against the number of tanks.
    s.endArray();
    t.current = s.value(QStringLiteral("TankTableInfo/currentIndex"), 0).toInt();
    return t;
}

void saveTankTable(const TankTableCopy& t)
{
    QSettings s;
    // Writing an array replaces only the entries it reaches, so the old groups go first. Otherwise
    // a shorter table would leave old tanks' keys in the settings.
    s.remove(QStringLiteral("TankTable"));
    s.remove(QStringLiteral("TankTableInfo"));
    if (!t.tanks.isEmpty()) {
        s.beginWriteArray(QStringLiteral("TankTable"), t.tanks.size());
        for (int i = 0; i < t.tanks.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("tankName"), t.tanks[i].tankName);
            s.setValue(QStringLiteral("printLayerCount"), t.tanks[i].printLayerCount);
            s.setValue(QStringLiteral("printLayerMaxCount"), t.tanks[i].printLayerMaxCount);
        }
        s.endArray();
        s.setValue(QStringLiteral("TankTableInfo/currentIndex"), t.current);
    }
    s.sync();
    s.sync();
}

void saveCurrentTankIndex(int index, int tankCount)
{
    QSettings s;
    // An index outside the table leaves the stored one unchanged.
    if (tankCount > 0 && index >= 0 && index < tankCount)
        s.setValue(QStringLiteral("TankTableInfo/currentIndex"), index);
    s.sync();
    s.sync();
}

QString newTankName(const QList<TankRecord>& tanks)
{
    // Repeat until no tank has the name: a single pass would hand out a
    // name already taken by an earlier tank ("Tank-3", "Tank-2" -> "Tank-3").
    int n = tanks.size();
    // Ends because the list is finite. For "Tank-3" and "Tank-2" the search starts at 2, finds 2
    // and 3 taken and returns "Tank-4"; an empty list gives "Tank-0".
    for (;;) {
        const QString candidate = QStringLiteral("Tank-%1").arg(n);
        bool used = false;
        for (const TankRecord& r : tanks)
            used = used || r.tankName == candidate;
        if (!used)
            return candidate;
        ++n;
    }
}
