#pragma once

#include "uikit/BaseWidget.h"
#include "screens/print/PrintScreenServices.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class CheckBox;
class FolderJob;
class HLLabel;
class ImageButton;
class PrintScreenEngine;
class QLabel;
class UsbStickPath;

// The file list (WIDGET_FILE_LIST) of one folder: print queue, history or a
// folder of the USB stick, four rows to a page, newest slice time first.
// The files' information comes from the engine, the stick from its path's
// owner, the list and the history's removal run as jobs of the job maker.
class FileListWidget : public BaseWidget {
    Q_OBJECT
public:
    FileListWidget(PrintScreenEngine& engine, UsbStickPath& stick, FolderJobMaker newJob, const QString& path,
                   QWidget* parent = nullptr);
    ~FileListWidget() override;

    QString path() const { return m_path; }
    const QStringList& fileList() const { return m_fileList; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    const QList<int>& selection() const { return m_selection; }
    bool isSelectMode() const { return m_selectMode; }

public slots:
    void updateWidget() override;
    void retranslate() override;
    void slot_btnBackClicked() override;
    // Selection of several files for deletion. Nothing in the program
    // connects the first three; a long press (1000 ms) on a file row starts
    // the selection, further presses toggle files.
    void slot_btnModelPressed();
    void slot_btnModelReleased();
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void slot_btnDeleteClicked();
    void slot_checkBoxToggled(bool isChecked);
    void slot_btnModelDelAllClicked();
    void slot_popupClosed(bool res);
    void slot_removeComfirmResult(bool result);
    void slot_modelFileFound(QString path, QStringList fileList);
    void slot_usbWarningOk();
    void slot_pressTimeout();
    void slot_usbPathChanged(QString path);
    void updateModelInfo();

private:
    void updateModelPage();
    void updateTitle();
    QString countTitle() const;
    void clearRows();
    bool isStartFolder() const;
    void startListJob();
    void invalidFile(const QString& file);
    int senderRow() const;
    void clearSelection();

    PrintScreenEngine& m_engine;
    UsbStickPath& m_stick;
    FolderJobMaker m_newJob;
    int m_fontSize = 20;
    ImageButton* m_previous = nullptr;
    ImageButton* m_next = nullptr;
    ImageButton* m_clearAll = nullptr;
    ImageButton* m_rows[4] = {};
    QLabel* m_thumbs[4] = {};
    HLLabel* m_dates[4] = {};
    CheckBox* m_materials[4] = {};
    CheckBox* m_times[4] = {};
    HLLabel* m_count = nullptr;
    HLLabel* m_empty = nullptr;
    HLLabel* m_page = nullptr;
    QString m_path;
    QStringList m_fileList;
    // Indexes into m_fileList chosen for deletion; cleared whenever the list
    // is replaced, so an index never points at another file.
    QList<int> m_selection;
    FolderJob* m_workThread = nullptr;
    // A reload asked for while the list job still runs; it starts when the
    // running job ends (the running job is never restarted).
    bool m_reloadPending = false;
    int m_pageCount = 0;
    int m_currentPage = 0;
    int m_pressedRow = -1;
    bool m_selectMode = false;
    int m_folderDepth = 0;
};
