#pragma once

#include <QFont>
#include <QLabel>

// A label that paints its own single-line, elided text in a colour code.
class HLLabel : public QLabel {
    Q_OBJECT
public:
    explicit HLLabel(int colorCode, QWidget* parent = nullptr);
    HLLabel(const QString& text, int colorCode, QWidget* parent = nullptr);
    ~HLLabel() override;

    void setTextColor(int code);
    int textColor() const { return m_color; }
    void setElideMode(int mode, int flags = Qt::TextSingleLine);
    int elideMode() const { return m_elideMode; }
    void setFontSize(int pixelSize, bool bold);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    int pixelSize() const;
    // Qt::TextSingleLine (elided), or the flags of a wrapped text.
    int textFlags() const { return m_textFlags; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_color;
    int m_elideMode = Qt::ElideRight;
    int m_textFlags = Qt::TextSingleLine;
    QFont m_font;
};
