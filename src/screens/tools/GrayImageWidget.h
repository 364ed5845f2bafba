#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

#include <memory>

class Machine;
class MachineHold;
class ImageButton;

// The grey-level screen (WIDGET_GRAY_IMAGE, "Gray Image" on the projector
// screen): 26 tiles, 0, 10 ... 240 and 255; a tap fills the whole mask with
// that level and leaves the tapped tile alone highlighted. The light is the
// projector screen's (below it); this screen changes only the image.
class GrayImageWidget : public BaseWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 7;

    GrayImageWidget(std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~GrayImageWidget() override;

    // The tile at (row, column); the last two are hidden.
    ImageButton* tile(int row, int column) const { return m_tiles.value(row * kColumns + column); }
    // The highlighted tile's index, -1 before the first tap.
    int selected() const { return m_selected; }

public slots:
    void slot_btnClicked();
    void slot_btnBackClicked() override;

private:
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    QVector<ImageButton*> m_tiles;
    int m_selected = -1;
};
