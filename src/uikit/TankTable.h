#pragma once

#include <QString>

// The resin tanks and the layers printed on each tank's film, kept in the
// application's settings file (the default QSettings: organisation and
// application names set at start-up):
//
//   [TankTable]
//   1\tankName=Tank-0
//   1\printLayerCount=1234
//   1\printLayerMaxCount=15000
//   size=1
//   [TankTableInfo]
//   currentIndex=0
//
// Entries are numbered from 1 in the file; every index the program uses is
// 0-based. All three entry values are stored as text.
struct TankRecord {
    QString tankName;
    QString printLayerCount;
    QString printLayerMaxCount;
};

// The film life the warnings are measured against, in layers.
constexpr int kTankFilmLife = 15000;

// The current tank's name; "" when there is no valid current tank.
QString currentTankName();
// Sets the current tank's count to layers, or adds layers to it when
// accumulate is set. 0, or -1 when there is no valid current tank, its count
// cannot be read (accumulating) or the file could not be written.
int updateTankCount(int layers, bool accumulate);
// True when the current tank's film has less than fraction of its life left.
bool currentTankRemainLess(float fraction);
// True when some tank has exactly this name (case-sensitive).
bool isTankNameUsed(const QString& name);
