#pragma once

#include <functional>

#include <QString>

class LanguageService;

// The factory reset's work on the printer's files, one call per step of the
// reset screen. What the user set or left goes back to how the printer left
// the factory; what the factory set is kept:
// - erased: the remembered Wi-Fi passwords ("wifipass.cfg"), the Wi-Fi
//   client's configuration ("wifi.cfg", the network joined at start), the
//   cloud registration code, the file "config", and on request every model
//   file of the print queue and of the print history (their folders stay,
//   empty, so uploads and copies land there at once);
// - back to their defaults, saved and applied at once: the user's settings
//   of General.json (language, machine name, Wi-Fi switch, key tone) and of
//   WiFiConfig.json (the hotspot's name and password, the last network
//   mode); the running program switches to the default language (through
//   the language service handed in) and announces the default name
//   (through the announcer handed in);
// - kept byte for byte: the calibration and the machine's description
//   (PrinterConfig.json, PrintingPara.json, LightIntensitySTA.json, the
//   light mask), the serial number, the use counters (UsedTime.json), the
//   printer's own hotspot passphrase ("hotspot-default.cfg") and the service
//   settings of General.json (machine type, cloud and update servers, log
//   level, door switch, the offered interfaces).
// Each step runs on the GUI thread and returns whether it did all of its
// work; a settings file that could not be saved is named in the log (the
// step's line of success is then left out) and the step goes on with the
// rest of its work.
namespace FactoryReset {

// The Wi-Fi passwords, the Wi-Fi client's configuration and the hotspot's
// password.
bool erasePasswords();
// The user's settings back to their defaults (saved and applied), the
// registration code and "config". The default language is loaded into
// language and the default machine name handed to announceName (when set).
bool resetSettings(LanguageService& language, const std::function<void(const QString&)>& announceName);
// Every model file of the print queue and the print history with their
// thumbnails; the folders are made again at once, empty.
bool eraseModels();

}  // namespace FactoryReset
