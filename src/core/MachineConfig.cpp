#include "core/MachineConfig.h"

#include <atomic>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include "core/LogWrite.h"

#ifndef PRINTER_CLOUD_SERVER_ADDR
#define PRINTER_CLOUD_SERVER_ADDR "http://cloud.lumeria.invalid"
#endif

namespace {

constexpr unsigned int kDefaultXRes = 5760;
constexpr unsigned int kDefaultYRes = 3600;
constexpr unsigned int kDefaultLightCurrent = 50;

const char* const kGeneralComment = "/* Printer General Config */";
const char* const kPrinterConfigComment = "/* Printer Config */";
const char* const kUsedTimeComment = "/* Printer Used Time */";
const char* const kPrintingParaComment =
    "/* Printing Para \n"
    "\tA(acceleration):\t No unit\n"
    "\tD(develeration):\t No unit\n"
    "\tV(velocity):\t mm/s\n"
    "\tX(distance):\t mm\n"
    "*/";

// Values refused by the loaders, counted for refusedValueCount().
static std::atomic<unsigned> g_refusedValues{0};

// Reads one file's keys into members. A key that is missing keeps its
// member; a key whose value cannot be converted to the member's type keeps
// its member too, and the file and key are logged (never the value: the
// Wi-Fi file holds the hotspot password).
class KeyReader {
public:
    explicit KeyReader(const std::string& path) : m_path(path) {}

    // The object of a group, or nullptr when the group is missing or is not
    // an object.
    const Json::Value* group(const Json::Value& obj, const char* key)
    {
        if (!obj.isMember(key))
            return nullptr;
        const Json::Value& v = obj[key];
        if (!v.isObject()) {
            rejected(key);
            return nullptr;
        }
        return &v;
    }

    void text(const Json::Value& obj, const char* key, ConfigText& member)
    {
        std::string s;
        if (convert(obj, key, [&](const Json::Value& v) {
                if (v.isArray() || v.isObject())
                    return false;
                s = v.asString();
                return true;
            }))
            member = s;
    }

    void boolean(const Json::Value& obj, const char* key, bool& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            member = v.asBool();
            return true;
        });
    }

    void uint(const Json::Value& obj, const char* key, unsigned int& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            member = v.asUInt();
            return true;
        });
    }

    // A setting that reaches a device or an allocation: a value outside
    // lo..hi falls back to the key's default (and is logged).
    void ranged(const Json::Value& obj, const char* key, unsigned int& member, unsigned int lo, unsigned int hi,
                unsigned int fallback)
    {
        unsigned int value = member;
        if (!convert(obj, key, [&](const Json::Value& v) {
                value = v.asUInt();
                return true;
            }))
            return;
        if (value < lo || value > hi) {
            LOGW("Config %s: value of \"%s%s\" is out of range (%u..%u), default %u used", m_path.c_str(),
                 m_prefix.c_str(), key, lo, hi, fallback);
            value = fallback;
        }
        member = value;
    }

    // A real setting that reaches a device: a value that is not finite or
    // lies outside lo..hi falls back to the key's default (and is logged).
    void rangedReal(const Json::Value& obj, const char* key, float& member, double lo, double hi, float fallback)
    {
        double value = member;
        if (!convert(obj, key, [&](const Json::Value& v) {
                value = v.asDouble();
                return true;
            }))
            return;
        if (!std::isfinite(value) || value < lo || value > hi) {
            LOGW("Config %s: value of \"%s%s\" is out of range (%g..%g), default %g used", m_path.c_str(),
                 m_prefix.c_str(), key, lo, hi, static_cast<double>(fallback));
            member = fallback;
            return;
        }
        member = static_cast<float>(value);
    }

    // The signed counterpart of ranged().
    void rangedInt(const Json::Value& obj, const char* key, int& member, int lo, int hi, int fallback)
    {
        int value = member;
        if (!convert(obj, key, [&](const Json::Value& v) {
                value = v.asInt();
                return true;
            }))
            return;
        if (value < lo || value > hi) {
            LOGW("Config %s: value of \"%s%s\" is out of range (%d..%d), default %d used", m_path.c_str(),
                 m_prefix.c_str(), key, lo, hi, fallback);
            value = fallback;
        }
        member = value;
    }

    // A text cut to at most maxBytes of UTF-8, whole characters kept.
    void cappedText(const Json::Value& obj, const char* key, ConfigText& member, size_t maxBytes)
    {
        std::string s;
        if (!convert(obj, key, [&](const Json::Value& v) {
                if (v.isArray() || v.isObject())
                    return false;
                s = v.asString();
                return true;
            }))
            return;
        if (s.size() > maxBytes) {
            size_t cut = maxBytes;
            // Back to the start of a character: never keep half of one.
            while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
                --cut;
            s.resize(cut);
            LOGW("Config %s: value of \"%s%s\" is longer than %u bytes, cut to %u", m_path.c_str(),
                 m_prefix.c_str(), key, static_cast<unsigned>(maxBytes), static_cast<unsigned>(cut));
        }
        member = s;
    }

    void sint(const Json::Value& obj, const char* key, int& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            member = v.asInt();
            return true;
        });
    }

    // A count or a time kept in an unsigned member but read as a signed
    // number: a negative value would wrap to a huge one, so it is refused.
    void signedToUnsigned(const Json::Value& obj, const char* key, unsigned int& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            int n = v.asInt();
            if (n < 0)
                return false;
            member = static_cast<unsigned int>(n);
            return true;
        });
    }

    void real(const Json::Value& obj, const char* key, float& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            member = v.asFloat();
            return true;
        });
    }

    void real(const Json::Value& obj, const char* key, double& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            member = v.asDouble();
            return true;
        });
    }

    // A whole number kept in a float member: the fraction is dropped.
    void whole(const Json::Value& obj, const char* key, float& member)
    {
        convert(obj, key, [&](const Json::Value& v) {
            member = static_cast<float>(v.asUInt());
            return true;
        });
    }

    void motion(const Json::Value& obj, const char* key, MotorPara& member)
    {
        const Json::Value* g = group(obj, key);
        if (!g)
            return;
        std::string outer = m_prefix;
        m_prefix = outer + key + ".";
        real(*g, "A", member.A);
        real(*g, "D", member.D);
        real(*g, "V", member.V);
        real(*g, "X", member.X);
        m_prefix = outer;
    }

    // A motion block of the Z motor itself: each of A, D and V within what
    // the axis can do, X at most maxX millimetres; a field outside its
    // range takes the field of the default block.
    void axisMotion(const Json::Value& obj, const char* key, MotorPara& member, const MotorPara& fallback,
                    double maxX)
    {
        const Json::Value* g = group(obj, key);
        if (!g)
            return;
        std::string outer = m_prefix;
        m_prefix = outer + key + ".";
        using C = MachineConfig;
        rangedReal(*g, "A", member.A, C::kMinMotion, C::kMaxAcceleration, fallback.A);
        rangedReal(*g, "D", member.D, C::kMinMotion, C::kMaxAcceleration, fallback.D);
        rangedReal(*g, "V", member.V, C::kMinMotion, C::kMaxVelocity, fallback.V);
        rangedReal(*g, "X", member.X, C::kMinMotion, maxX, fallback.X);
        m_prefix = outer;
    }

    void textList(const Json::Value& obj, const char* key, std::vector<std::string>& list)
    {
        if (!obj.isMember(key))
            return;
        const Json::Value& arr = obj[key];
        if (!arr.isArray()) {
            rejected(key);
            return;
        }
        for (Json::ArrayIndex i = 0; i < arr.size(); ++i) {
            const Json::Value& e = arr[i];
            if (e.isString() || e.isNumeric() || e.isBool()) {
                list.push_back(e.asString());
            } else {
                std::string name = std::string(key) + "[" + std::to_string(i) + "]";
                rejected(name.c_str());
            }
        }
    }

    // Prefix put before logged key names (a group's name).
    void setGroup(const char* name) { m_prefix = name ? std::string(name) + "." : std::string(); }

private:
    template <class F>
    bool convert(const Json::Value& obj, const char* key, F&& f)
    {
        if (!obj.isMember(key))
            return false;
        const Json::Value& v = obj[key];
        bool ok = false;
        if (!v.isNull()) {
            try {
                ok = f(v);
            } catch (const Json::Exception&) {
                ok = false;
            }
        }
        if (!ok)
            rejected(key);
        return ok;
    }

    void rejected(const char* key)
    {
        ++g_refusedValues;
        LOGW("Config %s: value of \"%s%s\" is not usable, kept %s", m_path.c_str(), m_prefix.c_str(),
             key, "the current value");
    }

    std::string m_path;
    std::string m_prefix;
};

// Reads and parses a configuration file; only an object is accepted.
int parseFile(const std::string& path, Json::Value& root)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return -1;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    Json::Reader reader;
    Json::Value parsed;
    if (!reader.parse(text, parsed, true)) {
        // Only the position: the error text may quote the file's contents.
        int line = 1;
        std::vector<Json::Reader::StructuredError> errors = reader.getStructuredErrors();
        if (!errors.empty()) {
            ptrdiff_t at = errors.front().offset_start;
            for (ptrdiff_t i = 0; i < at && i < static_cast<ptrdiff_t>(text.size()); ++i)
                if (text[i] == '\n')
                    ++line;
        }
        LOGW("Config %s: not valid JSON (line %d), every key kept at its current value", path.c_str(),
             line);
        return -1;
    }
    if (!parsed.isObject()) {
        LOGW("Config %s: not a JSON object, every key kept at its current value", path.c_str());
        return -1;
    }
    root.swap(parsed);
    return 0;
}

// A real number as JSON can hold it: infinity and NaN have no JSON form
// (a reader would refuse the whole file), so they are written as 0.
Json::Value number(double v)
{
    return Json::Value(std::isfinite(v) ? v : 0.0);
}

Json::Value motionValue(const MotorPara& m)
{
    Json::Value v(Json::objectValue);
    v["A"] = number(m.A);
    v["D"] = number(m.D);
    v["V"] = number(m.V);
    v["X"] = number(m.X);
    return v;
}

std::string render(Json::Value& root, const char* comment)
{
    if (comment)
        root.setComment(std::string(comment), Json::commentAfter);
    Json::StyledWriter writer;
    return writer.write(root);
}

Json::Value textArray(const std::vector<std::string>& list)
{
    Json::Value arr(Json::arrayValue);
    for (const std::string& s : list)
        arr.append(Json::Value(s));
    return arr;
}

MotorPara motion(float a, float d, float v, float x)
{
    MotorPara m;
    m.A = a;
    m.D = d;
    m.V = v;
    m.X = x;
    m.mode = 0;
    return m;
}

}  // namespace

MotorPara MachineConfig::defaultHomingMotion()
{
    return motion(2.0f, 2.0f, 5.0f, 210.0f);
}

MotorPara MachineConfig::defaultBackOffMotion()
{
    return motion(0.2f, 0.2f, 1.5f, 5.0f);
}

MachineConfig::MachineConfig()
{
    Duty.clear();
    Lux.clear();
    setGeneralDefaults();
    PrintTime = 0;
    LightTime = 0;
    PrintLayer = 0;
    setPrinterConfigDefaults();
    setPrintingParaDefaults();
    machineSelrial.clear();
    WifiStatus = 0;
}

MachineConfig::~MachineConfig()
{
    LOGI("Leave MachineConfig");
}

void MachineConfig::setGeneralDefaults()
{
    MachineType = "Tessel 6K";
    CloudServerAddr = PRINTER_CLOUD_SERVER_ADDR;
    LogLevel = 1;
    ConsoleOutput = false;
    TestNetFlag = false;
    DoorFlag = false;
    EthInterfaceUIFlag = true;
    WifiUIFlag = true;
    setGeneralUserDefaults();
}

void MachineConfig::setGeneralUserDefaults()
{
    Language = "en_US";
    MachineName = "My Tessel 6K";
    KeyToneFlag = false;
    WifiFlag = false;
}

void MachineConfig::setUserSettingsDefaults()
{
    setGeneralUserDefaults();
    HotspotSSID = "";
    HotspotPWD = "";
    WifiStatus = 0;
}

void MachineConfig::setPrinterConfigDefaults()
{
    Width = kDefaultWidth;
    Height = kDefaultHeight;
    XRes = kDefaultXRes;
    YRes = kDefaultYRes;
    Rotate = 0.0f;
    XMirror = false;
    YMirror = false;
    ZLength = kDefaultZLength;
    ZOffset = 0.0f;
    XScale = 10000;
    YScale = 10000;
    ZScale = 10000;
    LightCurrent = kDefaultLightCurrent;
    LightCurrentI = kDefaultLightCurrent;
    LightCurrentII = kDefaultLightCurrent;
    LightCurrentIII = kDefaultLightCurrent;
    LightCurrentScale = 10000;
    LightFrequency = kDefaultLightFrequency;
    MaskFlag = false;
    CorrectFlag = false;
    ImageChannel = 1;
    OutlineGrayOffset = 0;
    Reverse = false;
    ZMotor.Pitch = kDefaultPitch;
    ZMotor.MotorParaI = defaultHomingMotion();
    ZMotor.MotorParaII = defaultBackOffMotion();
    ZMotor.locatorCount = 1;
    ZMotor.locatorDistance = 0;
    ZMotor.locatorAlgo = 1;
    LimitValue.PrintLayerLimit = 15000;
    PWMSource = kDefaultPWMSource;
}

void MachineConfig::setPrintingParaDefaults()
{
    PrintingPara& p = printingPara;
    p.Name.clear();
    // Half the Z travel known now; a Z travel loaded later does not move them.
    p.PauseOverLift = static_cast<unsigned int>(ZLength / 2);
    p.FinishOverLift = static_cast<unsigned int>(ZLength / 2);
    p.SettleTime = 1000;
    p.ReleaseTime = 200;
    p.BreatheTime = 100;
    p.BaseSettleTime = 1000;
    p.BaseSettleLayer = 0;
    p.BaseSettleTransLayer = 0;
    p.LiftI = motion(0.1f, 0.1f, 1.0f, 2.0f);
    p.LiftII = motion(1.0f, 1.0f, 6.0f, 4.0f);
    p.DropI = motion(1.0f, 1.0f, 6.0f, 4.0f);
    p.DropII = motion(0.1f, 0.1f, 1.0f, 2.0f);
    p.reserved = 0;
    p.Lift_V = 0.5;
    p.Drop_V = 1.0;
}

void MachineConfig::initialize(const std::string& dir)
{
    pathGeneral = dir + "/" + "General.json";
    pathPrinterConfig = dir + "/" + "PrinterConfig.json";
    pathUsedTime = dir + "/" + "UsedTime.json";
    pathPrintingPara = dir + "/" + "PrintingPara.json";
    pathSerial = dir + "/" + "Serial";
    pathWiFiConfig = dir + "/" + "WiFiConfig.json";
    pathLightIntensitySTA = dir + "/" + "LightIntensitySTA.json";

    loadGeneral(pathGeneral);
    loadPrinterConfig(pathPrinterConfig);
    loadUsedTime(pathUsedTime);
    loadPrintingPara(pathPrintingPara);
    loadSerial(pathSerial);
    loadWiFiConfig(pathWiFiConfig);
    loadLightIntensitySTA(pathLightIntensitySTA);

    saveGeneral();
    saveUsedTime();
    savePrinterConfig();
    savePrintingPara();
    saveSerial();
    saveWiFiConfig();
    saveLightIntensitySTA();
}

// ---- loaders -------------------------------------------------------------

unsigned MachineConfig::refusedValueCount()
{
    return g_refusedValues.load();
}

int MachineConfig::loadGeneral(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    r.text(root, "Language", Language);
    r.cappedText(root, "MachineName", MachineName, kMaxMachineNameBytes);
    r.text(root, "MachineType", MachineType);
    r.text(root, "CloudServerAddr", CloudServerAddr);
    r.rangedInt(root, "LogLevel", LogLevel, 0, kMaxLogLevel, 1);
    r.boolean(root, "ConsoleOutput", ConsoleOutput);
    r.boolean(root, "KeyToneFlag", KeyToneFlag);
    r.boolean(root, "TestNetFlag", TestNetFlag);
    r.boolean(root, "DoorFlag", DoorFlag);
    r.boolean(root, "WifiFlag", WifiFlag);
    r.boolean(root, "EthInterfaceUIFlag", EthInterfaceUIFlag);
    r.boolean(root, "WifiUIFlag", WifiUIFlag);
    return 0;
}

int MachineConfig::loadPrinterConfig(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    r.rangedReal(root, "Width", Width, kMinMaskSize, kMaxMaskSize, kDefaultWidth);
    r.rangedReal(root, "Height", Height, kMinMaskSize, kMaxMaskSize, kDefaultHeight);
    // The mask resolution sizes the frame buffers; the currents are duties
    // in percent of the light's PWM period.
    r.ranged(root, "XRes", XRes, 1, kMaxResolution, kDefaultXRes);
    r.ranged(root, "YRes", YRes, 1, kMaxResolution, kDefaultYRes);
    r.rangedReal(root, "Rotate", Rotate, -kMaxRotate, kMaxRotate, 0.0f);
    r.boolean(root, "XMirror", XMirror);
    r.boolean(root, "YMirror", YMirror);
    // The axis length is set to the hundredth (the axis length editor):
    // kept as a real number.
    r.rangedReal(root, "ZLength", ZLength, kMinZLength, kMaxZLength, kDefaultZLength);
    r.whole(root, "ZOffset", ZOffset);
    r.uint(root, "XScale", XScale);
    r.uint(root, "YScale", YScale);
    r.uint(root, "ZScale", ZScale);
    r.ranged(root, "LightCurrent", LightCurrent, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.ranged(root, "LightCurrentI", LightCurrentI, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.ranged(root, "LightCurrentII", LightCurrentII, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.ranged(root, "LightCurrentIII", LightCurrentIII, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.uint(root, "LightCurrentScale", LightCurrentScale);
    r.ranged(root, "PWMSource", PWMSource, 0, kMaxPWMSource, kDefaultPWMSource);
    r.ranged(root, "LightFrequency", LightFrequency, kMinLightFrequency, kMaxLightFrequency,
             kDefaultLightFrequency);
    r.boolean(root, "MaskFlag", MaskFlag);
    r.boolean(root, "CorrectFlag", CorrectFlag);
    r.sint(root, "OutlineGrayOffset", OutlineGrayOffset);
    r.boolean(root, "Reverse", Reverse);
    if (const Json::Value* z = r.group(root, "ZMotor")) {
        r.setGroup("ZMotor");
        // The pitch sets the steps per millimetre; with the axis length it
        // gives the position and travel handed to the FPGA at set-up. The
        // homing move (MotorParaI) runs at most the travel the FPGA allows
        // before homing (twice the axis length); the back-off and its
        // return (MotorParaII, X and then 2X) stay within the axis.
        r.ranged(*z, "Pitch", ZMotor.Pitch, kMinPitch, kMaxPitch, kDefaultPitch);
        r.axisMotion(*z, "MotorParaI", ZMotor.MotorParaI, defaultHomingMotion(), 2.0 * ZLength);
        r.axisMotion(*z, "MotorParaII", ZMotor.MotorParaII, defaultBackOffMotion(), ZLength / 2.0);
        r.uint(*z, "locatorCount", ZMotor.locatorCount);
        r.uint(*z, "locatorDistance", ZMotor.locatorDistance);
        r.uint(*z, "locatorAlgo", ZMotor.locatorAlgo);
        r.setGroup(nullptr);
    }
    if (const Json::Value* l = r.group(root, "LimitValue")) {
        r.setGroup("LimitValue");
        r.uint(*l, "PrintLayerLimit", LimitValue.PrintLayerLimit);
        r.setGroup(nullptr);
    }
    return 0;
}

int MachineConfig::loadUsedTime(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    r.uint(root, "LightTime", LightTime);
    r.uint(root, "PrintTime", PrintTime);
    r.uint(root, "PrintLayer", PrintLayer);
    return 0;
}

int MachineConfig::loadPrintingPara(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    PrintingPara& p = printingPara;
    r.text(root, "Name", p.Name);
    if (const Json::Value* d = r.group(root, "Distance")) {
        r.setGroup("Distance");
        r.signedToUnsigned(*d, "PauseOverLift", p.PauseOverLift);
        r.signedToUnsigned(*d, "FinishOverLift", p.FinishOverLift);
        r.setGroup(nullptr);
    }
    if (const Json::Value* w = r.group(root, "WaitTime")) {
        r.setGroup("WaitTime");
        r.signedToUnsigned(*w, "SettleTime", p.SettleTime);
        r.signedToUnsigned(*w, "BaseSettleTime", p.BaseSettleTime);
        r.signedToUnsigned(*w, "BaseSettleLayer", p.BaseSettleLayer);
        r.signedToUnsigned(*w, "BaseSettleTransLayer", p.BaseSettleTransLayer);
        r.signedToUnsigned(*w, "ReleaseTime", p.ReleaseTime);
        r.signedToUnsigned(*w, "BreatheTime", p.BreatheTime);
        r.setGroup(nullptr);
    }
    if (const Json::Value* n = r.group(root, "NormalLayerSpeed")) {
        const char* names[] = {"LiftI", "LiftII", "DropI", "DropII"};
        MotorPara* blocks[] = {&p.LiftI, &p.LiftII, &p.DropI, &p.DropII};
        r.setGroup("NormalLayerSpeed");
        for (int i = 0; i < 4; ++i)
            r.motion(*n, names[i], *blocks[i]);
        r.setGroup(nullptr);
    }
    if (const Json::Value* b = r.group(root, "BaseLayerSpeed")) {
        r.setGroup("BaseLayerSpeed");
        r.real(*b, "Lift_V", p.Lift_V);
        r.real(*b, "Drop_V", p.Drop_V);
        r.setGroup(nullptr);
    }
    return 0;
}

int MachineConfig::loadSerial(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    r.text(root, "machineSelrial", machineSelrial);
    return 0;
}

int MachineConfig::loadWiFiConfig(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    // Written signed, so read signed: a negative value must not stop the
    // next start.
    r.sint(root, "WifiStatus", WifiStatus);
    r.text(root, "HotspotSSID", HotspotSSID);
    r.text(root, "HotspotPWD", HotspotPWD);
    return 0;
}

int MachineConfig::loadLightIntensitySTA(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    Duty.clear();
    Lux.clear();
    r.textList(root, "Duty", Duty);
    r.textList(root, "Lux", Lux);
    return 0;
}

// ---- documents -----------------------------------------------------------

std::string MachineConfig::generalText() const
{
    Json::Value root(Json::objectValue);
    root["Language"] = Language.get();
    root["MachineName"] = MachineName.get();
    root["MachineType"] = MachineType.get();
    root["CloudServerAddr"] = CloudServerAddr.get();
    root["LogLevel"] = LogLevel;
    root["ConsoleOutput"] = ConsoleOutput;
    root["KeyToneFlag"] = KeyToneFlag;
    root["TestNetFlag"] = TestNetFlag;
    root["DoorFlag"] = DoorFlag;
    root["WifiFlag"] = WifiFlag;
    root["EthInterfaceUIFlag"] = EthInterfaceUIFlag;
    root["WifiUIFlag"] = WifiUIFlag;
    return render(root, kGeneralComment);
}

std::string MachineConfig::printerConfigText() const
{
    Json::Value root(Json::objectValue);
    root["Width"] = number(Width);
    root["Height"] = number(Height);
    root["XRes"] = XRes;
    root["YRes"] = YRes;
    root["Rotate"] = number(Rotate);
    root["XMirror"] = XMirror;
    root["YMirror"] = YMirror;
    root["ZLength"] = number(ZLength);
    root["ZOffset"] = number(ZOffset);
    root["XScale"] = XScale;
    root["YScale"] = YScale;
    root["ZScale"] = ZScale;
    root["LightCurrent"] = LightCurrent;
    root["LightCurrentI"] = LightCurrentI;
    root["LightCurrentII"] = LightCurrentII;
    root["LightCurrentIII"] = LightCurrentIII;
    root["LightCurrentScale"] = LightCurrentScale;
    root["PWMSource"] = PWMSource;
    root["LightFrequency"] = LightFrequency;
    root["MaskFlag"] = MaskFlag;
    root["CorrectFlag"] = CorrectFlag;
    root["OutlineGrayOffset"] = OutlineGrayOffset;
    Json::Value z(Json::objectValue);
    z["Pitch"] = ZMotor.Pitch;
    z["MotorParaI"] = motionValue(ZMotor.MotorParaI);
    z["MotorParaII"] = motionValue(ZMotor.MotorParaII);
    z["locatorCount"] = ZMotor.locatorCount;
    z["locatorDistance"] = ZMotor.locatorDistance;
    z["locatorAlgo"] = ZMotor.locatorAlgo;
    root["ZMotor"] = z;
    Json::Value l(Json::objectValue);
    l["PrintLayerLimit"] = LimitValue.PrintLayerLimit;
    root["LimitValue"] = l;
    return render(root, kPrinterConfigComment);
}

std::string MachineConfig::usedTimeText() const
{
    Json::Value root(Json::objectValue);
    root["LightTime"] = LightTime;
    root["PrintTime"] = PrintTime;
    root["PrintLayer"] = PrintLayer;
    return render(root, kUsedTimeComment);
}

std::string MachineConfig::printingParaText() const
{
    const PrintingPara& p = printingPara;
    Json::Value root(Json::objectValue);
    root["Name"] = p.Name.get();
    Json::Value d(Json::objectValue);
    d["PauseOverLift"] = p.PauseOverLift;
    d["FinishOverLift"] = p.FinishOverLift;
    root["Distance"] = d;
    Json::Value w(Json::objectValue);
    w["SettleTime"] = p.SettleTime;
    w["BaseSettleTime"] = p.BaseSettleTime;
    w["BaseSettleLayer"] = p.BaseSettleLayer;
    w["BaseSettleTransLayer"] = p.BaseSettleTransLayer;
    w["ReleaseTime"] = p.ReleaseTime;
    w["BreatheTime"] = p.BreatheTime;
    root["WaitTime"] = w;
    Json::Value n(Json::objectValue);
    n["LiftI"] = motionValue(p.LiftI);
    n["LiftII"] = motionValue(p.LiftII);
    n["DropI"] = motionValue(p.DropI);
    n["DropII"] = motionValue(p.DropII);
    root["NormalLayerSpeed"] = n;
    Json::Value b(Json::objectValue);
    b["Lift_V"] = number(p.Lift_V);
    b["Drop_V"] = number(p.Drop_V);
    root["BaseLayerSpeed"] = b;
    return render(root, kPrintingParaComment);
}

std::string MachineConfig::serialText() const
{
    Json::Value root(Json::objectValue);
    root["machineSelrial"] = machineSelrial.get();
    return render(root, nullptr);
}

std::string MachineConfig::wifiConfigText() const
{
    Json::Value root(Json::objectValue);
    root["WifiStatus"] = WifiStatus;
    root["HotspotSSID"] = HotspotSSID.get();
    root["HotspotPWD"] = HotspotPWD.get();
    return render(root, nullptr);
}

std::string MachineConfig::lightIntensitySTAText() const
{
    Json::Value root(Json::objectValue);
    root["Duty"] = textArray(Duty);
    root["Lux"] = textArray(Lux);
    return render(root, nullptr);
}

// ---- savers --------------------------------------------------------------

void MachineConfig::saveGeneral() { writeFile(pathGeneral, generalText(), 0664, false); }
void MachineConfig::savePrinterConfig() { writeFile(pathPrinterConfig, printerConfigText(), 0664, false); }
void MachineConfig::saveUsedTime() { writeFile(pathUsedTime, usedTimeText(), 0664, false); }
void MachineConfig::savePrintingPara() { writeFile(pathPrintingPara, printingParaText(), 0664, false); }
void MachineConfig::saveSerial() { writeFile(pathSerial, serialText(), 0664, false); }
// The hotspot password is in this file: owner-only after every save, even
// when an older file had wider permissions.
void MachineConfig::saveWiFiConfig() { writeFile(pathWiFiConfig, wifiConfigText(), 0600, true); }
void MachineConfig::saveLightIntensitySTA()
{
    writeFile(pathLightIntensitySTA, lightIntensitySTAText(), 0664, false);
}

void MachineConfig::writeFile(const std::string& path, const std::string& text, unsigned mode,
                              bool forceMode)
{
    if (path.empty())
        return;
    std::lock_guard<std::mutex> g(m_saveLock);

    // The new text goes to a temporary file beside the real one and replaces
    // it by rename once it is on disk: a power cut leaves the old or the new
    // file, never an empty or partial one.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        std::perror("**open ");
        LOGE("Config %s: cannot create %s: %s", path.c_str(), tmp.c_str(), std::strerror(errno));
        return;
    }
    if (forceMode)
        ::fchmod(fd, mode);

    size_t done = 0;
    bool failed = false;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        if (n == 0) {
            failed = true;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (failed) {
        int err = errno;
        std::perror("**write ");
        if (done != text.size()) {
            std::printf("write data size[%d], json size[%d]\n", static_cast<int>(done),
                        static_cast<int>(text.size()));
            std::fflush(stdout);
        }
        LOGE("Config %s: write failed (%s), file left unchanged", path.c_str(), std::strerror(err));
        ::close(fd);
        ::unlink(tmp.c_str());
        return;
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        std::perror("**fsync ");
        LOGE("Config %s: flush failed (%s), file left unchanged", path.c_str(), std::strerror(err));
        ::close(fd);
        ::unlink(tmp.c_str());
        return;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::perror("**rename ");
        LOGE("Config %s: rename failed (%s), file left unchanged", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return;
    }
    // The rename itself must reach the disk too.
    std::string dir = ".";
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        dir = slash == 0 ? std::string("/") : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// ---- operations without callers -----------------------------------------

void MachineConfig::resetUsedTime()
{
    PrintTime = 0;
    LightTime = 0;
    PrintLayer = 0;
}

void MachineConfig::clearSerial() { machineSelrial.clear(); }

void MachineConfig::clearLightIntensity()
{
    Duty.clear();
    Lux.clear();
}

void MachineConfig::syncDisk()
{
    ::sync();
    ::sync();
}
