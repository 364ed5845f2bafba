#pragma once
// The program's tank table with one fresh film, for tests and benchmarks
// that start the program and print.

#include <QSettings>
#include <QString>

// A fresh film in the tank table, so no film-life question stands in the
// way of a print.
inline void freshFilm()
{
    QSettings s(QStringLiteral("Korvane"), QStringLiteral("Tessel6K"));
    s.beginWriteArray(QStringLiteral("TankTable"), 1);
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("tankName"), QStringLiteral("Tank-0"));
    s.setValue(QStringLiteral("printLayerCount"), QStringLiteral("0"));
    s.setValue(QStringLiteral("printLayerMaxCount"), QStringLiteral("15000"));
    s.endArray();
    s.setValue(QStringLiteral("TankTableInfo/currentIndex"), 0);
    s.sync();
}
