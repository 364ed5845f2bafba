#pragma once

#include <QCheckBox>
#include <QFont>

// A check box whose indicator images and text colour live in its style sheet.
// Its text is cut with "…" where it does not fit (text() keeps the whole
// text), and a tap anywhere on the box counts, not only on the indicator and
// the text: on the touch screen a check box is a row.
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

    // Where a text too long for the box is cut; Qt::ElideRight by default.
    void setElideMode(Qt::TextElideMode mode);
    // The text as drawn: the whole text, or its elided form.
    QString shownText() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QFont m_font;
    Qt::TextElideMode m_elide = Qt::ElideRight;
};
