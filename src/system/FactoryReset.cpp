#include "system/FactoryReset.h"

#include "system/LanguageService.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"

#include <QDir>

namespace FactoryReset {

void erasePasswords()
{
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeFile(paths->get(PATH_WIFI_PASS_CFG));
    Utils::removeFile(paths->get(PATH_WIFI_CFG));
    MachineConfig* config = Singleton<MachineConfig>::instance();
    if (!config->HotspotPWD.get().empty()) {
        config->HotspotPWD = "";
        config->saveWiFiConfig();
    }
    LOGI("Factory reset: passwords erased");
}

void resetSettings(LanguageService& language, const std::function<void(const QString&)>& announceName)
{
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeFile(paths->get(PATH_CONFIG));
    Utils::removeFile(paths->get(PATH_ETC) + QStringLiteral("/KVCloudRegCode.txt"));

    MachineConfig* config = Singleton<MachineConfig>::instance();
    config->setUserSettingsDefaults();
    config->saveGeneral();
    config->saveWiFiConfig();

    if (language.loadLanguage(QString::fromStdString(config->Language.get())) != 0)
        LOGW("Factory reset: language %s could not be loaded", config->Language.get().c_str());
    if (announceName)
        announceName(QString::fromUtf8(config->MachineName.get().c_str()));
    LOGI("Factory reset: settings back to their defaults");
}

void eraseModels()
{
    PathManager* paths = Singleton<PathManager>::instance();
    for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY})
        Utils::removeDir(paths->get(id));
    // An upload or a copy right after the reset writes into these folders.
    bool made = true;
    for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY, PATH_THUMB_INTERNAL, PATH_THUMB_HISTORY})
        made = QDir().mkpath(paths->get(id)) && made;
    if (made)
        LOGI("Factory reset: model files erased");
    else
        LOGE("Factory reset: model files erased, a model folder could not be made again");
}

}  // namespace FactoryReset
