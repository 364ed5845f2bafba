/*
 * Carries out a factory reset in three steps that do not call each other, working on the files
 * named by PathManager and on the shared MachineConfig. Settings are changed in memory first and
 * then written by the configuration's savers. A failed save or folder does not stop a step; it is
 * remembered and turns the step's result to false.
 */
#include "system/FactoryReset.h"

#include "system/LanguageService.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"

#include <QDir>

namespace FactoryReset {

namespace {

// A settings file written by one of the configuration's savers; its path is
// logged when it could not be.
bool saved(bool written, const std::string& path)
{
    // Hands the saver's result through unchanged, so a call can be wrapped around the save itself.
    if (!written)
        LOGE("Factory reset: %s could not be saved", path.c_str());
    return written;
}

}  // namespace

bool erasePasswords()
{
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeFile(paths->get(PATH_WIFI_PASS_CFG));
    Utils::removeFile(paths->get(PATH_WIFI_CFG));
    MachineConfig* config = Singleton<MachineConfig>::instance();
    bool ok = true;
    // An already empty password needs no write and counts as success.
    if (!config->HotspotPWD.get().empty()) {
        config->HotspotPWD = "";
        ok = saved(config->saveWiFiConfig(), config->pathWiFiConfig);
    }
    if (ok)
        LOGI("Factory reset: passwords erased");
    return ok;
}

bool resetSettings(LanguageService& language, const std::function<void(const QString&)>& announceName)
{
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeFile(paths->get(PATH_CONFIG));
    Utils::removeFile(paths->get(PATH_ETC) + QStringLiteral("/KVCloudRegCode.txt"));

    MachineConfig* config = Singleton<MachineConfig>::instance();
    // Must come before both saves, which write these values, and before the language and machine
    // name are read below.
    config->setUserSettingsDefaults();
    // Both results are stored before either is tested, so a failed first save does not skip the
    // second, nor the language and name that follow.
    const bool general = saved(config->saveGeneral(), config->pathGeneral);
    const bool wifi = saved(config->saveWiFiConfig(), config->pathWiFiConfig);

    // A language that fails to load is only logged; it does not change the step's result.
    if (language.loadLanguage(QString::fromStdString(config->Language.get())) != 0)
        LOGW("Factory reset: language %s could not be loaded", config->Language.get().c_str());
    // Calling an empty std::function would throw, so the announcer is tested first.
    if (announceName)
        announceName(QString::fromUtf8(config->MachineName.get().c_str()));
    if (!general || !wifi)
        return false;
    LOGI("Factory reset: settings back to their defaults");
    return true;
}

bool eraseModels()
{
    PathManager* paths = Singleton<PathManager>::instance();
    for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY})
        Utils::removeDir(paths->get(id));
    // An upload or a copy right after the reset writes into these folders.
    bool made = true;
    // mkpath() stands left of && so that it runs for each folder: if the second fails, the third
    // and fourth are still made and the result stays false.
    for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY, PATH_THUMB_INTERNAL, PATH_THUMB_HISTORY})
        made = QDir().mkpath(paths->get(id)) && made;
    if (made)
        LOGI("Factory reset: model files erased");
    else
        LOGE("Factory reset: model files erased, a model folder could not be made again");
    return made;
}

}  // namespace FactoryReset
