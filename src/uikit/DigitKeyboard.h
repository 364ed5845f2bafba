#pragma once

#include <QString>
#include <QWidget>

class QSignalMapper;

// A numeric keypad to place inside a screen: 7 8 9 / 4 5 6 / 1 2 3 / 0 . Del.
// After every key it reports the whole text collected so far.
class DigitKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit DigitKeyboard(QWidget* parent = nullptr);
    ~DigitKeyboard() override;

    void setText(const QString& text);
    QString text() const { return m_text; }

signals:
    void clicked(QString text);

private slots:
    void slot_mapped(QString key);

private:
    QSignalMapper* m_mapper;
    QString m_text;
};
