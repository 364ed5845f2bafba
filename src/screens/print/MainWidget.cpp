#include "screens/print/MainWidget.h"

#include "uikit/IconButton.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "screens/print/PrintScreenServices.h"
#include "system/UsbStickPath.h"
#include "core/Utils.h"

namespace {
struct Entry {
    const char* image;
    const char* objectName;
    WidgetType target;
};
const Entry kEntries[6] = {
    {":/icon1/main_print", "home.print", WIDGET_DISK},
    {":/icon1/main_move", "home.manual", WIDGET_Z_MOVE},
    {":/icon1/main_residue", "home.trayClean", WIDGET_RESIDUE},
    {":/icon1/main_tool", "home.tools", WIDGET_MAIN_TOOLING},
    {":/icon1/main_network", "home.network", WIDGET_NETWORK_SELECT},
    {":/icon1/main_system", "home.system", WIDGET_MAIN_SETTING},
};
// Colour code of a disabled tile's text (dark grey).
constexpr int kDisabledText = 8;
}  // namespace

MainWidget::MainWidget(PrintScreenEngine& engine, UsbStickPath& stick, QWidget* parent)
    : BaseWidget(WIDGET_MAIN, QString(), parent), m_engine(engine), m_stick(stick)
{
    setObjectName(QStringLiteral("MainWidget"));
    for (int i = 0; i < 6; ++i) {
        const QString base = QString::fromLatin1(kEntries[i].image);
        auto* b = new IconButton(base, base + QStringLiteral("_press"), base + QStringLiteral("_disable"), QString(),
                                 this);
        b->setObjectName(QString::fromLatin1(kEntries[i].objectName));
        b->setFontSize(m_fontSize, true);
        // A tile that cannot be used says so by its text as well as its image.
        b->setDisabledTextColor(kDisabledText);
        m_buttons.append(b);
    }
    // Columns 120 px apart, from the image width.
    const int w = 170;
    const int xs[3] = {137, 137 + w + 120, 137 + 2 * w + 240};
    for (int i = 0; i < 6; ++i)
        m_buttons[i]->setPosition(xs[i % 3], i < 3 ? 34 : 290);

    if (!m_engine.isInitialized()) {
        for (int i = 0; i < 4; ++i)
            m_buttons[i]->setEnabled(false);
    }

    m_factory = new ImageButton(Utils::scaledPixmap(QStringLiteral(":/icon1/button"), 120, 60),
                                Utils::scaledPixmap(QStringLiteral(":/icon1/button_press"), 120, 60),
                                Utils::scaledPixmap(QStringLiteral(":/icon1/button_disable"), 120, 60), this);
    m_factory->setObjectName(QStringLiteral("home.factory"));
    m_factory->setTextColors(4, 0);
    m_factory->setPixelSize(28);
    m_factory->setGeometry(width() - 120, height() - 60 - 20, 120, 60);
    m_factory->hide();
    backButton()->hide();

    retranslate();

    for (IconButton* b : m_buttons)
        connect(b, &QAbstractButton::clicked, this, &MainWidget::slot_btnClicked);
    connect(m_factory, &QAbstractButton::clicked, this, &MainWidget::slot_factoryBtnClicked);
    connect(&m_stick, &UsbStickPath::sig_usbPathChanged, this, &MainWidget::slot_usbPathChanged);
    slot_usbPathChanged(m_stick.usbPath());
    LOGI("Enter MainWidget");
}

MainWidget::~MainWidget()
{
    LOGI("Leave MainWidget");
}

void MainWidget::retranslate()
{
    const QString texts[6] = {tr("Print"), tr("Manual"), tr("Tray Clean"), tr("Tools"), tr("Network"), tr("System")};
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setText(texts[i]);
    m_factory->setText(tr("Factory"));
}

void MainWidget::slot_btnClicked()
{
    const int i = m_buttons.indexOf(qobject_cast<IconButton*>(sender()));
    if (i < 0)
        return;
    changeWidget(kEntries[i].target);
}

void MainWidget::slot_factoryBtnClicked()
{
    changeWidget(WIDGET_FACTORY);
}

void MainWidget::slot_usbPathChanged(const QString& path)
{
    const QString flag = m_stick.factoryFlagFile();
    m_factory->setVisible(!flag.isEmpty() && Utils::isFileExist(flag));

    // Without a stick the joined path would be "/serial_flag" at the root of
    // the file system; and a running print keeps its screen.
    if (path.isEmpty())
        return;
    if (!Utils::isFileExist(Utils::joinPath(path, QStringLiteral("serial_flag"))))
        return;
    if (m_engine.isPrinting()) {
        LOGW("serial_flag ignored while printing");
        return;
    }
    LOGI("%s: H %d", "void MainWidget::slot_usbPathChanged(const QString&)", 179);
    changeWidget(WIDGET_SERIAL_NO);
}
