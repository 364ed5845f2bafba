#include "screens/tools/SwitchWidget.h"

#include "uikit/CheckBox.h"
#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "core/Singleton.h"
#include "core/Utils.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const char* const kNames[SwitchWidget::BoxCount] = {"switch.mask", "switch.projectCorrect", "switch.door",
                                                    "switch.reverse"};

QString etc()
{
    return Singleton<PathManager>::instance()->get(PATH_ETC);
}
QString maskFile()
{
    const QString path = Utils::getMaskPath(etc());
    return Utils::isFileExist(path) ? path : QString();
}
QString brellisFile()
{
    const QString path = Utils::findBrellisFile(etc());
    return !path.isEmpty() && Utils::isFileExist(path) ? path : QString();
}
}  // namespace

SwitchWidget::SwitchWidget(MachineConfig& settings, QWidget* parent)
    : BaseWidget(WIDGET_SWITCH, QString(), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("SwitchWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    const int top = (height() - 400) / 2;
    for (int i = 0; i < BoxCount; ++i) {
        auto* box = new CheckBox(6, QStringLiteral(":/icon1/wifi_on"), QStringLiteral(":/icon1/wifi_off"), this);
        box->setObjectName(QLatin1String(kNames[i]));
        box->setGeometry(QRect(QPoint(10, top + 110 * i), QPoint(489, top + 110 * i + 69)));
        box->setFontSize(25, false);
        m_boxes.append(box);
    }
    m_maskFile = maskFile();
    m_brellisFile = brellisFile();
    m_maskLabel = new HLLabel(0, this);
    m_brellisLabel = new HLLabel(0, this);
    HLLabel* labels[2] = {m_maskLabel, m_brellisLabel};
    for (int i = 0; i < 2; ++i) {
        const QRect b = m_boxes[i]->geometry();
        labels[i]->setObjectName(i == 0 ? QStringLiteral("switch.maskFile") : QStringLiteral("switch.brellisFile"));
        labels[i]->setFontSize(20, true);
        labels[i]->setGeometry(b.x() + 60, b.bottom() + 1 - 20, b.width(), b.height());
        labels[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        labels[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    retranslate();

    MachineConfig* c = &m_settings;
    m_boxes[Mask]->setChecked(c->MaskFlag);
    m_boxes[ProjectCorrect]->setChecked(c->CorrectFlag);
    m_boxes[Door]->setChecked(c->DoorFlag);
    m_boxes[Reverse]->setChecked(c->Reverse);
    // Connected only now: loading the boxes saves nothing.
    for (CheckBox* box : m_boxes)
        connect(box, &QCheckBox::stateChanged, this, &SwitchWidget::slot_checkBoxClicked);
    LOGI("Enter SwitchWidget");
}

SwitchWidget::~SwitchWidget()
{
    save();
    LOGI("Leave SwitchWidget");
}

void SwitchWidget::retranslate()
{
    m_boxes[Mask]->setText(tr("Mask"));
    m_boxes[ProjectCorrect]->setText(tr("Project Correct"));
    m_boxes[Door]->setText(tr("Door"));
    m_boxes[Reverse]->setText(tr("Reverse"));
    m_maskLabel->setText(m_maskFile.isEmpty() ? tr("NO Mask Image") : QFileInfo(m_maskFile).fileName());
    m_brellisLabel->setText(m_brellisFile.isEmpty() ? tr("NO brellis File") : QFileInfo(m_brellisFile).fileName());
}

void SwitchWidget::slot_checkBoxClicked()
{
    const int index = m_boxes.indexOf(qobject_cast<CheckBox*>(sender()));
    if (index == Mask && maskFile().isEmpty()) {
        refuse(Mask, tr("No found mask Image"));
        return;
    }
    if (index == ProjectCorrect && brellisFile().isEmpty()) {
        refuse(ProjectCorrect, tr("No found brellis File"));
        return;
    }
    save();
}

void SwitchWidget::refuse(int box, const QString& text)
{
    // Cleared without a second round through the change handler (which
    // would show a second message over the first).
    clear(box);
    showNewPopup(new PopupDialog(POPUP_MESSAGE, text, this));
    QTimer::singleShot(300, this, &BaseWidget::deletePopupWidget);
    save();
}

void SwitchWidget::clear(int box)
{
    // Called from inside the box's own tap: there setChecked() leaves the
    // check box's last reported state at "on" (the tap holds its refresh),
    // so the next tap would turn it on again without a change signal, and
    // the next save would store it. setCheckState() also resets what the box
    // has reported, so every later tap is seen.
    const QSignalBlocker quiet(m_boxes[box]);
    m_boxes[box]->setCheckState(Qt::Unchecked);
}

void SwitchWidget::save()
{
    MachineConfig* c = &m_settings;
    // However quick the taps, a switch whose file is missing is neither
    // shown nor stored on: the box and the file agree with the label.
    for (int box : {int(Mask), int(ProjectCorrect)}) {
        const bool missing = box == Mask ? maskFile().isEmpty() : brellisFile().isEmpty();
        if (missing && m_boxes[box]->isChecked())
            clear(box);
    }
    c->MaskFlag = m_boxes[Mask]->isChecked();
    c->CorrectFlag = m_boxes[ProjectCorrect]->isChecked();
    c->DoorFlag = m_boxes[Door]->isChecked();
    c->Reverse = m_boxes[Reverse]->isChecked();
    c->saveGeneral();
    c->savePrinterConfig();
}

void SwitchWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FACTORY);
}
