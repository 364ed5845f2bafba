#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/ConfigText.h"
#include "core/PrintingPara.h"
#include "core/Singleton.h"

// The printer's persistent settings. They live in seven files of the
// configuration directory ("/data/etc" on the printer):
//   General.json, PrinterConfig.json, UsedTime.json, PrintingPara.json,
//   Serial, WiFiConfig.json, LightIntensitySTA.json
// Members are named after their keys and are read and assigned directly;
// after a change the caller saves the file concerned. Texts are ConfigText,
// which copies under the store's text lock, since server threads read them
// while the GUI thread changes them.
//
// Loading never throws: a file that cannot be parsed leaves every member of
// that file as it was. A key of the wrong JSON type (a bool, a text, a list
// or an object where a number is expected, a number where a text or a bool
// is expected, a number the member cannot hold, such as a negative one for
// an unsigned member), and every key of a group that is not an object,
// gives its member the key's default; the file and the key are logged.
// Settings that drive the motor, the light, the log or the screen have
// ranges (below, and PrintingParaRanges for PrintingPara.json): a value
// outside its range, or a real number that is not finite, falls back to the
// key's default with a warning naming file and key; the machine name is cut
// to its cap. The machine's name and model and the serial, which peers read
// as one line or field, lose their control characters (PlainText), with the
// same warning. The
// writer never writes a number JSON cannot hold (a non-finite one is
// written as 0). Saving writes a temporary file beside the real one, flushes
// it to disk and renames it over the real one, so a power cut leaves either
// the old or the new file, never a partial one.
class MachineConfig {
public:
    // Limits of the settings that size buffers or drive the light; a file
    // value outside them falls back to the default with a warning.
    static constexpr unsigned int kMaxResolution = 8192;   // XRes, YRes (pixels)
    static constexpr unsigned int kMaxLightCurrent = 100;  // LightCurrent* (percent)
    // The light's PWM: its frequency (the light screen's range) and source.
    static constexpr unsigned int kMinLightFrequency = 1000;   // Hz
    static constexpr unsigned int kMaxLightFrequency = 25000;  // Hz
    static constexpr unsigned int kDefaultLightFrequency = 1000;
    static constexpr unsigned int kMaxPWMSource = 3;  // PWM0..PWM3
    static constexpr unsigned int kDefaultPWMSource = 2;
    // The Z axis. The pitch (µm per motor turn) sets the micro-steps per
    // millimetre (16 x 200000 / Pitch); with these limits the position and
    // travel handed to the FPGA (axis length and twice it, in micro-steps)
    // stay far inside its 32-bit registers.
    static constexpr unsigned int kMinPitch = 500;
    static constexpr unsigned int kMaxPitch = 20000;
    static constexpr unsigned int kDefaultPitch = 2000;
    // The axis length: the machines of this family have a 200 mm axis; the
    // factory's axis length editor sets it within these limits, the top
    // being the longest axis the default homing descent (210 mm) reaches
    // from the top.
    static constexpr float kMinZLength = 50.0f;   // mm
    static constexpr float kMaxZLength = 210.0f;  // mm
    static constexpr float kDefaultZLength = 200.0f;
    // The Z motor's own motion blocks (MotorParaI, MotorParaII): A and D
    // (no unit), V (mm/s) and X (mm) above zero; a D of zero would turn the
    // block into a preset move the moment it is set.
    static constexpr float kMinMotion = 0.01f;
    static constexpr float kMaxAcceleration = 20.0f;
    static constexpr float kMaxVelocity = 20.0f;
    static MotorPara defaultHomingMotion();   // MotorParaI
    static MotorPara defaultBackOffMotion();  // MotorParaII
    // The mask's size (mm) and the rotation of layer images (degrees).
    static constexpr float kMinMaskSize = 1.0f;
    static constexpr float kMaxMaskSize = 1000.0f;
    static constexpr float kDefaultWidth = 198.14f;
    static constexpr float kDefaultHeight = 128.84f;
    static constexpr float kMaxRotate = 360.0f;
    // The log: DBUG (0) to TEST (4); and the machine name, capped as the
    // command port's name command caps it (bytes of UTF-8).
    static constexpr int kMaxLogLevel = 4;
    static constexpr size_t kMaxMachineNameBytes = 128;

    MachineConfig();
    ~MachineConfig();
    // Every member at its default (as a new store has them).
    static const MachineConfig& stock();
    MachineConfig(const MachineConfig&) = delete;
    MachineConfig& operator=(const MachineConfig&) = delete;

    // Sets the seven paths to dir + "/" + file name, loads every file, then
    // writes every file back whole (missing keys filled in, unknown keys
    // dropped).
    void initialize(const std::string& dir);

    // Each returns 0 when the file was read and parsed, -1 otherwise (then no
    // member changes). The path is an argument so that files can be imported
    // from elsewhere (a USB stick).
    int loadGeneral(const std::string& path);
    int loadPrinterConfig(const std::string& path);
    int loadUsedTime(const std::string& path);
    int loadPrintingPara(const std::string& path);
    // How many values of the right key but an unusable type or range the
    // loaders have refused so far (each took its default).
    static unsigned refusedValueCount();
    int loadSerial(const std::string& path);
    int loadWiFiConfig(const std::string& path);
    int loadLightIntensitySTA(const std::string& path);

    // Each rewrites its own file from the members; false when the file could
    // not be written (the old file is left as it was, the error logged).
    bool saveGeneral();
    bool savePrinterConfig();
    bool saveUsedTime();
    bool savePrintingPara();
    bool saveSerial();
    bool saveWiFiConfig();
    bool saveLightIntensitySTA();

    void setGeneralDefaults();
    // The settings a user makes back to their defaults: Language,
    // MachineName, WifiFlag and KeyToneFlag of General.json, and HotspotSSID,
    // HotspotPWD and WifiStatus of WiFiConfig.json. Nothing is saved.
    void setUserSettingsDefaults();
    void setPrinterConfigDefaults();
    void setPrintingParaDefaults();

    void resetUsedTime();
    void clearSerial();
    void clearLightIntensity();
    void syncDisk();

    // The document each saver writes (the exact file contents).
    std::string generalText() const;
    std::string printerConfigText() const;
    std::string usedTimeText() const;
    std::string printingParaText() const;
    std::string serialText() const;
    std::string wifiConfigText() const;
    std::string lightIntensitySTAText() const;

    // General.json
    ConfigText Language;
    ConfigText MachineName;
    ConfigText MachineType;
    ConfigText CloudServerAddr;
    int LogLevel = 1;
    bool ConsoleOutput = false;
    bool KeyToneFlag = false;
    bool TestNetFlag = false;
    bool DoorFlag = false;
    bool WifiFlag = false;
    bool EthInterfaceUIFlag = true;
    bool WifiUIFlag = true;

    // PrinterConfig.json
    float Width = 0.0f;
    float Height = 0.0f;
    unsigned int XRes = 0;
    unsigned int YRes = 0;
    float Rotate = 0.0f;
    bool XMirror = false;
    bool YMirror = false;
    float ZLength = 0.0f;
    float ZOffset = 0.0f;
    unsigned int XScale = 0;
    unsigned int YScale = 0;
    unsigned int ZScale = 0;
    unsigned int LightCurrent = 0;
    unsigned int LightCurrentI = 0;
    unsigned int LightCurrentII = 0;
    unsigned int LightCurrentIII = 0;
    unsigned int LightCurrentScale = 0;
    unsigned int LightFrequency = 0;
    bool MaskFlag = false;
    bool CorrectFlag = false;
    int ImageChannel = 1;  // colour channel (1-3) of three-channel layer images; not stored
    int OutlineGrayOffset = 0;
    bool Reverse = false;  // read when present, never written
    struct ZMotorGroup {
        unsigned int Pitch = 0;
        MotorPara MotorParaI;
        MotorPara MotorParaII;
        unsigned int locatorCount = 0;
        unsigned int locatorDistance = 0;
        unsigned int locatorAlgo = 0;
    } ZMotor;
    struct LimitValueGroup {
        unsigned int PrintLayerLimit = 0;
    } LimitValue;
    unsigned int PWMSource = 0;

    // UsedTime.json
    unsigned int PrintTime = 0;
    unsigned int LightTime = 0;
    unsigned int PrintLayer = 0;

    // PrintingPara.json
    PrintingPara printingPara;

    // Serial (the key is spelled as existing printers store it)
    ConfigText machineSelrial;

    // WiFiConfig.json
    int WifiStatus = 0;
    ConfigText HotspotSSID;
    ConfigText HotspotPWD;

    // LightIntensitySTA.json
    std::vector<std::string> Duty;
    std::vector<std::string> Lux;

    // Full paths of the seven files (set by initialize()).
    std::string pathGeneral;
    std::string pathPrinterConfig;
    std::string pathUsedTime;
    std::string pathPrintingPara;
    std::string pathSerial;
    std::string pathWiFiConfig;
    std::string pathLightIntensitySTA;

private:
    // The General.json part of setUserSettingsDefaults().
    void setGeneralUserDefaults();
    // Writes text to path atomically; mode is the creation mode of the file.
    // True once the new file is in place.
    bool writeFile(const std::string& path, const std::string& text, unsigned mode, bool forceMode);

    std::mutex m_saveLock;  // one save at a time
};
