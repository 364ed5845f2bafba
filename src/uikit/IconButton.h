#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>

// A tile: a background image, an icon centred on it and a text below.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);
    IconButton(const QString& normal, const QString& pressed, const QString& disabled,
               const QString& icon, QWidget* parent = nullptr);
    IconButton(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled,
               const QPixmap& icon, QWidget* parent = nullptr);
    ~IconButton() override;

    void setPosition(int x, int y);
    void setPosition(const QPoint& pos);
    void setFontSize(int pixelSize, bool bold);
    void setCompact(bool compact);
    void setIcon(const QString& icon);
    void setIcon(const QPixmap& icon);
    void setTextAlignment(int alignment);
    void setTextColors(int normal, int pressed);
    // The text colour while disabled; by default the normal one.
    void setDisabledTextColor(int code);
    void setElideMode(int mode);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    int pixelSize() const;
    // The area below the image the text is drawn in, and the text as drawn
    // there (elided to the button's width).
    QRect textRect() const;
    QString shownText() const;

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
    QPixmap m_icon;
    int m_alignment = Qt::AlignHCenter | Qt::AlignBottom;
    int m_normalColor = 0;
    int m_pressedColor = 0;
    int m_disabledColor = -1;
    int m_elideMode = Qt::ElideMiddle;
    QFont m_font;
    bool m_compact = false;
};
