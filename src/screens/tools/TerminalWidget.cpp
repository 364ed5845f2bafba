/*
 * Offers three service actions on stacked buttons that share one click slot: a fixed-address
 * Ethernet test, opening remote login, and switching the stored server choice. The test runs on a
 * worker thread and reports back by signal; its result decides whether the network is recorded,
 * and the current address is shown either way. The server choice is saved at once, and a popup
 * asks for a reboot.
 */
#include "screens/tools/TerminalWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "system/NetworkState.h"
#include "system/RemoteLogin.h"
#include "core/Utils.h"
#include "system/WorkThread.h"

TerminalWidget::TerminalWidget(NetworkState& network, MachineConfig& settings, const SystemJobServices& jobServices,
                               QWidget* parent)
    : BaseWidget(WIDGET_TERMINAL, QString(), parent), m_network(network), m_settings(settings), m_jobServices(jobServices)
{
    setObjectName(QStringLiteral("TerminalWidget"));
    FactoryStyle::applyBackground(this);
    // The order matters: retranslate() and slot_btnClicked() address the buttons by their position
    // in this list, so a new or moved entry needs changes in both.
    const char* const names[3] = {"terminal.staticIp", "terminal.sshd", "terminal.netFlag"};
    int y = 59;
    for (int i = 0; i < 3; ++i) {
        auto* b = new ImageButton(QStringLiteral(":/icon1/text_button2"), QStringLiteral(":/icon1/text_button2_press"),
                                  QString(), this);
        b->setObjectName(QLatin1String(names[i]));
        const QSize s = b->normalPixmap().size();
        b->setGeometry((width() - s.width()) / 2, y, s.width(), s.height());
        b->setPixelSize(s.height() * 3 / 10);
        y += s.height() + 2;
        connect(b, &QAbstractButton::clicked, this, &TerminalWidget::slot_btnClicked);
        m_buttons.append(b);
    }
    ImageButton* back = backButton();
    back->setPixmaps(QStringLiteral(":/icon1/back2"), QStringLiteral(":/icon1/back2_press"), QString());
    const QSize bs = back->normalPixmap().size();
    back->setGeometry(width() - bs.width(), height() - bs.height() - 1, bs.width(), bs.height());
    retranslate();
    LOGI("Enter TerminalWidget");
}

TerminalWidget::~TerminalWidget()
{
    LOGI("Leave TerminalWidget");
}

void TerminalWidget::retranslate()
{
    m_buttons[0]->setText(tr("Stastic IP"));
    m_buttons[1]->setText(tr("Open sshd"));
    m_buttons[2]->setText(m_settings.TestNetFlag ? tr("InsideNet") : tr("OutsideNet"));
}

void TerminalWidget::slot_btnClicked()
{
    // The position of the clicked button selects the action; a sender that is not in the list
    // gives -1 and falls to the default case.
    const int index = m_buttons.indexOf(qobject_cast<ImageButton*>(sender()));
    switch (index) {
    case 0:
        startEthernetTest();
        break;
    case 1:
        // Remote login for service: sshd, and the telnet service restarted.
        LOGI("TerminalWidget: remote login opened");
        RemoteLogin::start();
        break;
    case 2:
        toggleServerChoice();
        break;
    default:
        break;
    }
}

void TerminalWidget::startEthernetTest()
{
    // The job outlives this screen if need be; it deletes itself at its end.
    auto* work = new WorkThread(m_jobServices);
    // Both connections are made before the work starts, so that a quick result or end is not
    // missed. The thread has no parent and is therefore not deleted with the screen. If the screen
    // goes first, Qt drops this connection and the result no longer reaches the slot.
    connect(work, &WorkThread::sig_NetConnectResult, this, &TerminalWidget::slot_ethconnectResult);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->setNetType(NET_TYPE_ETH_STATIC);
    work->startWork(WORK_ETH_CONNECT);
}

void TerminalWidget::slot_ethconnectResult(NetResult result, NetType type)
{
    LOGI("eth0 Connect Result (%i)", static_cast<int>(result));
    // Read once after the attempt, so the recorded address and the one in the popup are the same.
    const QString address = Utils::getEthIp();
    // Only a link that came up is recorded: the command server and the
    // discovery responder follow the recorded network.
    if (result == NET_RESULT_OK)
        m_network.setNetStatus(address, type);
    else
        LOGW("eth0 fixed-address test failed: no network recorded");
    // The address eth0 has now (none after a failure); either button closes.
    popupManager()->addPopup(new PopupDialog(POPUP_YES_NO, address, this));
}

void TerminalWidget::toggleServerChoice()
{
    m_settings.TestNetFlag = !m_settings.TestNetFlag;
    m_settings.saveGeneral();
    LOGI("TestNetFlag %s (from the next start)", m_settings.TestNetFlag ? "true" : "false");
    // Redraws the third button, whose text is chosen from the flag, so this must follow the flip.
    retranslate();
    auto* popup = new PopupDialog(POPUP_OK, tr("Need reboot!"), this);
    popupManager()->addPopup(popup);
    // The same three tenths of the height that the constructor used for the button's own text.
    popup->setTextPixelSize(m_buttons[2]->height() * 3 / 10);
}

void TerminalWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FACTORY);
}
