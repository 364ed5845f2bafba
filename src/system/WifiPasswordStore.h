#pragma once

#include <string>

#include <QString>

// The store of Wi-Fi passwords: "wifipass.cfg" in the settings folder
// (PathManager's PATH_WIFI_PASS_CFG, asked at every call), QSettings INI,
// one key per SSID (the scanner's form of it). The file is created with
// mode 0600 and kept readable by root only.
//
// A password P is not stored as typed: two groups of five characters of its
// MD5 digest (lower-case hex) are put into it, the first five at position 4
// (or at the end of a shorter P), then the last five at position 11 of that
// text (or at its end). The positions of a stored text follow from its
// length, so every password, the empty one too, comes back as it was.
//
// Holds no state of its own: the file is the one owner. Any thread, one
// call at a time per store file (the settings writer does not lock).
class WifiPasswordStore {
public:
    void save(const std::string& ssid, const QString& password);
    // The password of ssid, "" when there is none.
    QString load(const std::string& ssid) const;
    // Nothing happens when the file does not exist.
    void remove(const std::string& ssid);
    // The first SSID of the store in its key order, "" when it is empty.
    void firstSsid(std::string& ssid) const;

    // The stored form of a password and back (pure).
    static QString storedText(const QString& password);
    static QString passwordOf(const QString& stored);

private:
    QString path() const;
};
