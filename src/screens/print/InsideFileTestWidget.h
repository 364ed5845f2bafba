#pragma once

#include "uikit/BaseWidget.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class HLLabel;
class ImageButton;
class LineEdit;
class Machine;
class MachineHold;
class PrintFileParser;
class PrintJobService;
class PrintScreenEngine;
class SvgParser;

// A service test (WIDGET_INSIDE_FILE_TEST) that shows single layers of a
// print file on the mask with the UV light on.
//
// - The screen holds the machine for its life (no job starts meanwhile) and
//   drives the mask and the light only through that hold. open() builds it
//   only when the hold is given and start-up left no fault: not over a job,
//   a command-port session's light or direct-image mode, nor on a machine
//   whose devices failed to start.
// - The file's layer count comes from the engine.
// - The light and the mask are on for as long as the screen exists; its
//   destructor switches off what it switched on, then gives the hold back.
class InsideFileTestWidget : public BaseWidget {
    Q_OBJECT
public:
    // The screen for fileName, or nullptr (logged) when the machine cannot
    // be held for it.
    static InsideFileTestWidget* open(const QString& fileName, PrintJobService& jobs, PrintScreenEngine& engine,
                                      QWidget* parent = nullptr);

    InsideFileTestWidget(const QString& fileName, PrintScreenEngine& engine, std::unique_ptr<MachineHold> hold,
                         QWidget* parent = nullptr);
    ~InsideFileTestWidget() override;

    // The layer number the field holds, clamped to the file's last layer.
    unsigned layerNumber() const;
    unsigned highestIndex() const;

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;
    void slot_btnOkClicked();
    void slot_btnNumbersClicked();
    void slot_btnDeleteClicked();
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void slot_btnStartStopClicked();
    void slot_timeout();

private:
    void loadLayerInfo();
    void setNavigationEnabled(bool enabled);

    PrintScreenEngine& m_engine;
    std::unique_ptr<MachineHold> m_hold;
    Machine& m_machine;
    QString m_fileName;
    std::unique_ptr<SvgParser> m_svgParser;
    std::unique_ptr<PrintFileParser> m_fileParser;
    HLLabel* m_highest = nullptr;
    LineEdit* m_layer = nullptr;
    LineEdit* m_interval = nullptr;
    ImageButton* m_startStop = nullptr;
    ImageButton* m_previous = nullptr;
    ImageButton* m_nextBtn = nullptr;
    ImageButton* m_ok = nullptr;
    ImageButton* m_digits[10] = {};
    ImageButton* m_del = nullptr;
    QTimer m_timer;
    QElapsedTimer m_time;
};
