#pragma once

#include <QAbstractButton>
#include <QPixmap>

// Progress from 0 to 100, drawn as a ring over a background image or as the
// left part of a foreground image over a background image.
class ProgressBar : public QAbstractButton {
    Q_OBJECT
public:
    ProgressBar(const QString& background, const QString& foreground, bool ring, QWidget* parent = nullptr);
    ProgressBar(const QPixmap& background, const QPixmap& foreground, bool ring, QWidget* parent = nullptr);
    ~ProgressBar() override;

    void setValue(int value);
    int value() const { return m_value; }
    void setBackgroundPixmap(const QString& file);
    void setForegroundPixmap(const QString& file);
    void setPosition(int x, int y);
    void setPosition(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_value = 0;
    bool m_ring;
    QPixmap m_background;
    QPixmap m_foreground;
};
