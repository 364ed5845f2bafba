/*
 * Keeps a colour code, an alignment and a font, which the setters change and paintEvent uses to
 * draw one line of text.
 */
#pragma once

#include <QAbstractButton>
#include <QFont>

// A text without background that acts as a button.
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TextButton(QWidget* parent = nullptr);
    explicit TextButton(const QString& text, QWidget* parent = nullptr);
    ~TextButton() override;

    void setTextColor(int code);
    void setTextAlignment(int alignment);
    void setPixelSize(int size);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    int pixelSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_alignment = Qt::AlignCenter;
    // Turned into a colour by Utils::getColor at each paint.
    int m_color = 4;
    QFont m_font;
};
