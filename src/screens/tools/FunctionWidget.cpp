/*
 * Lays out five labelled check boxes in nested splitters, one horizontal row per switch inside a
 * vertical one, and shows two of the rows. The boxes, the captions and the two string tables share
 * one index order, so the same number finds a row in each of them. The state of a switch lives in
 * its check box alone. Changes go through one slot, which couples two of the boxes.
 */
#include "screens/tools/FunctionWidget.h"

#include "uikit/CheckBox.h"
#include "uikit/ImageButton.h"
#include "uikit/HLLabel.h"
#include "core/LogWrite.h"

#include <QSplitter>

#include <algorithm>

namespace {
const char* const kCaptions[5] = {
    QT_TRANSLATE_NOOP("FunctionWidget", "Door"),         QT_TRANSLATE_NOOP("FunctionWidget", "Auto feed"),
    QT_TRANSLATE_NOOP("FunctionWidget", "Box detect"),   QT_TRANSLATE_NOOP("FunctionWidget", "Resin detect"),
    QT_TRANSLATE_NOOP("FunctionWidget", "Resin tips"),
};
const char* const kNames[5] = {"function.door", "function.autoFeed", "function.boxDetect", "function.resinDetect",
                               "function.resinTips"};
// These are positions in both tables above, so a switch that moves in one must move in all three.
enum { kDoor = 0, kAutoFeed = 1, kBoxDetect = 2, kResinDetect = 3, kResinTips = 4 };
}  // namespace

FunctionWidget::FunctionWidget(int kind, QWidget* parent) : BaseWidget(WIDGET_FUNCTION, QString(), parent), m_kind(kind)
{
    setObjectName(QStringLiteral("FunctionWidget"));
    auto* rows = new QSplitter(Qt::Vertical, this);
    // The rows end above the back button, which they would otherwise
    // cover.
    rows->setGeometry(QRect(QPoint(50, 110), QPoint(859, std::min(509, backButton()->y() - 11))));
    rows->setHandleWidth(1);
    rows->setStyleSheet(QStringLiteral("QSplitter::handle{background-color:#0a3750};"));
    for (int i = 0; i < 5; ++i) {
        auto* row = new QSplitter(Qt::Horizontal, rows);
        row->setStyleSheet(QStringLiteral("QSplitter::handle{background-color:transparent};"));
        auto* box = new CheckBox(0, QStringLiteral(":/icon1/wlan_on"), QStringLiteral(":/icon1/wlan_off"), row);
        box->setObjectName(QLatin1String(kNames[i]));
        auto* caption = new HLLabel(0, row);
        caption->setFontSize(25, true);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Each row starts hidden; the loop after retranslate() shows rows 0 and 4 again.
        box->hide();
        caption->hide();
        connect(box, &QCheckBox::stateChanged, this, &FunctionWidget::slot_checkBoxClicked);
        m_boxes.append(box);
        m_captions.append(caption);
    }
    retranslate();
    for (int i : {kDoor, kResinTips}) {
        m_boxes[i]->show();
        m_captions[i]->show();
    }
    LOGI("Enter FunctionWidget");
}

void FunctionWidget::retranslate()
{
    for (int i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(tr(kCaptions[i]));
}

FunctionWidget::~FunctionWidget()
{
    LOGI("Leave FunctionWidget");
}

void FunctionWidget::slot_checkBoxClicked()
{
    // When setChecked() changes the resin box, its signal enters this slot again, but sender() is
    // then the resin box and the chain ends. Unchecking auto feed leaves resin detection as it
    // was.
    if (sender() == m_boxes[kAutoFeed] && m_boxes[kAutoFeed]->isChecked())
        m_boxes[kResinDetect]->setChecked(true);
}

void FunctionWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_TOOLING);
}
