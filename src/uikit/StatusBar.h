#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>

class HLLabel;
class ViewButton;

enum ButtonType {
    BUTTON_UDISK = 0,
    BUTTON_ETH = 1,
    BUTTON_WIFI = 2,
    BUTTON_HOTSPOT = 3,
    BUTTON_DEVICE = 4,
    BUTTON_WARNING = 5,
    BUTTON_TRAN = 6,
    BUTTON_COPY = 7,
    BUTTON_CLOUD = 8,
};
Q_DECLARE_METATYPE(ButtonType)

// The strip across the top of the screen: the machine name on the left, one
// icon per active condition on the right (lowest type rightmost). Ethernet,
// Wi-Fi and hotspot exclude one another.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    static QSize barSize();

    // Where the configured machine name comes from (the window hands in the
    // configuration store's "MachineName"); none: the empty text.
    static void setMachineNameSource(std::function<QString()> source);

    void setMachineName(const QString& name);
    QString machineName() const;
    void setStatus(ButtonType type, bool on);
    void startBlink(ButtonType type);
    void stopBlink(ButtonType type);
    void updateStatusButton();
    // Switches on the USB-disk and the Ethernet icon.
    void showDefaultIcons();

    ViewButton* icon(ButtonType type) const { return m_icons.value(type, nullptr); }
    bool isBlinkTimerActive() const { return m_timer.isActive(); }

signals:
    void imageButtonClicked(int buttonType);

private slots:
    void slot_btnClicked();
    void slot_timeout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTypeCount = 9;
    void removeIcon(ButtonType type);
    bool anyBlinking() const;

    QMap<ButtonType, ViewButton*> m_icons;
    HLLabel* m_nameLabel = nullptr;
    bool m_blink[kTypeCount] = {};
    QTimer m_timer;
    bool m_phase = true;
    QList<ButtonType> m_exclusive;
};
