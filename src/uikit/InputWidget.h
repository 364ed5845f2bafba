#pragma once

#include "uikit/BaseWidget.h"

#include <QList>

class HLLabel;
class ImageButton;
class LineEdit;

// The full-screen on-screen keyboard (WIDGET_INPUT). It opens with the text
// of the field being edited and returns the typed text to the screen that
// asked for it (the caller) through changeWidget.
class InputWidget : public BaseWidget {
    Q_OBJECT
public:
    InputWidget(const QString& text, WidgetType caller, QWidget* parent = nullptr);
    ~InputWidget() override;

    // Masked (passwords): the text is shown as '*' and the mask keys show
    // or hide it. A masked text is returned exactly as typed.
    void setMaskedInput();
    // Plain text: no masking, no mask keys.
    void setPlainInput();
    // Only the digits, delete and OK (counts); false restores every key.
    void setDigitsOnly(bool digitsOnly);

    QString text() const;
    WidgetType caller() const { return m_caller; }

    static const QStringList& letters();
    static const QStringList& digits();
    static const QStringList& signs();

public slots:
    virtual void slot_btnFinishClicked();
    void slot_btnBackClicked() override;
    void retranslate() override;

    void slot_btnItemClicked();
    void slot_btnShiftClicked();
    void slot_btnSignClicked();
    void slot_btnNumberClicked();
    void slot_btnDeleteClicked();
    void slot_btnSpaceClicked();
    void slot_btnAsteriskClicked();
    void slot_btnSingNumberClicked();
    void slot_btnCharactorClicked();
    void slot_btnSpecialItemClicked();
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();

protected:
    virtual void finishInput();

private:
    void initLayout();
    void initLettersPanel();
    void initNumberPanel();
    ImageButton* key(QWidget* parent, const char* name, const QString& base, const QString& caption = QString(),
                     int pixelSize = 48);
    void setPage(bool letters, bool digits);
    void fillSignPage(int page);
    void appendText(const QString& s);
    void updateMachineNameState();
    void applyMask();

    LineEdit* m_text = nullptr;
    HLLabel* m_hint = nullptr;
    ImageButton* m_ok = nullptr;
    ImageButton* m_mask = nullptr;
    ImageButton* m_cornerMask = nullptr;
    QWidget* m_lettersPanel = nullptr;
    QList<ImageButton*> m_letterKeys;
    ImageButton* m_shift = nullptr;
    ImageButton* m_sign = nullptr;
    ImageButton* m_number = nullptr;
    ImageButton* m_dot = nullptr;
    ImageButton* m_delete = nullptr;
    ImageButton* m_back = nullptr;
    ImageButton* m_space = nullptr;
    QWidget* m_numberPanel = nullptr;
    QList<ImageButton*> m_itemKeys;
    ImageButton* m_zero = nullptr;
    ImageButton* m_toggle = nullptr;
    ImageButton* m_letters = nullptr;
    ImageButton* m_dot2 = nullptr;
    ImageButton* m_space2 = nullptr;
    ImageButton* m_delete2 = nullptr;
    ImageButton* m_back2 = nullptr;
    bool m_textShown = false;
    bool m_masked = false;
    bool m_digitsOnly = false;
    bool m_shiftOn = false;
    bool m_mainFlag = true;
    bool m_digitPage = false;
    int m_signPageCount = 4;
    int m_signPage = 0;
    WidgetType m_caller;
    QString m_initialText;
};
