#pragma once

#include <QCheckBox>
#include <QFont>

// A check box whose indicator images and text colour live in its style sheet.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(int colorCode, const QString& checkedImage, const QString& uncheckedImage, QWidget* parent = nullptr);
    CheckBox(const QString& text, int colorCode, const QString& checkedImage, const QString& uncheckedImage,
             QWidget* parent = nullptr);
    ~CheckBox() override;

    void setCheckStyle(int colorCode, const QString& checkedImage, const QString& uncheckedImage);
    void setFontSize(int pixelSize, bool bold);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    int pixelSize() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QFont m_font;
};
