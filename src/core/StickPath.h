#pragma once

#include <QString>

// Where the USB stick is mounted, as its owner knows it.
//
// usbPath() is the mount path of the stick that is mounted now ("/media/sda1"
// on the board), or "" when no stick is mounted. It says nothing about the
// files on the stick: the stick may go at any moment, so a caller still
// checks what it opens there. holds(path) is true when a stick is mounted
// and path is its mount path or lies below it ("/media/sda1/a.svgx", not
// "/media/sda10/a.svgx"; a mount path given with a trailing '/' holds every
// path beginning with it).
//
// Threads: every implementation answers usbPath(), and so holds(), from any
// thread (copies and print jobs ask from their own threads). Users take it
// by reference, or by pointer where "no stick at all" is meaningful; the
// object must outlive them.
class StickPath {
public:
    virtual ~StickPath() = default;

    virtual QString usbPath() const = 0;
    bool holds(const QString& path) const;
};
