/*
 * A failed job returns before any read, so no leftover address is reported.
 */
#include "system/WlanAddress.h"

#include "core/Utils.h"

QString wlanAddressAfter(NetResult result)
{
    if (result != NET_RESULT_OK)
        return QString();
    const QString address = Utils::getWlanIp();
    return address.isEmpty() ? Utils::getWlanIp() : address;
}
