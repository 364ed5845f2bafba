/*
 * Checks a WPA passphrase and derives the network key from it; wpaPsk() runs the check first, so
 * the derivation only sees valid input.
 */
#include "system/WifiKeys.h"

#include <openssl/evp.h>

WifiKeys::PassphraseCheck WifiKeys::checkWpaPassphrase(const QString& passphrase)
{
    // Characters are checked before the length, so a short passphrase with an accented letter
    // reports PassphraseCharacters.
    for (QChar c : passphrase)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return PassphraseCharacters;
    if (passphrase.size() < 8 || passphrase.size() > 63)
        return PassphraseLength;
    return PassphraseOk;
}

QString WifiKeys::wpaPsk(const QByteArray& ssid, const QString& passphrase)
{
    if (checkWpaPassphrase(passphrase) != PassphraseOk || ssid.isEmpty() || ssid.size() > 32)
        return QString();
    // After the check each character is one byte, so pass.size() equals the passphrase's length.
    const QByteArray pass = passphrase.toLatin1();
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), pass.size(), reinterpret_cast<const unsigned char*>(ssid.constData()),
                               ssid.size(), 4096, sizeof key, key) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key), sizeof key).toHex());
}
