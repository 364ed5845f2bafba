#pragma once

#include "uikit/TankTable.h"

#include <QList>

// The whole tank table as the tank screens read and write it.
struct TankTableCopy {
    QList<TankRecord> tanks;
    int current = 0;  // "currentIndex", 0 when missing
};

TankTableCopy loadTankTable();
// Rewrites both groups from the copy (neither when it is empty).
void saveTankTable(const TankTableCopy& table);
// Writes only "currentIndex" (nothing but the flush when there are no tanks).
void saveCurrentTankIndex(int index, int tankCount);
// "Tank-%1" with the first n, from count on, that no tank carries.
QString newTankName(const QList<TankRecord>& tanks);
