#pragma once

#include <QAbstractButton>
#include <QFont>

// A text field drawn as a tappable button; screens open the on-screen
// keyboard from its click. Masked, it shows one '*' per character.
class LineEdit : public QAbstractButton {
public:
    explicit LineEdit(QWidget* parent = nullptr);
    explicit LineEdit(const QString& text, QWidget* parent = nullptr);
    ~LineEdit() override;

    void setText(const QString& text);
    // The stored text (what the field holds, masked or not).
    QString storedText() const { return m_text; }
    void setMasked(bool masked);
    bool isMasked() const { return m_masked; }
    void refreshText();
    void setTextColor(int code);
    void setFrameColor(int code);
    void setBackgroundColor(int code);
    void setTextAlignment(int alignment);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    void setPixelSize(int size);
    int pixelSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    bool m_masked = false;
    int m_textColor = 4;
    int m_frameColor = 4;
    int m_backgroundColor = 2;
    int m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont m_font;
};
