#pragma once
// Qt values of the std::string paths and bytes the test helpers and the
// print-file fixtures hand out (TempDir paths, built PNGs and print files):
//
//   Utils::scaledPixmap(q(dir.file("a.png")), 33, 77);
//   PrintFiles::saveImage(q(path), bytes(fixtures::halfBlackPng()));
//
// q() reads the text as UTF-8; bytes() copies every byte, NULs included.

#include <string>

#include <QByteArray>
#include <QString>

inline QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

inline QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<int>(s.size()));
}
