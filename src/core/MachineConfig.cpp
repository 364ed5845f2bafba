#include "core/MachineConfig.h"

#include <atomic>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cfloat>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include "core/LogWrite.h"
#include "core/PlainText.h"
#include "core/PrintingParaRanges.h"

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
// member. A key whose value has the wrong JSON type for its member (a bool,
// a text, an array or an object where a number is expected, a number where
// a text or a bool is expected, a number outside what the member can hold)
// gives the member the key's default; so does every key of a group that is
// not an object. The file and key are logged, never the value (the Wi-Fi
// file holds the hotspot password).
class KeyReader {
public:
    explicit KeyReader(const std::string& path) : m_path(path) {}

    // The object of a group, or nullptr when the group is missing. A group
    // that is not an object is logged and read as one whose every key has
    // the wrong type.
    const Json::Value* group(const Json::Value& obj, const char* key)
    {
        if (&obj == &wrongGroup())
            return &wrongGroup();
        if (!obj.isMember(key))
            return nullptr;
        const Json::Value& v = obj[key];
        if (!v.isObject()) {
            rejected(key, "its members' defaults");
            return &wrongGroup();
        }
        return &v;
    }

    void text(const Json::Value& obj, const char* key, ConfigText& member, const ConfigText& fallback)
    {
        typed(obj, key, member, fallback, &Json::Value::isString,
              [](const Json::Value& v) { return ConfigText(v.asString()); });
    }

    void boolean(const Json::Value& obj, const char* key, bool& member, bool fallback)
    {
        typed(obj, key, member, fallback, &Json::Value::isBool, [](const Json::Value& v) { return v.asBool(); });
    }

    // A whole number into an unsigned member: a fraction is dropped; a
    // negative number or one past the member's range is not usable.
    void uint(const Json::Value& obj, const char* key, unsigned int& member, unsigned int fallback)
    {
        double d = 0;
        if (!numberIn(obj, key, 0.0, double(UINT_MAX), d, member, fallback))
            return;
        member = static_cast<unsigned int>(d);
    }

    void sint(const Json::Value& obj, const char* key, int& member, int fallback)
    {
        double d = 0;
        if (!numberIn(obj, key, double(INT_MIN), double(INT_MAX), d, member, fallback))
            return;
        member = static_cast<int>(d);
    }

    void real(const Json::Value& obj, const char* key, double& member, double fallback)
    {
        double d = 0;
        if (!numberIn(obj, key, -DBL_MAX, DBL_MAX, d, member, fallback))
            return;
        member = d;
    }

    void real(const Json::Value& obj, const char* key, float& member, float fallback)
    {
        double d = 0;
        if (!numberIn(obj, key, -FLT_MAX, FLT_MAX, d, member, fallback))
            return;
        member = static_cast<float>(d);
    }

    // A whole number kept in a float member: the fraction is dropped.
    void whole(const Json::Value& obj, const char* key, float& member, float fallback)
    {
        double d = 0;
        if (!numberIn(obj, key, 0.0, double(UINT_MAX), d, member, fallback))
            return;
        member = static_cast<float>(std::trunc(d));
    }

    // A setting that reaches a device or an allocation: a value outside
    // lo..hi falls back to the key's default (and is logged).
    void ranged(const Json::Value& obj, const char* key, unsigned int& member, unsigned int lo, unsigned int hi,
                unsigned int fallback)
    {
        unsigned int value = member;
        uint(obj, key, value, fallback);
        if (value < lo || value > hi) {
            outOfRange(key, lo, hi, fallback);
            value = fallback;
        }
        member = value;
    }

    // A real setting that reaches a device: a value that lies outside lo..hi
    // falls back to the key's default (and is logged).
    void rangedReal(const Json::Value& obj, const char* key, float& member, double lo, double hi, float fallback)
    {
        double value = member;
        if (!number(obj, key, value, member, fallback))
            return;
        if (!std::isfinite(value) || value < lo || value > hi) {
            outOfRange(key, lo, hi, fallback);
            member = fallback;
            return;
        }
        member = static_cast<float>(value);
    }

    // The signed counterpart of ranged().
    void rangedInt(const Json::Value& obj, const char* key, int& member, int lo, int hi, int fallback)
    {
        double value = member;
        if (!number(obj, key, value, member, fallback))
            return;
        if (value < lo || value > hi) {
            outOfRange(key, lo, hi, fallback);
            member = fallback;
            return;
        }
        member = static_cast<int>(value);
    }

    // A text shown to peers and on the screen as one line or field: its
    // control characters are left out (PlainText), then it is cut to at
    // most maxBytes of UTF-8, whole characters kept. Each change is logged.
    void plainText(const Json::Value& obj, const char* key, ConfigText& member, const ConfigText& fallback,
                   size_t maxBytes = std::string::npos)
    {
        const Json::Value* v = value(obj, key);
        if (!v)
            return;
        if (!v->isString()) {
            defaulted(key, member, fallback);
            return;
        }
        std::string s = v->asString();
        if (!PlainText::isPlain(s)) {
            s = PlainText::strip(s);
            LOGW("Config %s: value of \"%s%s\" holds control characters, left out", m_path.c_str(),
                 m_prefix.c_str(), key);
        }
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

    void motion(const Json::Value& obj, const char* key, MotorPara& member, const MotorPara& fallback)
    {
        const Json::Value* g = group(obj, key);
        if (!g)
            return;
        std::string outer = m_prefix;
        m_prefix = outer + key + ".";
        real(*g, "A", member.A, fallback.A);
        real(*g, "D", member.D, fallback.D);
        real(*g, "V", member.V, fallback.V);
        real(*g, "X", member.X, fallback.X);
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

    // A list of texts: a value that is not a list gives the empty default;
    // an entry that is neither a text nor a number is left out.
    void textList(const Json::Value& obj, const char* key, std::vector<std::string>& list)
    {
        const Json::Value* arr = value(obj, key);
        if (!arr)
            return;
        if (!arr->isArray()) {
            rejected(key, "the default (empty)");
            list.clear();
            return;
        }
        for (Json::ArrayIndex i = 0; i < arr->size(); ++i) {
            const Json::Value& e = (*arr)[i];
            if (e.isString() || e.isNumeric() || e.isBool()) {
                list.push_back(e.asString());
            } else {
                std::string name = std::string(key) + "[" + std::to_string(i) + "]";
                rejected(name.c_str(), "the entry left out");
            }
        }
    }

    // Prefix put before logged key names (a group's name).
    void setGroup(const char* name) { m_prefix = name ? std::string(name) + "." : std::string(); }

    // Logs a value a range check outside this reader replaced.
    void outOfRange(const std::string& key, double lo, double hi, double fallback)
    {
        ++g_refusedValues;
        LOGW("Config %s: value of \"%s%s\" is out of range (%g..%g), default %g used", m_path.c_str(),
             m_prefix.c_str(), key.c_str(), lo, hi, fallback);
    }

private:
    // The one object every key of a group of the wrong type is read from.
    static const Json::Value& wrongGroup()
    {
        static const Json::Value none(Json::objectValue);
        return none;
    }

    // The key's value, or nullptr when the key is missing (the member stays).
    // Inside a group of the wrong type every key is there, as null.
    const Json::Value* value(const Json::Value& obj, const char* key)
    {
        if (&obj == &wrongGroup())
            return &Json::Value::nullSingleton();
        if (!obj.isMember(key))
            return nullptr;
        return &obj[key];
    }

    // A value of one JSON type (is) read with get; any other type gives the
    // member its default.
    template <class M, class Get>
    void typed(const Json::Value& obj, const char* key, M& member, const M& fallback,
               bool (Json::Value::*is)() const, Get get)
    {
        const Json::Value* v = value(obj, key);
        if (!v)
            return;
        if ((v->*is)())
            member = get(*v);
        else
            defaulted(key, member, fallback);
    }

    // A number (no bool: JSON has no numbers that are bools) into d; false
    // when the key is missing or its value was not a number (then the
    // member has its default).
    template <class M>
    bool number(const Json::Value& obj, const char* key, double& d, M& member, const M& fallback)
    {
        const Json::Value* v = value(obj, key);
        if (!v)
            return false;
        if (!v->isNumeric()) {
            defaulted(key, member, fallback);
            return false;
        }
        d = v->asDouble();
        return true;
    }

    // As number(), and the value must lie within what the member holds.
    template <class M>
    bool numberIn(const Json::Value& obj, const char* key, double lo, double hi, double& d, M& member,
                  const M& fallback)
    {
        if (!number(obj, key, d, member, fallback))
            return false;
        if (!std::isfinite(d) || d < lo || d > hi) {
            defaulted(key, member, fallback);
            return false;
        }
        return true;
    }

    template <class M>
    void defaulted(const char* key, M& member, const M& fallback)
    {
        member = fallback;
        rejected(key, "the default");
    }

    void rejected(const char* key, const char* used)
    {
        ++g_refusedValues;
        LOGW("Config %s: value of \"%s%s\" is not usable, %s used", m_path.c_str(), m_prefix.c_str(), key, used);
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

const MachineConfig& MachineConfig::stock()
{
    // Never destroyed: the defaults outlive every store that reads a file.
    static const MachineConfig* const defaults = new MachineConfig();
    return *defaults;
}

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
    const MachineConfig& d = stock();
    r.text(root, "Language", Language, d.Language);
    r.plainText(root, "MachineName", MachineName, d.MachineName, kMaxMachineNameBytes);
    r.plainText(root, "MachineType", MachineType, d.MachineType);
    r.text(root, "CloudServerAddr", CloudServerAddr, d.CloudServerAddr);
    r.rangedInt(root, "LogLevel", LogLevel, 0, kMaxLogLevel, d.LogLevel);
    r.boolean(root, "ConsoleOutput", ConsoleOutput, d.ConsoleOutput);
    r.boolean(root, "KeyToneFlag", KeyToneFlag, d.KeyToneFlag);
    r.boolean(root, "TestNetFlag", TestNetFlag, d.TestNetFlag);
    r.boolean(root, "DoorFlag", DoorFlag, d.DoorFlag);
    r.boolean(root, "WifiFlag", WifiFlag, d.WifiFlag);
    r.boolean(root, "EthInterfaceUIFlag", EthInterfaceUIFlag, d.EthInterfaceUIFlag);
    r.boolean(root, "WifiUIFlag", WifiUIFlag, d.WifiUIFlag);
    return 0;
}

int MachineConfig::loadPrinterConfig(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    const MachineConfig& d = stock();
    r.rangedReal(root, "Width", Width, kMinMaskSize, kMaxMaskSize, kDefaultWidth);
    r.rangedReal(root, "Height", Height, kMinMaskSize, kMaxMaskSize, kDefaultHeight);
    // The mask resolution sizes the frame buffers; the currents are duties
    // in percent of the light's PWM period.
    r.ranged(root, "XRes", XRes, 1, kMaxResolution, kDefaultXRes);
    r.ranged(root, "YRes", YRes, 1, kMaxResolution, kDefaultYRes);
    r.rangedReal(root, "Rotate", Rotate, -kMaxRotate, kMaxRotate, 0.0f);
    r.boolean(root, "XMirror", XMirror, d.XMirror);
    r.boolean(root, "YMirror", YMirror, d.YMirror);
    // The axis length is set to the hundredth (the axis length editor):
    // kept as a real number.
    r.rangedReal(root, "ZLength", ZLength, kMinZLength, kMaxZLength, kDefaultZLength);
    r.whole(root, "ZOffset", ZOffset, d.ZOffset);
    r.uint(root, "XScale", XScale, d.XScale);
    r.uint(root, "YScale", YScale, d.YScale);
    r.uint(root, "ZScale", ZScale, d.ZScale);
    r.ranged(root, "LightCurrent", LightCurrent, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.ranged(root, "LightCurrentI", LightCurrentI, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.ranged(root, "LightCurrentII", LightCurrentII, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.ranged(root, "LightCurrentIII", LightCurrentIII, 0, kMaxLightCurrent, kDefaultLightCurrent);
    r.uint(root, "LightCurrentScale", LightCurrentScale, d.LightCurrentScale);
    r.ranged(root, "PWMSource", PWMSource, 0, kMaxPWMSource, kDefaultPWMSource);
    r.ranged(root, "LightFrequency", LightFrequency, kMinLightFrequency, kMaxLightFrequency,
             kDefaultLightFrequency);
    r.boolean(root, "MaskFlag", MaskFlag, d.MaskFlag);
    r.boolean(root, "CorrectFlag", CorrectFlag, d.CorrectFlag);
    r.sint(root, "OutlineGrayOffset", OutlineGrayOffset, d.OutlineGrayOffset);
    r.boolean(root, "Reverse", Reverse, d.Reverse);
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
        r.uint(*z, "locatorCount", ZMotor.locatorCount, d.ZMotor.locatorCount);
        r.uint(*z, "locatorDistance", ZMotor.locatorDistance, d.ZMotor.locatorDistance);
        r.uint(*z, "locatorAlgo", ZMotor.locatorAlgo, d.ZMotor.locatorAlgo);
        r.setGroup(nullptr);
    }
    if (const Json::Value* l = r.group(root, "LimitValue")) {
        r.setGroup("LimitValue");
        r.uint(*l, "PrintLayerLimit", LimitValue.PrintLayerLimit, d.LimitValue.PrintLayerLimit);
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
    const MachineConfig& d = stock();
    r.uint(root, "LightTime", LightTime, d.LightTime);
    r.uint(root, "PrintTime", PrintTime, d.PrintTime);
    r.uint(root, "PrintLayer", PrintLayer, d.PrintLayer);
    return 0;
}

int MachineConfig::loadPrintingPara(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    const MachineConfig& d = stock();
    PrintingPara& p = printingPara;
    r.text(root, "Name", p.Name, d.printingPara.Name);
    if (const Json::Value* dist = r.group(root, "Distance")) {
        r.setGroup("Distance");
        r.uint(*dist, "PauseOverLift", p.PauseOverLift, d.printingPara.PauseOverLift);
        r.uint(*dist, "FinishOverLift", p.FinishOverLift, d.printingPara.FinishOverLift);
        r.setGroup(nullptr);
    }
    if (const Json::Value* w = r.group(root, "WaitTime")) {
        r.setGroup("WaitTime");
        r.uint(*w, "SettleTime", p.SettleTime, d.printingPara.SettleTime);
        r.uint(*w, "BaseSettleTime", p.BaseSettleTime, d.printingPara.BaseSettleTime);
        r.uint(*w, "BaseSettleLayer", p.BaseSettleLayer, d.printingPara.BaseSettleLayer);
        r.uint(*w, "BaseSettleTransLayer", p.BaseSettleTransLayer, d.printingPara.BaseSettleTransLayer);
        r.uint(*w, "ReleaseTime", p.ReleaseTime, d.printingPara.ReleaseTime);
        r.uint(*w, "BreatheTime", p.BreatheTime, d.printingPara.BreatheTime);
        r.setGroup(nullptr);
    }
    if (const Json::Value* n = r.group(root, "NormalLayerSpeed")) {
        const char* names[] = {"LiftI", "LiftII", "DropI", "DropII"};
        MotorPara* blocks[] = {&p.LiftI, &p.LiftII, &p.DropI, &p.DropII};
        MotorPara PrintingPara::* const stock[] = {&PrintingPara::LiftI, &PrintingPara::LiftII, &PrintingPara::DropI,
                                                   &PrintingPara::DropII};
        r.setGroup("NormalLayerSpeed");
        for (int i = 0; i < 4; ++i)
            r.motion(*n, names[i], *blocks[i], d.printingPara.*stock[i]);
        r.setGroup(nullptr);
    }
    if (const Json::Value* b = r.group(root, "BaseLayerSpeed")) {
        r.setGroup("BaseLayerSpeed");
        r.real(*b, "Lift_V", p.Lift_V, d.printingPara.Lift_V);
        r.real(*b, "Drop_V", p.Drop_V, d.printingPara.Drop_V);
        r.setGroup(nullptr);
    }
    // What drives the motor within what the axis can do.
    for (const PrintingParaRanges::Refusal& f : PrintingParaRanges::mend(p, ZLength))
        r.outOfRange(f.key, f.lo, f.hi, f.fallback);
    return 0;
}

int MachineConfig::loadSerial(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    const MachineConfig& d = stock();
    r.plainText(root, "machineSelrial", machineSelrial, d.machineSelrial);
    return 0;
}

int MachineConfig::loadWiFiConfig(const std::string& path)
{
    Json::Value root;
    if (parseFile(path, root) != 0)
        return -1;
    KeyReader r(path);
    const MachineConfig& d = stock();
    // Written signed, so read signed: a negative value must not stop the
    // next start.
    r.sint(root, "WifiStatus", WifiStatus, d.WifiStatus);
    r.text(root, "HotspotSSID", HotspotSSID, d.HotspotSSID);
    r.text(root, "HotspotPWD", HotspotPWD, d.HotspotPWD);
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

bool MachineConfig::saveGeneral() { return writeFile(pathGeneral, generalText(), 0664, false); }
bool MachineConfig::savePrinterConfig() { return writeFile(pathPrinterConfig, printerConfigText(), 0664, false); }
bool MachineConfig::saveUsedTime() { return writeFile(pathUsedTime, usedTimeText(), 0664, false); }
bool MachineConfig::savePrintingPara() { return writeFile(pathPrintingPara, printingParaText(), 0664, false); }
bool MachineConfig::saveSerial() { return writeFile(pathSerial, serialText(), 0664, false); }
// The hotspot password is in this file: owner-only after every save, even
// when an older file had wider permissions.
bool MachineConfig::saveWiFiConfig() { return writeFile(pathWiFiConfig, wifiConfigText(), 0600, true); }
bool MachineConfig::saveLightIntensitySTA()
{
    return writeFile(pathLightIntensitySTA, lightIntensitySTAText(), 0664, false);
}

bool MachineConfig::writeFile(const std::string& path, const std::string& text, unsigned mode,
                              bool forceMode)
{
    if (path.empty())
        return false;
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
        return false;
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
        return false;
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        std::perror("**fsync ");
        LOGE("Config %s: flush failed (%s), file left unchanged", path.c_str(), std::strerror(err));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::perror("**rename ");
        LOGE("Config %s: rename failed (%s), file left unchanged", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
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
    return true;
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
