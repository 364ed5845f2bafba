#pragma once
// A printer that has left the factory and been used, for the factory reset's
// tests (its steps on their own and the reset through the settings screen):
// what the factory set, which a reset keeps, and what a user left, which a
// reset erases or puts back. Both save through the configuration handed in,
// into the files it was initialised with.

#include <string>

#include "TempDir.h"
#include "core/MachineConfig.h"

// The calibration, the serial number, the use counters, the light
// calibration, the printing parameters and the service settings of
// General.json (network test, door switch, cloud server); saved.
inline void factorySettings(MachineConfig& config)
{
    config.XScale = 10050;
    config.LightCurrent = 63;
    config.ZOffset = 1.25f;
    config.savePrinterConfig();
    config.machineSelrial = std::string("SN-TEST-7");
    config.saveSerial();
    config.PrintTime = 3600;
    config.saveUsedTime();
    config.Duty = {"10", "20"};
    config.Lux = {"1.5", "3.0"};
    config.saveLightIntensitySTA();
    config.printingPara.SettleTime = 1234;
    config.savePrintingPara();
    config.TestNetFlag = true;
    config.DoorFlag = true;
    config.CloudServerAddr = std::string("https://cloud.example.net");
    config.saveGeneral();
}

// The user's settings (machine name, Wi-Fi switch, key tone, the hotspot's
// name and password; the language is the caller's) saved, and in etc the
// remembered Wi-Fi passwords, a network to join, "config" and a cloud
// registration code.
inline void userSettings(MachineConfig& config, const std::string& etc)
{
    config.MachineName = std::string("Workshop & Co");
    config.WifiFlag = true;
    config.KeyToneFlag = true;
    config.saveGeneral();
    config.HotspotSSID = std::string("Tessel-AP");
    config.HotspotPWD = std::string("hotspot-secret");
    config.saveWiFiConfig();
    writeFile(etc + "/wifipass.cfg", "[General]\nHomeNet=x\n");
    writeFile(etc + "/wifi.cfg", "network={\n\tssid=\"HomeNet\"\n\tpsk=\"password123\"\n}\n");
    writeFile(etc + "/config", "x=1\n");
    writeFile(etc + "/KVCloudRegCode.txt", "ABC123\n");
}
