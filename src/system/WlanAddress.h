#pragma once

#include <QString>

#include "system/NetTypes.h"

// The address wlan0 holds once a network job (a Wi-Fi join, the hotspot)
// ended with result: "" when the job failed or the link has no address.
// The address is read a second time when the first read finds none: it can
// lag the job's end by a moment. No state, no lock; any thread.
QString wlanAddressAfter(NetResult result);
