#pragma once

#include <QByteArray>
#include <QString>

// The keys of a Wi-Fi network in the forms the radio's daemons read back
// exactly. Pure functions; any thread.
//
// A WPA passphrase is 8 to 63 printable ASCII characters (space to '~',
// quotes and backslashes included). The Wi-Fi client's configuration does
// not hold the passphrase itself but the 256-bit key derived from it and
// the network's name: PBKDF2-HMAC-SHA1 over the passphrase with the SSID's
// bytes as salt, 4096 rounds, 32 bytes, written as 64 hexadecimal digits
// ("psk=" without quotes). wpa_supplicant uses that key as it stands, so
// no character of the passphrase needs quoting or escaping.
class WifiKeys {
public:
    enum PassphraseCheck {
        PassphraseOk = 0,
        PassphraseLength,      // fewer than 8 or more than 63 characters
        PassphraseCharacters,  // a character outside printable ASCII
    };
    static PassphraseCheck checkWpaPassphrase(const QString& passphrase);

    // The 64 lower-case hex digits of the network key; "" when the
    // passphrase is not a valid WPA passphrase, the SSID is empty or longer
    // than 32 bytes, or the derivation failed.
    static QString wpaPsk(const QByteArray& ssid, const QString& passphrase);
};
