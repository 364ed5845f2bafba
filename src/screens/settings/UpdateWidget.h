#pragma once

#include <functional>

#include "uikit/BaseWidget.h"
#include "system/UpdatePackages.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>

#include <string>

class FileDownloador;
class ImageButton;
class KernelInstaller;
class LanguageService;
class NetworkState;
class PrintJobService;
class ProgressBar;
class UpdateClient;
class UsbStickPath;
class VersionInfo;
class WrapLabel;

// The firmware update screen (WIDGET_UPDATE). It offers the packages of one
// source: those the update server offered and the update client downloads
// (mode "Net"), or those found in a USB stick's top folder (mode "UDisk"). Download
// fetches or copies them into the package folder, Update installs them with
// UpdateWork on the screen's install thread; the new firmware runs after a
// restart. While a download runs the machine reads busy (the print-job
// service's update overlay).
class UpdateWidget : public BaseWidget {
    Q_OBJECT
public:
    UpdateWidget(PrintJobService& jobs, UpdateClient& updates, VersionInfo& versions, UsbStickPath& stick,
                 NetworkState& network, LanguageService& languages, KernelInstaller& kernel,
                 QWidget* parent = nullptr);
    ~UpdateWidget() override;

    // The stick's packages into the screen's set: false without a stick.
    bool scanUsbDisk();
    // Rebuilds the set from the entries of dir (not its sub-folders): the
    // first file of each kind wins; true when the set is not empty.
    bool findUsbPackages(const QString& dir);
    void setUpdating(bool updating);
    void showServerVersions();

    QString mode() const { return m_mode; }
    const UpdatePackages::PackageSet& packages() const { return m_packages; }
    WrapLabel* message() const { return m_message; }
    // "Installed version: x.y.z": the software that runs.
    WrapLabel* installedVersion() const { return m_installed; }
    ImageButton* downloadButton() const { return m_download; }
    ImageButton* updateButton() const { return m_update; }
    ProgressBar* progress() const { return m_progress; }
    ImageButton* activityIcon() const { return m_activity; }
    bool isInstalling() const { return m_thread.isRunning() && m_installing; }

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;
    void slot_btnDownloadClicked();
    void slot_btnUpdateClicked();
    void slot_downloadFinished(bool ok);
    void slot_downloadProgress(int percent);
    void checkUpdate();
    void slot_downloadProgressCB(kvupserver::PackageType type, double total, double now);
    void slot_downloadedRet(bool ok);
    void slot_downloadErr(int code, std::string msg);
    void slot_installResult();
    void installFailed(QString msg, std::string packageName);
    void slot_timeout();
    void slot_checkUpdate(bool ok);
    void appQuit();
    void notifyMsg();

private:
    void setMessage(std::function<QString()> text);
    // The server's packages: downloaded, downloading, or offered.
    void showServerPackages();
    // What the last check of the update server found; a check is started
    // when none was made, and followed while one runs.
    void showCheckResult();
    void followServer();
    void copyFromStick();
    void setReady();
    void setBusy();

    PrintJobService& m_jobs;
    UpdateClient& m_updates;
    VersionInfo& m_versions;
    KernelInstaller& m_kernel;  // the kernel files an installed package brings
    UsbStickPath& m_stick;
    NetworkState& m_network;
    WrapLabel* m_message = nullptr;
    WrapLabel* m_installed = nullptr;
    // The message, made again in the current language on a language change.
    std::function<QString()> m_messageText;
    ImageButton* m_download = nullptr;
    ImageButton* m_update = nullptr;
    ImageButton* m_activity = nullptr;
    ProgressBar* m_progress = nullptr;
    QTimer m_blink;
    QThread m_thread;
    FileDownloador* m_copier = nullptr;
    QString m_mode;
    UpdatePackages::PackageSet m_packages;
    bool m_installing = false;
    bool m_controlInSet = false;
};
