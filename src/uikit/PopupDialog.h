#pragma once

#include "uikit/BasePopupWidget.h"

class HLLabel;
class ImageButton;
class QProgressBar;
class QTextEdit;
class NativeButton;

enum PopupType {
    POPUP_OK = 0,
    POPUP_MESSAGE = 1,
    POPUP_YES_NO = 2,
    POPUP_FORGET_CANCEL = 3,
    POPUP_PROGRESS = 4,
    POPUP_LICENSES = 5,
};

// The standard popup: a notice, a message, a question, a transfer progress
// or the licences text. It shows itself when built. Button I answers true,
// button II false.
class PopupDialog : public BasePopupWidget {
    Q_OBJECT
public:
    PopupDialog(int kind, const QString& msg, QWidget* parent = nullptr);
    ~PopupDialog() override;

    void setText(QString text) override;
    void setIcon(const QString& icon);
    void setButtonTexts(const QString& first, const QString& second, int firstSize = 0, int secondSize = 0);
    void setTotal(double megabytes);
    void setProgress(float fraction);

    int kind() const { return m_kind; }
    ImageButton* buttonI() const { return m_btnI; }
    ImageButton* buttonII() const { return m_btnII; }
    HLLabel* amountLabel() const { return m_amount; }
    HLLabel* percentLabel() const { return m_percent; }
    QProgressBar* progressBar() const { return m_progress; }
    QTextEdit* licenceText() const { return m_licences; }

    // The number of live dialogs, as the log shows it.
    static int liveCount() { return s_count; }

    // The directory that holds "open_source_software_licenses.txt"; the
    // program's own directory unless the window sets it.
    static void setAppDirectory(const QString& dir);
    static QString appDirectory();

public slots:
    void slot_btnIClicked();
    void slot_btnIIClicked();

private:
    friend class PopupManager;
    struct Inert {};
    // A hidden dialog that shows nothing and whose signals go nowhere: what a
    // manager without popups hands out in place of a null pointer.
    explicit PopupDialog(Inert);

    void initLayout();
    // The kind's own button texts, in the current language; retranslate()
    // sets them again unless the caller gave texts of its own.
    void setKindButtonTexts();
    void retranslate() override;
    ImageButton* makeButton(const QRect& geometry, const QString& text);

    int m_kind;
    double m_total = 0;
    ImageButton* m_btnI = nullptr;
    ImageButton* m_btnII = nullptr;
    HLLabel* m_amount = nullptr;
    HLLabel* m_percent = nullptr;
    QProgressBar* m_progress = nullptr;
    QTextEdit* m_licences = nullptr;
    bool m_counted = true;
    bool m_ownButtonTexts = false;

    static int s_count;
};
