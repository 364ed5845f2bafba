#pragma once

#include <functional>

#include <QString>

// Where the print engine learns the mount path of the USB stick (the debug
// layer images and the saved light-uniformity mask go there). The system
// manager sets the source at start-up; without one no stick is mounted and
// the path is the empty text. The source must be safe to call from any
// thread: the layer-image and remote-command threads read it.
class UsbPath {
public:
    static void setSource(std::function<QString()> source);
    // The current mount path, "" when no stick is mounted.
    static QString current();
};
