#pragma once

#include "uikit/BaseWidget.h"

#include <QTimer>
#include <QVector>

#include <memory>

class Machine;
class MachineHold;
class HLLabel;
class ImageButton;
class UsbStickPath;

// The projector test screen (WIDGET_PROJECTOR, "Projection" in the factory
// menu): twelve tiles that put test images on the LCD mask while the UV
// light is on, switch the light, and open the grey levels and the XY size
// adjustment. The label above the tiles shows CorrectFlag as it was when the
// screen opened.
//
// The light is switched on and powered when the screen is built; Back
// closes it, destruction closes it and powers it off. The drawn images
// (GridLine, ABC, Stripe) come 300 ms after a "transfering..." message,
// which lets the message paint; the ABC image's text and background swap on
// every press for the life of the process.
class ProjectorWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Tile {
        GrayImage = 0, GridLine, Abc, Version, Switch, Test, Adjust, Stripe, Midpoint, UDiskImg, Point280,
        Calibration, TileCount
    };

    ProjectorWidget(UsbStickPath& stick, std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~ProjectorWidget() override;

    ImageButton* tile(int index) const { return m_tiles.value(index); }
    HLLabel* stateLabel() const { return m_state; }
    bool lightShownOn() const { return m_lightOn; }

public slots:
    void slot_btnClicked();
    void slot_btnSwitchClicked();
    void slot_btnGirdLinesClicked();
    void slot_btnCricleClicked();
    void slot_btnTestClicked();
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    // "transfering..." now, the drawing 300 ms later.
    void drawLater(void (ProjectorWidget::*draw)());
    void showFile(const QString& path, const QString& missingText, const char* missingLog);

    UsbStickPath& m_stick;
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    QVector<ImageButton*> m_tiles;
    HLLabel* m_state = nullptr;
    bool m_correct = false;
    bool m_lightOn = true;  // what tile 4 shows
    QTimer m_drawTimer;
    void (ProjectorWidget::*m_draw)() = nullptr;
};
