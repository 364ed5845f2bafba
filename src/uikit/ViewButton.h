#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>

// One centred picture (a model thumbnail, a status icon) with an optional
// text band at the bottom.
class ViewButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ViewButton(QWidget* parent = nullptr);
    explicit ViewButton(const QString& picture, QWidget* parent = nullptr);
    explicit ViewButton(const QPixmap& picture, QWidget* parent = nullptr);
    ~ViewButton() override;

    void setPixmap(const QString& picture);
    void setPixmap(const QPixmap& picture);
    const QPixmap& pixmap() const { return m_picture; }
    void setTextAlignment(int alignment);
    void setTextColors(int normal, int pressed);
    void setElideMode(int mode);
    void setPixelSize(int size);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    int pixelSize() const;

    // The band the text is drawn in.
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void beep();

private:
    void init();

    QPixmap m_picture;
    int m_alignment = Qt::AlignHCenter | Qt::AlignBottom;
    int m_normalColor = 4;
    int m_pressedColor = 6;
    int m_elideMode = Qt::ElideMiddle;
    QFont m_font;
};
