#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>

// The button of almost every screen: normal, pressed and disabled images and
// a text drawn over them in colour codes of the colour table.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);
    ImageButton(const QString& normal, const QString& pressed, const QString& disabled,
                QWidget* parent = nullptr);
    ImageButton(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled,
                QWidget* parent = nullptr);
    ~ImageButton() override;

    void setPosition(int x, int y);
    void setPosition(const QPoint& pos);
    void setPixmaps(const QString& normal, const QString& pressed, const QString& disabled);
    void setPixmaps(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled);
    void setTextAlignment(int alignment, int lines = 1);
    void setTextColors(int normal, int pressed);
    void setElideMode(int mode, int flags = Qt::TextSingleLine);
    int elideMode() const { return m_elideMode; }
    QFont textFont() const;
    void setTextFont(const QFont& font);
    void setPixelSize(int size);
    int pixelSize() const;

    const QPixmap& normalPixmap() const { return m_normal; }
    int textAlignment() const { return m_alignment; }
    // How the text is laid out: one line (Qt::TextSingleLine), or these
    // flags over at most textLines() lines.
    int textFlags() const { return m_textFlags; }
    int textLines() const { return m_lines; }
    int normalTextColor() const { return m_normalColor; }
    int pressedTextColor() const { return m_pressedColor; }

public slots:
    void mousePressed();
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void beep();

private:
    void init();

    QPixmap m_normal;
    QPixmap m_pressed;
    QPixmap m_disabled;
    int m_alignment = Qt::AlignCenter;
    int m_normalColor = 0;
    int m_pressedColor = 0;
    int m_elideMode = Qt::ElideMiddle;
    int m_textFlags = Qt::TextSingleLine;
    QFont m_font;
    int m_lines = 1;
};
