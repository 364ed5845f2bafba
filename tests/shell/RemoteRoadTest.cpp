// The program on the simulated board driven from the network: a client on
// loopback uploads a print file to the command port, the window follows the
// upload in its transfer dialog, then the client selects the file, pauses,
// resumes and aborts the job. Also the upload watchdog, the dialog's own
// buttons with the real server behind them, and selections of files that
// cannot be printed.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "engine/BasePrinter.h"
#include "BoardClient.h"
#include "remote/CloudBridge.h"
#include "uikit/CheckBox.h"
#include "uikit/HLLabel.h"
#include "remote/ICloud.h"
#include "uikit/ImageButton.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "shell/JobEndPresenter.h"
#include "shell/MainWindow.h"
#include "shell/DebugModePopup.h"
#include "shell/TransferPresenter.h"
#include "shell/PrinterServers.h"
#include "shell/StickPresenter.h"
#include "shell/WindowScreenStack.h"
#include "screens/print/FileViewWidget.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PortClient.h"
#include "UeventListen.h"
#include "PrintFileFixtures.h"
#include "engine/job/PrintJobService.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "ShellTestSupport.h"
#include "ShortJobs.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "ProgramAtHome.h"
#include "uikit/ViewButton.h"
#include "system/NetworkState.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <regex>
#include <thread>
#include "system/UsbStickPath.h"

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

using namespace portclient;

// A print file of a few short layers; padding lines after the layers make it
// big enough for a transfer of many packets (not a whole number of them).
std::string printFile(int layers, int paddingLines)
{
    fixtures::SvgxFile f = shortJob(layers, "0.3", "0.2", "2024-05-06 07:08:09");
    for (int i = 0; i < paddingLines; ++i)
        f.linesAfter.push_back("<!-- " + std::string(size_t(60 + i % 7), char('a' + i % 26)) + " -->");
    return fixtures::buildSvgx(f);
}

// A ".qsl" job of many short layers for the machine's resolution.
std::string qslFile(int layers)
{
    const MachineConfig* c = Singleton<MachineConfig>::instance();
    return fixtures::buildQsl(fixtures::quickQsl(layers, c->XRes, c->YRes));
}

std::string fileBytes(const std::string& path)
{
    return fileExists(path) ? readFile(path) : std::string();
}

int logCount(const std::string& text)
{
    int n = 0;
    for (const std::string& l : logLines())
        if (l.find(text) != std::string::npos)
            ++n;
    return n;
}

QString labelText(QWidget* w)
{
    auto* l = qobject_cast<QLabel*>(w);
    return l ? l->text() : QString();
}

QString popupText(QWidget* popup)
{
    return popup ? labelText(popup->findChild<QLabel*>(QStringLiteral("popupText"))) : QString();
}

// Files of the model folder, the hidden ones too (an unfinished upload);
// the folder of thumbnails is not one.
std::vector<std::string> modelFolder()
{
    std::vector<std::string> files;
    for (const std::string& n : listDir("/data/model"))
        if (n != ".thumb")
            files.push_back(n);
    return files;
}

bool sameImage(const QPixmap& shown, const char* resource)
{
    return !shown.isNull() && shown.toImage() == QPixmap(QString::fromLatin1(resource)).toImage();
}

// Records the type of every screen that is shown, in order.
class ShownScreens : public QObject {
public:
    std::vector<int> types;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* b = qobject_cast<BaseWidget*>(o))
                types.push_back(b->widgetType());
        return false;
    }
};

// The codes the command server hands the window, in order (recorded on the
// window's thread, after the window has acted on them).
class ServerCodes : public QObject {
public:
    explicit ServerCodes(NetServer& server)
    {
        connect(&server, &NetServer::sig_CMD, this, [this](int code, QString text) {
            codes.emplace_back(code, text);
        });
    }
    QString lastProgress() const
    {
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            if (it->first == 10001)
                return it->second;
        return QString();
    }
    std::vector<std::pair<int, QString>> codes;
};

bool inOrder(const std::vector<int>& seen, const std::vector<int>& wanted)
{
    size_t i = 0;
    for (int t : seen)
        if (i < wanted.size() && t == wanted[i])
            ++i;
    return i == wanted.size();
}

std::vector<int> stackTypes(MainWindow* w)
{
    std::vector<int> t;
    for (BaseWidget* b : w->screens().widgets())
        t.push_back(b->widgetType());
    return t;
}

class RemoteRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        // The platform a little above the zero switch: homing is short.
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        installVme(0);
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }));
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        // A fresh film: no film-life notice at the end of a job.
        freshFilm();
        // On a network the command server listens: a fixed address here
        // (no lease to wait for, no address popup).
        programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
        ASSERT_TRUE(waitFor([&] { return app->servers().netServer().port() != 0; }));
        ASSERT_TRUE(client.open()) << "command port 8899 not listening";
    }
    void TearDown() override
    {
        client.close();
        if (w && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting(); }, 60000);
        }
        app.reset();
    }

    static Printer* printer() { return Singleton<Printer>::instance(); }

    void spin(int ms)
    {
        waitFor([] { return false; }, ms);
    }
    bool iconOn() const { return w->statusBar()->icon(BUTTON_TRAN) != nullptr; }

    // Sends the packets first..last of data, each answered "ok".
    void sendPackets(PortClient& c, const std::string& data, int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            ASSERT_TRUE(c.send(packet(uint32_t(i), chunkOf(data, i))));
            ASSERT_EQ(c.line(), okLine(i));
        }
    }
    // "~M28" for data under name, answered as it should be.
    void beginUpload(PortClient& c, const std::string& name, const std::string& data)
    {
        ASSERT_TRUE(c.send(beginLine(name, data.size())));
        ASSERT_EQ(c.readUntil("ok\r\n"), beginReply(name));
    }
    // A whole upload on the given session, without looking at the window.
    void upload(PortClient& c, const std::string& name, const std::string& data)
    {
        ASSERT_NO_FATAL_FAILURE(beginUpload(c, name, data));
        sendPackets(c, data, 1, packetCount(data));
        ASSERT_EQ(c.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
    }
    // The window's dialog answers: the "Minimize" or the "Abort" button.
    void clickDialog(bool minimize)
    {
        PopupDialog* d = app->transfers().dialog();
        ASSERT_NE(d, nullptr);
        QAbstractButton* b = minimize ? static_cast<QAbstractButton*>(d->buttonI())
                                      : static_cast<QAbstractButton*>(d->buttonII());
        ASSERT_TRUE(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
        spin(20);
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    PortClient client;
};

QString megabytes(double bytes)
{
    return QString::number(bytes / 1024 / 1024, 'f', 2);
}

}  // namespace

// Upload over the port with the dialog following it, then the remote print:
// select, pause, resume and run to the end.
TEST_F(RemoteRoad, UploadThenPrintPausedAndResumedToTheEnd)
{
    const std::string name = "road.svgx";
    const std::string data = printFile(8, 4000);
    const int packets = packetCount(data);
    ASSERT_GT(packets, 40);
    ASSERT_NE(data.size() % kPayload, 0u);
    const QString total = megabytes(double(data.size()));
    ASSERT_NE(total, "0.00");

    ASSERT_TRUE(client.send(beginLine(name, data.size())));
    EXPECT_EQ(client.readUntil("ok\r\n"), beginReply(name));
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() != nullptr; }));
    QPointer<PopupDialog> dialog = app->transfers().dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->kind(), POPUP_PROGRESS);
    EXPECT_EQ(popupText(dialog), "Transfering file, please waiting.");
    EXPECT_EQ(labelText(dialog->amountLabel()), "0.00/" + total + "M");
    EXPECT_EQ(labelText(dialog->percentLabel()), "0%");
    EXPECT_TRUE(app->transfers().isWatchdogActive());

    // Each packet's progress code reaches the window before the next is sent.
    ServerCodes codes(app->servers().netServer());
    for (int i = 1; i <= packets; ++i) {
        ASSERT_TRUE(client.send(packet(uint32_t(i), chunkOf(data, i))));
        ASSERT_EQ(client.line(), okLine(i));
        const size_t written = std::min(data.size(), size_t(i) * kPayload);
        const int percent = int(written * 100 / data.size());
        ASSERT_TRUE(waitFor([&] { return codes.lastProgress() == QString::number(percent); }, 10000))
            << "packet " << i << ": " << codes.lastProgress().toStdString();
        ASSERT_FALSE(dialog.isNull());
        // The bar and its label catch up with the percent the server
        // reported: the popup shows at most about ten values a second, and
        // the last one always.
        EXPECT_TRUE(waitFor([&] { return dialog.isNull() || dialog->progressBar()->value() == percent; }, 10000))
            << "packet " << i;
        ASSERT_FALSE(dialog.isNull());
        const int shown = dialog->progressBar()->value();
        EXPECT_EQ(shown, percent) << "packet " << i;
        EXPECT_EQ(labelText(dialog->percentLabel()), QStringLiteral("%1%").arg(shown));
        // "done/totalM": the same share of the announced size.
        const QStringList amount = labelText(dialog->amountLabel()).chopped(1).split(QLatin1Char('/'));
        ASSERT_EQ(amount.size(), 2) << labelText(dialog->amountLabel()).toStdString();
        EXPECT_EQ(amount[1], total);
        EXPECT_NEAR(amount[0].toDouble(), double(written) / 1024 / 1024, 0.011) << "packet " << i;
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(dialog->progressBar()->value(), 100);
    EXPECT_EQ(labelText(dialog->amountLabel()), total + "/" + total + "M");
    EXPECT_FALSE(iconOn());

    EXPECT_EQ(client.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return dialog.isNull() && app->transfers().dialog() == nullptr; }));
    EXPECT_FALSE(app->transfers().isWatchdogActive());
    EXPECT_TRUE(fileBytes("/data/model/" + name) == data) << "the stored file differs from the one sent";
    EXPECT_EQ(modelFolder(), std::vector<std::string>{name});

    // Select and print it from another screen: the window goes home, to
    // the file details and into the print screen.
    w->screens().slot_widgetChanged(WIDGET_DISK, QString());
    QPointer<BaseWidget> disk = w->screens().topWidget();
    ASSERT_EQ(disk->widgetType(), WIDGET_DISK);
    ShownScreens shown;
    qApp->installEventFilter(&shown);
    EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"), "CMD M23 Received.\r\nFile opened: /data/model/" + name +
                                                                    " Size: " + std::to_string(data.size()) +
                                                                    "\r\nFile selected\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 30000));
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(inOrder(shown.types, {WIDGET_MAIN, WIDGET_FILE_VIEW, WIDGET_PRINT}));
    EXPECT_EQ(stackTypes(w), (std::vector<int>{WIDGET_MAIN, WIDGET_PRINT}));
    EXPECT_TRUE(waitFor([&] { return disk.isNull(); }, 5000));
    auto* print = qobject_cast<PrintWidget*>(w->screens().topWidget());
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->rows()[0]->text(), QString::fromStdString(name));

    // Pause from the port: the machine stops at a layer, the print screen
    // offers to resume, a status query tells the client.
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting; }, 30000));
    EXPECT_EQ(client.command("~M25\r\n"), "CMD M25 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPaused; }, 60000));
    EXPECT_TRUE(waitFor([&] { return sameImage(print->pauseButton()->normalPixmap(), ":/icon1/print_continue"); }, 5000));
    const std::string status = client.command("~M119\r\n");
    EXPECT_NE(status.find("MachineStatus: BUILDING_FROM_SD\r\nMoveMode: PAUSED\r\n"), std::string::npos) << status;
    EXPECT_NE(status.find("CurrentFile: " + name), std::string::npos) << status;
    spin(1500);
    EXPECT_EQ(printer()->getPrintStatus(), PrintStatusPaused) << "a paused job stays paused";

    // Resume from the port.
    EXPECT_EQ(client.command("~M24\r\n"), "CMD M24 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting; }, 30000));
    EXPECT_TRUE(waitFor([&] { return sameImage(print->pauseButton()->normalPixmap(), ":/icon1/print_pause"); }, 5000));

    // To the end: the window reports it, the file goes to the history.
    ASSERT_TRUE(waitFor(
        [&] { return popupText(w->popups()->lastDialog()).startsWith(QLatin1String("Print complete: ")); }, 180000))
        << popupText(w->popups()->lastDialog()).toStdString();
    EXPECT_TRUE(std::regex_match(popupText(w->popups()->lastDialog()).toStdString(),
                                 std::regex("Print complete: \\d+ H \\d+ M")));
    EXPECT_EQ(printer()->getLastJob().ending, PrintJobRecord::Completed);
    // The last layer was the last one read: nothing past it was asked for.
    EXPECT_FALSE(logHas("setNextLayerData failed"));
    EXPECT_FALSE(logHas("svg data is empty"));
    EXPECT_FALSE(fileExists("/data/model/" + name));
    EXPECT_TRUE(fileBytes("/data/model-history/" + name) == data);
    EXPECT_EQ(stackTypes(w).back(), WIDGET_FILE_LIST);
}

// A ".qsl" job with a non-Latin name started from the port and cancelled
// from it.
TEST_F(RemoteRoad, PrintStartedAndAbortedFromThePort)
{
    const std::string name = "\xe9\xab\x98\xe5\xa1\x94 tall.qsl";  // UTF-8
    const std::string data = qslFile(300);
    upload(client, name, data);
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }));

    EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"), "CMD M23 Received.\r\nFile opened: /data/model/" + name +
                                                                    " Size: " + std::to_string(data.size()) +
                                                                    "\r\nFile selected\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 30000));
    auto* print = qobject_cast<PrintWidget*>(w->screens().topWidget());
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->rows()[0]->text(), QString::fromUtf8(name.c_str()));
    // While it runs, a second selection is refused by the server.
    EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"), "CMD M23 Received.\r\nIt's printing\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintProgress()->currentLayer >= 1; }, 60000));

    EXPECT_EQ(client.command("~M26\r\n"), "CMD M26 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor(
        [&] { return popupText(w->popups()->lastDialog()).startsWith(QLatin1String("Print canceled: ")); }, 120000))
        << popupText(w->popups()->lastDialog()).toStdString();
    EXPECT_TRUE(std::regex_match(popupText(w->popups()->lastDialog()).toStdString(),
                                 std::regex("Print canceled: \\d+ H \\d+ M")));
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_EQ(printer()->getLastJob().ending, PrintJobRecord::Aborted);
    // A cancelled job's file stays where it was.
    EXPECT_TRUE(fileBytes("/data/model/" + name) == data);
    EXPECT_FALSE(fileExists("/data/model-history/" + name));
    // Without a job the print commands are answered and change nothing.
    EXPECT_EQ(client.command("~M25\r\n"), "CMD M25 Received.\r\nok\r\n");
    spin(500);
    EXPECT_FALSE(printer()->isPrinting());
}

// The port steers the job itself, not a screen: with the print screen gone
// (the user went home and into the settings), "~M25", "~M24" and "~M26"
// still pause, resume and abort the running job.
TEST_F(RemoteRoad, PortSteersTheJobWithoutAPrintScreen)
{
    const std::string name = "steer.qsl";
    const std::string data = qslFile(300);
    upload(client, name, data);
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }));
    ASSERT_EQ(client.command("~M23 0:/user/" + name + "\r\n").rfind("CMD M23 Received.", 0), 0u);
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintProgress()->currentLayer >= 1; }, 60000));

    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    w->screens().slot_widgetChanged(WIDGET_MAIN_SETTING, QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w->screens().topWidget()->widgetType(), WIDGET_MAIN_SETTING);
    ASSERT_TRUE(w->findChildren<PrintWidget*>().isEmpty()) << "a print screen is still there";

    EXPECT_EQ(client.command("~M25\r\n"), "CMD M25 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return w->printJobs().snapshot().machine == MachineState::Paused; }, 120000));
    EXPECT_EQ(client.command("~M24\r\n"), "CMD M24 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return w->printJobs().snapshot().machine == MachineState::Printing; }, 120000));
    EXPECT_EQ(client.command("~M26\r\n"), "CMD M26 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return !printer()->isPrinting(); }, 120000));
    EXPECT_EQ(printer()->getLastJob().ending, PrintJobRecord::Aborted);
    EXPECT_EQ(w->screens().topWidget()->widgetType(), WIDGET_MAIN_SETTING) << "the settings stay where the user is";
}

// An upload that stops making progress: after 10 s the dialog goes, the
// transfer icon is off and the window says the transfer failed; nothing of
// the file stays behind.
TEST_F(RemoteRoad, StalledUploadIsDeclaredFailedAndCancelled)
{
    const std::string name = "stall.svgx";
    const std::string data = printFile(3, 600);
    ASSERT_GT(packetCount(data), 4);
    ASSERT_NO_FATAL_FAILURE(beginUpload(client, name, data));
    sendPackets(client, data, 1, 2);
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() && app->transfers().dialog()->progressBar()->value() > 0; }));

    // The client keeps talking, but every packet fails its check: the
    // connection stays up, the upload makes no progress.
    const auto start = std::chrono::steady_clock::now();
    int next = 3;
    while (app->transfers().dialog() != nullptr) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40)) << "the dialog never went";
        ASSERT_TRUE(client.send(packet(uint32_t(next), chunkOf(data, next), true)));
        ASSERT_EQ(client.line(), "N000" + std::to_string(next) + " error.\r\n");
        spin(2000);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    EXPECT_FALSE(iconOn());
    EXPECT_FALSE(app->transfers().isWatchdogActive());
    EXPECT_EQ(popupText(w->popups()->lastDialog()), "File transfer failed. Please checkthe reason and try again.");

    // The server was told too: the rest of the upload is refused.
    ASSERT_TRUE(client.send(packet(uint32_t(next), chunkOf(data, next))));
    EXPECT_EQ(client.line(), "N000" + std::to_string(next) + " cancel.\r\n");
    EXPECT_EQ(client.send("~M29\r\n") ? client.readUntil("failed\r\n") : std::string(),
              "CMD M29 Received.\r\nfailed\r\n");
    EXPECT_TRUE(modelFolder().empty());
}

// A client that goes silent in the middle of a minimized upload: the window
// gives up after 10 s, the server ends the idle session; no file is left.
TEST_F(RemoteRoad, SilentClientLeavesNothingBehind)
{
    const std::string name = "silent.svgx";
    const std::string data = printFile(3, 600);
    ASSERT_NO_FATAL_FAILURE(beginUpload(client, name, data));
    sendPackets(client, data, 1, 1);
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() != nullptr; }));
    // Minimized: the transfer icon stands for the upload until it fails.
    clickDialog(true);
    ASSERT_TRUE(iconOn());
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }, 40000));
    EXPECT_FALSE(iconOn());
    EXPECT_EQ(popupText(w->popups()->lastDialog()), "File transfer failed. Please checkthe reason and try again.");
    EXPECT_TRUE(client.closedByPeer(20000));
    EXPECT_EQ(client.pending(), "timeout");
    EXPECT_TRUE(waitFor([] { return modelFolder().empty(); }, 5000));
}

// The dialog's buttons and the transfer icon, with uploads on the real
// server behind them.
TEST_F(RemoteRoad, MinimizeIconAndSecondUpload)
{
    const std::string name = "mini.svgx";
    const std::string data = printFile(3, 1500);
    const int packets = packetCount(data);
    ASSERT_GT(packets, 6);
    ASSERT_NO_FATAL_FAILURE(beginUpload(client, name, data));
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() != nullptr; }));
    QPointer<PopupDialog> dialog = app->transfers().dialog();
    const QString total = megabytes(double(data.size()));

    // A second upload from another client while the dialog is open: the
    // server takes it, the window keeps its one dialog for the first.
    PortClient other;
    ASSERT_TRUE(other.open());
    const std::string second = printFile(2, 0);
    ASSERT_TRUE(other.send(beginLine("other.svgx", second.size())));
    ASSERT_EQ(other.readUntil("ok\r\n"), beginReply("other.svgx"));
    spin(300);
    EXPECT_EQ(app->transfers().dialog(), dialog.data());
    EXPECT_TRUE(labelText(dialog->amountLabel()).endsWith("/" + total + "M"));
    QSet<QWidget*> dialogs;
    QList<QWidget*> all = QApplication::topLevelWidgets();
    for (PopupDialog* c : w->findChildren<PopupDialog*>())
        all << c;
    for (QWidget* t : all)
        if (qobject_cast<PopupDialog*>(t) && t->isVisible() && popupText(t) == "Transfering file, please waiting.")
            dialogs.insert(t);
    EXPECT_EQ(dialogs.size(), 1);

    // Minimize: hidden, the icon comes on, the upload goes on.
    sendPackets(client, data, 1, 2);
    clickDialog(true);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(iconOn());
    sendPackets(client, data, 3, 4);
    ASSERT_TRUE(waitFor([&] { return dialog->progressBar()->value() >= int(4 * kPayload * 100 / data.size()); }));
    EXPECT_FALSE(dialog->isVisible());

    // A tap on the icon shows it again.
    QWidget* icon = w->statusBar()->icon(BUTTON_TRAN);
    ASSERT_NE(icon, nullptr);
    QTest::mouseClick(icon, Qt::LeftButton, Qt::NoModifier, QPoint(icon->width() / 2, icon->height() / 2));
    spin(20);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(iconOn());

    // Minimized again up to the last packet: at 100 % the icon goes off
    // while the hidden dialog stays until the end of the upload.
    clickDialog(true);
    EXPECT_TRUE(iconOn());
    sendPackets(client, data, 5, packets);
    ASSERT_TRUE(waitFor([&] { return !iconOn(); }));
    EXPECT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->progressBar()->value(), 100);
    EXPECT_EQ(client.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return dialog.isNull() && app->transfers().dialog() == nullptr; }));
    EXPECT_TRUE(fileBytes("/data/model/" + name) == data);

    // The second upload completes too, with no dialog of its own.
    sendPackets(other, second, 1, packetCount(second));
    EXPECT_EQ(other.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
    spin(300);
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    EXPECT_TRUE(fileBytes("/data/model/other.svgx") == second);
}

// "Abort" in the dialog cancels the upload on the server.
TEST_F(RemoteRoad, AbortInTheDialogCancelsTheUpload)
{
    const std::string name = "abort.svgx";
    const std::string data = printFile(3, 600);
    ASSERT_GT(packetCount(data), 4);
    ASSERT_NO_FATAL_FAILURE(beginUpload(client, name, data));
    sendPackets(client, data, 1, 2);
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() && app->transfers().dialog()->progressBar()->value() > 0; }));
    clickDialog(false);
    EXPECT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }, 5000));
    EXPECT_FALSE(iconOn());
    EXPECT_FALSE(app->transfers().isWatchdogActive());
    EXPECT_TRUE(logHas("slot_transferDialogClosed 0"));

    ASSERT_TRUE(client.send(packet(3, chunkOf(data, 3))));
    EXPECT_EQ(client.line(), "N0003 cancel.\r\n");
    EXPECT_EQ(client.send("~M29\r\n") ? client.readUntil("failed\r\n") : std::string(),
              "CMD M29 Received.\r\nfailed\r\n");
    EXPECT_TRUE(modelFolder().empty());
}

// The disk fills up in the middle of an upload (here a small file system
// over the model folder, filled by another writer): the packet that cannot be
// written is answered once with the failure that ends the upload, not with
// the CRC error that makes the client send it again, and no part of the file
// stays behind.
TEST_F(RemoteRoad, FullDiskEndsTheUploadOnceAndLeavesNothing)
{
    ASSERT_EQ(0, ::mount("tmpfs", "/data/model", "tmpfs", 0, "size=64k")) << std::strerror(errno);
    struct Unmount {
        ~Unmount() { ::umount2("/data/model", MNT_DETACH); }
    } unmount;

    const std::string name = "full.svgx";
    const std::string data = printFile(3, 600);
    ASSERT_GT(packetCount(data), 4);
    ASSERT_LT(data.size(), 60000u);
    ASSERT_NO_FATAL_FAILURE(beginUpload(client, name, data));
    sendPackets(client, data, 1, 2);
    // Another writer takes the rest of the space.
    {
        FILE* f = std::fopen("/data/model/filler", "we");
        ASSERT_NE(f, nullptr);
        const std::string block(1024, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    const std::string filler = fileBytes("/data/model/filler");

    ASSERT_TRUE(client.send(packet(3, chunkOf(data, 3))));
    EXPECT_EQ(client.line(), "N0003 cancel.\r\n");
    // The upload is over: a further packet is no packet (no reply), and the
    // end of the upload fails.
    ASSERT_TRUE(client.send(packet(4, chunkOf(data, 4))));
    EXPECT_EQ(client.send("~M29\r\n") ? client.readUntil("failed\r\n") : std::string(),
              "CMD M29 Received.\r\nfailed\r\n");
    EXPECT_EQ(modelFolder(), std::vector<std::string>{"filler"});
    EXPECT_TRUE(fileBytes("/data/model/filler") == filler);
    EXPECT_TRUE(logHas("Write To File Fail"));
    EXPECT_TRUE(waitFor([] { return printer()->getPrintStatus() == 1; }, 5000));
}

// Selecting a file that is not there or cannot be printed: the window logs
// it and stays where it is.
TEST_F(RemoteRoad, SelectionsThatCannotPrint)
{
    PortClient& c = client;
    upload(c, "notes.txt", std::string(5000, 'n'));
    upload(c, "broken.svgx", std::string("DLP-svgx-v1") + std::string(9000, '\x01'));
    upload(c, "empty.svgx", printFile(0, 0));
    upload(c, "empty.qsl", qslFile(0));
    // A whole file cut short before its end: it would home and then fail.
    const std::string whole = printFile(4, 0);
    upload(c, "cut.svgx", whole.substr(0, whole.rfind("<g id=\"layer-2\"")));
    struct Row {
        const char* name;
        bool stored;
    } rows[] = {{"ghost.svgx", false}, {"notes.txt", true},  {"broken.svgx", true},
                {"empty.svgx", true},  {"empty.qsl", true}, {"cut.svgx", true}};
    // M29 made the thumbnails of the whole ".svgx", none of the cut one.
    EXPECT_TRUE(fileExists("/data/model/.thumb/internal/empty_thumb.png"));
    EXPECT_FALSE(fileExists("/data/model/.thumb/internal/cut_thumb.png"));
    const std::string moves = BoardClient::mark("selections");

    w->screens().slot_widgetChanged(WIDGET_DISK, QString());
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }));
    BaseWidget* top = w->screens().topWidget();
    const std::vector<int> stack = stackTypes(w);
    for (const Row& row : rows) {
        const std::string path = std::string("/data/model/") + row.name;
        const std::string expected =
            row.stored ? "File opened: " + path + " Size: " + std::to_string(readFile(path).size()) +
                             "\r\nFile selected\r\n"
                       : std::string("File open failed.\r\n");
        const int logged = logCount("MainWindow: Fail to Get Model Info");
        EXPECT_EQ(c.command(std::string("~M23 0:/user/") + row.name + "\r\n"), "CMD M23 Received.\r\n" + expected + "ok\r\n")
            << row.name;
        EXPECT_TRUE(waitFor([&] { return logCount("MainWindow: Fail to Get Model Info") == logged + 1; }, 5000))
            << row.name;
        spin(200);
        EXPECT_EQ(w->screens().topWidget(), top) << row.name;
        EXPECT_EQ(stackTypes(w), stack) << row.name;
        EXPECT_FALSE(printer()->isPrinting()) << row.name;
    }
    // Nothing moved: no file was started.
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(moves), "motor").empty());
    // The ERRO line of the window.
    bool erro = false;
    for (const std::string& l : logLines())
        erro |= l.find("MainWindow: Fail to Get Model Info") != std::string::npos && l.find("ERRO") != std::string::npos;
    EXPECT_TRUE(erro);
}

namespace {
// The UV light as the board's simulator has it.
bool lightOnBoard(bool on)
{
    return BoardClient::stateField("light") == (on ? "27,27,27,27" : "17,17,17,17");
}

int lightOnCount(const std::vector<std::string>& journal)
{
    int n = 0;
    for (const std::string& l : BoardClient::only(journal, "fpga"))
        n += l == "light 27 27 27 27";
    return n;
}

QString tankCount()
{
    QSettings s;
    s.sync();
    return s.value(QStringLiteral("TankTable/1/printLayerCount")).toString();
}

void setTankCount(const QString& count)
{
    QSettings s;
    s.setValue(QStringLiteral("TankTable/1/printLayerCount"), count);
    s.sync();
}
}  // namespace

// M901 switches the light on; when that client goes, the light goes off.
TEST_F(RemoteRoad, LightOfADepartedClientGoesOff)
{
    ASSERT_TRUE(waitFor([&] { return printer()->isInitialized(); }, 30000));
    PortClient lamp;
    ASSERT_TRUE(lamp.open());
    EXPECT_EQ(lamp.command("~M901\r\n"), "CMD M901 Received.\r\nok\r\n");
    EXPECT_TRUE(lightOnBoard(true));
    EXPECT_NE(client.command("~M903\r\n").find("UVLignt Status: 1"), std::string::npos);
    const std::string gone = BoardClient::mark("lamp gone");
    lamp.close();
    ASSERT_TRUE(waitFor([] { return lightOnBoard(false); }, 5000));
    EXPECT_NE(client.command("~M903\r\n").find("UVLignt Status: 0"), std::string::npos);
    // The light's power lines follow the light itself.
    const auto powerOff = [&gone](const char* line) {
        const auto gpio = BoardClient::only(BoardClient::journalSince(gone), "gpio");
        return std::find(gpio.begin(), gpio.end(), line) != gpio.end();
    };
    for (const char* line : {"201 0", "202 0", "196 0"})
        EXPECT_TRUE(waitFor([&] { return powerOff(line); }, 5000)) << line;
    // A client that switched it off itself leaves nothing to do.
    ASSERT_TRUE(lamp.open());
    EXPECT_EQ(lamp.command("~M901\r\n"), "CMD M901 Received.\r\nok\r\n");
    EXPECT_EQ(lamp.command("~M902\r\n"), "CMD M902 Received.\r\nok\r\n");
    const int before = logCount("Session ended with the UV light");
    lamp.close();
    spin(500);
    EXPECT_EQ(logCount("Session ended with the UV light"), before);
}

// The port's light holds the machine as a tool screen does: it is not lit
// while a tool screen drives the devices, and no print starts under it.
TEST_F(RemoteRoad, PortLightAndToolScreensHoldTheMachineInTurn)
{
    ASSERT_TRUE(waitFor([&] { return printer()->isInitialized(); }, 30000));
    const std::string name = "held.qsl";
    upload(client, name, qslFile(20));
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }));

    // A tool screen holds the machine: the light is refused and stays off.
    w->screens().slot_widgetChanged(WIDGET_MAIN_TOOLING, QString());
    w->screens().slot_widgetChanged(WIDGET_Z_MOVE, QString());
    ASSERT_FALSE(w->printJobs().hardwareOwner().isEmpty());
    EXPECT_EQ(client.command("~M901\r\n"), "CMD M901 Received.\r\nIt's busy\r\nok\r\n");
    EXPECT_TRUE(lightOnBoard(false));
    EXPECT_NE(client.command("~M903\r\n").find("UVLignt Status: 0"), std::string::npos);

    // Back home the light is the port's, and a print waits for it.
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w->printJobs().hardwareOwner().isEmpty());
    EXPECT_EQ(client.command("~M901\r\n"), "CMD M901 Received.\r\nok\r\n");
    EXPECT_TRUE(lightOnBoard(true));
    EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"), "CMD M23 Received.\r\nIt's busy\r\nok\r\n");
    EXPECT_EQ(w->printJobs().start(QString::fromStdString("/data/model/" + name), JobOrigin::Screen, false).reason,
              JobRefusal::ToolInUse);
    EXPECT_FALSE(printer()->isPrinting());

    // Off again: the machine is free for a print.
    EXPECT_EQ(client.command("~M902\r\n"), "CMD M902 Received.\r\nok\r\n");
    EXPECT_TRUE(w->printJobs().hardwareOwner().isEmpty());
    EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n").find("It's busy"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 30000));
}

// Bytes from the port reach the log escaped and bounded: a block holding a
// line end and a log line of its own forges nothing, binary junk costs a
// line per session, not one per block or per line end in it.
TEST_F(RemoteRoad, ClientBytesCannotForgeOrFloodTheLog)
{
    const std::string forged = "[2026-1-1 00:00:00.000000][ERRO] [0001]forged by a client";
    std::string block = "hello\n" + forged + "\n";
    block.resize(kPacket, 'z');
    std::string junk;
    std::mt19937 gen(11);
    for (int i = 0; i < 40 * int(kPacket); ++i) {
        const char c = char(gen());
        junk += c == 0 ? '\n' : c;
    }
    const size_t before = logLines().size();
    ASSERT_TRUE(client.send(block + junk));
    // Still served afterwards. A command read together with the end of the
    // last block waits for the next bytes: ask until the answer comes.
    std::string reply;
    for (int i = 0; i < 10 && reply.find("CMD M105 Received.") == std::string::npos; ++i) {
        ASSERT_TRUE(client.send("~M105\r\n"));
        reply = client.readUntil("ok\r\n", 1000);
    }
    EXPECT_NE(reply.find("CMD M105 Received.\r\nT0: 0/0 B:0/0\r\n"), std::string::npos) << reply;
    client.close();
    ASSERT_TRUE(waitFor([] { return logHas("Invalid Command: 40 more blocks in this session"); }, 5000));
    const std::vector<std::string> lines = logLines();
    for (const std::string& l : lines)
        EXPECT_NE(l.rfind("[2026-1-1 00:00:00.000000][ERRO]", 0), 0u) << "a forged line: " << l;
    EXPECT_EQ(logCount("Invalid Command: hello\\n[2026-1-1 00:00:00.000000][ERRO] [0001]forged by a client\\n"), 1);
    EXPECT_LT(lines.size() - before, 20u) << "the junk flooded the log";
}

// A file name a client gives reaches the log as one line, whoever writes
// it: the job service's refusal too, with its control characters escaped.
TEST_F(RemoteRoad, FileNamesWithControlCharactersCannotForgeLogLines)
{
    const std::string name = "x\r[2026-1-1 00:00:00.000000][ERRO] [0001]forged\x1b[2J\x0b\x0c.svgx";
    const std::string reply = client.command("~M23 0:/user/" + name + "\r\n");
    EXPECT_NE(reply.find("File open failed."), std::string::npos) << reply;
    ASSERT_TRUE(waitFor([] { return logHas("PrintJob: start of "); }, 5000));
    const std::string log = readFile("/data/var/Tessel6K.log");
    for (const char c : {'\r', '\x1b', '\x0b', '\x0c'})
        EXPECT_EQ(log.find(c), std::string::npos) << "a raw control character " << int(c) << " in the log";
    for (const std::string& l : logLines())
        EXPECT_NE(l.rfind("[2026-1-1 00:00:00.000000][ERRO]", 0), 0u) << "a forged line: " << l;
    EXPECT_TRUE(logHas("PrintJob: start of /data/model/x\\r[2026-1-1 00:00:00.000000][ERRO] [0001]forged\\x1B[2J\\x0B\\x0C.svgx not made"))
        << log;
}

// Packets that cannot be taken get the protocol's failure reply at once:
// those of a refused upload, one that would take the file past its
// announced size, and those that come once the file has all its bytes.
// Nothing of them is stored.
TEST_F(RemoteRoad, PacketsThatCannotBeTakenGetTheFailureReplyAtOnce)
{
    const std::string data = printFile(2, 200);
    ASSERT_GT(packetCount(data), 2);
    ASSERT_TRUE(client.send(beginLine("huge.svgx", 1000000000000000ull)));
    ASSERT_EQ(client.readUntil("ok\r\n"), "CMD M28 Received.\r\nout of space\r\nok\r\n");
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(client.send(packet(uint32_t(i), chunkOf(data, i))));
        EXPECT_EQ(client.line(2000), "N000" + std::to_string(i) + " error.\r\n");
    }
    // Announced as 5000 bytes.
    const std::string head = data.substr(0, 5000);
    ASSERT_NO_FATAL_FAILURE(beginUpload(client, "head.svgx", head));
    sendPackets(client, head, 1, 1);
    ASSERT_TRUE(client.send(packet(2, chunkOf(data, 2))));
    EXPECT_EQ(client.line(2000), "N0002 error.\r\n");
    sendPackets(client, head, 2, 2);
    ASSERT_TRUE(client.send(packet(3, chunkOf(data, 3))));
    EXPECT_EQ(client.line(2000), "N0003 error.\r\n");
    EXPECT_EQ(client.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
    EXPECT_EQ(fileBytes("/data/model/head.svgx"), head);
    EXPECT_EQ(modelFolder(), std::vector<std::string>{"head.svgx"});
}

// A folder of the model folder is no print file: selecting it answers
// "File open failed." and starts nothing.
TEST_F(RemoteRoad, SelectingAFolderIsRefused)
{
    ASSERT_EQ(0, ::mkdir("/data/model/folder.svgx", 0755));
    const std::string moves = BoardClient::mark("folder");
    EXPECT_EQ(client.command("~M23 0:/user/folder.svgx\r\n"), "CMD M23 Received.\r\nFile open failed.\r\nok\r\n");
    spin(500);
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(moves), "motor").empty());
    ::rmdir("/data/model/folder.svgx");
}

// Clients that trickle bytes without ever completing a command hold no
// session past the idle limit: they are closed, and others are served.
TEST_F(RemoteRoad, TricklingClientsAreClosedAtTheIdleLimit)
{
    std::vector<std::unique_ptr<PortClient>> slow;
    for (int i = 0; i < 4; ++i) {
        slow.push_back(std::make_unique<PortClient>());
        ASSERT_TRUE(slow.back()->open());
    }
    // Five sessions: the next client is refused.
    PortClient extra;
    ASSERT_TRUE(extra.open());
    EXPECT_NE(extra.readUntil("\n", 5000).find("The number of max connections: 5"), std::string::npos);
    extra.close();

    std::vector<bool> closed(slow.size(), false);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(16)) {
        for (size_t i = 0; i < slow.size(); ++i)
            if (!closed[i]) {
                slow[i]->send("z");
                closed[i] = slow[i]->closedByPeer(500);
            }
        if (std::all_of(closed.begin(), closed.end(), [](bool c) { return c; }))
            break;
    }
    for (size_t i = 0; i < slow.size(); ++i) {
        EXPECT_TRUE(closed[i]) << "trickling client " << i << " still holds its session";
        EXPECT_NE(slow[i]->pending().find("timeout"), std::string::npos) << i;
    }
    EXPECT_TRUE(logHas("Session closed: no command line or packet completed for 10000 ms"));

    // Twenty clients at once are each served or refused.
    client.close();
    ASSERT_TRUE(waitFor([&] { return !app->servers().netServer().hasSession(); }, 5000));
    std::vector<std::unique_ptr<PortClient>> many;
    for (int i = 0; i < 20; ++i) {
        many.push_back(std::make_unique<PortClient>());
        ASSERT_TRUE(many.back()->open());
    }
    int served = 0;
    int refused = 0;
    for (auto& c : many) {
        c->send("~M115\r\n");
        const std::string reply = c->readUntil("\n", 10000);
        served += reply.find("CMD M115 Received.") != std::string::npos;
        refused += reply.find("The number of max connections") != std::string::npos;
    }
    EXPECT_EQ(served, 5);
    EXPECT_EQ(refused, 15);
}

// An upload of the running job's file is refused while the job runs; the
// job's file stays as it was, and the job is booked as what it was.
TEST_F(RemoteRoad, UploadOfTheRunningJobsFileIsRefused)
{
    const std::string name = "running.qsl";
    const std::string data = qslFile(400);
    upload(client, name, data);
    EXPECT_NE(client.command("~M23 0:/user/" + name + "\r\n").find("File selected"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 30000));

    PortClient other;
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.send(beginLine(name, 5000)));
    EXPECT_EQ(other.readUntil("ok\r\n"), "CMD M28 Received.\r\nIt's printing\r\nok\r\n");
    // Another file may arrive meanwhile.
    upload(other, "next.svgx", printFile(2, 0));
    EXPECT_TRUE(fileBytes("/data/model/" + name) == data);
    EXPECT_EQ(client.command("~M26\r\n"), "CMD M26 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return !printer()->isPrinting(); }, 60000));
    EXPECT_EQ(printer()->getLastJob().ending, PrintJobRecord::Aborted);
    EXPECT_TRUE(fileBytes("/data/model/" + name) == data);
    EXPECT_FALSE(fileExists("/data/model-history/" + name));
}

// "reset" of the film count from the port answers the film-life popup: with
// none open the count stays.
TEST_F(RemoteRoad, FilmCountResetNeedsTheOpenPopup)
{
    setTankCount(QStringLiteral("15000"));
    ServerCodes codes(app->servers().netServer());
    EXPECT_EQ(client.command("~M621 TankRemainLife,reset\r\n"), "CMD M621 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return !codes.codes.empty() && codes.codes.back().first == 621; }));
    EXPECT_EQ(tankCount(), "15000");
    EXPECT_TRUE(logHas("Film count reset refused: no film-life popup is open"));

    app->jobEnd().checkTankLife();
    ASSERT_NE(app->jobEnd().tankDialog(), nullptr);
    EXPECT_NE(client.command("~M620\r\n").find("Popup Subject:TankRemainLife 0%"), std::string::npos);
    codes.codes.clear();
    EXPECT_EQ(client.command("~M621 TankRemainLife,reset\r\n"), "CMD M621 Received.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return !codes.codes.empty() && codes.codes.back().first == 621; }));
    EXPECT_EQ(app->jobEnd().tankDialog(), nullptr);
    EXPECT_EQ(tankCount(), "0");
}

// A ".svgx" whose layer group is missing or damaged: the next group never
// takes its place; the job stops with its error before the light goes on
// for that layer.
TEST_F(RemoteRoad, MissingLayerGroupStopsTheJobBeforeItsExposure)
{
    struct Row {
        const char* what;
        int spoiled;   // the layer whose group is missing or damaged
        bool removed;  // removed, else its id is not a number
        int exposures;
    } rows[] = {
        {"first group missing", 0, true, 0},
        {"second group missing", 1, true, 1},
        {"first group's id damaged", 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(4);
        f.projectionTime = fixtures::Attributes{
            {"attachlayer", "1"}, {"buildinlayer", "1"}, {"attachtime", "0.3"}, {"basetime", "0.2"}};
        std::string data = fixtures::buildSvgx(f);
        const std::string group = "<g id=\"layer-" + std::to_string(row.spoiled) + "\"";
        const size_t at = data.find(group);
        ASSERT_NE(at, std::string::npos);
        if (row.removed)
            data.erase(at, data.find("</g>\n", at) + 5 - at);
        else
            data.replace(at, group.size(), "<g id=\"layer-x\"");
        // A fresh session each time: the last one idled out during the job.
        client.close();
        ASSERT_TRUE(client.open());
        upload(client, "gap.svgx", data);
        const unsigned serial = printer()->getLastJob().serial;
        const std::string start = BoardClient::mark("gap");
        EXPECT_NE(client.command("~M23 0:/user/gap.svgx\r\n").find("File selected"), std::string::npos);
        ASSERT_TRUE(waitFor([&] { return printer()->getLastJob().serial != serial && !printer()->isPrinting(); }, 60000));
        const PrintJobRecord job = printer()->getLastJob();
        EXPECT_EQ(job.ending, PrintJobRecord::Failed);
        EXPECT_EQ(job.errorCode, "00020003");
        EXPECT_EQ(lightOnCount(BoardClient::journalSince(start)), row.exposures);
        EXPECT_TRUE(logHas("Layer " + std::to_string(row.spoiled) + " missing or damaged in the print file"));
        // Close the error popup and go home for the next row.
        w->popups()->closeAll();
        w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
        spin(200);
    }
}

// The direct image mode from the port: the window shows the debug popup and
// switches the mask on; a client that goes away without M911 ends the mode
// as M911 would (popup gone, mask off). The USB link is built beside the
// command server and stays dormant.
TEST_F(RemoteRoad, DebugModeOfADepartedClientEnds)
{
    ASSERT_TRUE(waitFor([&] { return printer()->isInitialized(); }, 30000));
    EXPECT_TRUE(logHas("Enter DeviceServer"));
    EXPECT_FALSE(logHas("DeviceServer::startComm"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/gadget")));

    const std::string mark = BoardClient::mark("debug client");
    PortClient debug;
    ASSERT_TRUE(debug.open());
    EXPECT_EQ(debug.command("~M910\r\n"), "CMD M910 Received.\r\nInter Debug Mode.\r\nok\r\n");
    ASSERT_TRUE(waitFor([&] { return app->debugMode().popup() != nullptr; }, 5000));
    QPointer<PopupDialog> popup = app->debugMode().popup();
    EXPECT_TRUE(popup->isVisible());
    debug.close();
    ASSERT_TRUE(waitFor([&] { return popup.isNull() && app->debugMode().popup() == nullptr; }, 5000));
    EXPECT_TRUE(logHas("Session ended in debug mode: leaving it"));
    std::vector<std::string> screen;
    for (const std::string& line : BoardClient::journalSince(mark))
        if (line.find("fpga screen ") != std::string::npos)
            screen.push_back(line.substr(line.find("fpga screen ") + 12));
    EXPECT_EQ(screen, (std::vector<std::string>{"on", "off"}));
    // Another client finds the mode off.
    ASSERT_TRUE(client.send("~M916\r\n"));
    EXPECT_EQ(client.readUntil("mode\r\n", 5000), "CMD M916 Received.\r\nNo DEBUG mode\r\n");
}

// The debug mode's light grid is saved onto the stick the program knows of:
// "Save Mask Image: OK" and the grid's file on the stick; with the stick
// pulled the save is refused.
TEST_F(RemoteRoad, DebugModeSavesTheMaskGridOntoTheStick)
{
    ASSERT_TRUE(waitFor([&] { return printer()->isInitialized(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr && monitorListens(); }));
    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(waitFor([] { return programSystem().usbStick().usbPath() == "/media/sdb1"; }, 20000));
    QDir stick(QStringLiteral("/media/sdb1"));
    const QStringList masks{QStringLiteral("mask-*.png")};
    for (const QString& old : stick.entryList(masks, QDir::Files))
        stick.remove(old);

    auto reply = [&](const std::string& command) {
        EXPECT_TRUE(client.send(command));
        const std::string first = client.line();
        return first + client.line();
    };
    EXPECT_EQ(client.command("~M910\r\n"), "CMD M910 Received.\r\nInter Debug Mode.\r\nok\r\n");
    EXPECT_EQ(reply("~M917 2,1\r\n"), "CMD M917 Received.\r\nSet Mask Count: OK\r\n");
    EXPECT_EQ(reply("~M918 1,0,77\r\n"), "CMD M918 Received.\r\nShow Mask Block: OK\r\n");
    EXPECT_EQ(reply("~M920 1\r\n"), "CMD M920 Received.\r\nSave Mask Image: OK\r\n");
    const QStringList saved = stick.entryList(masks, QDir::Files);
    ASSERT_EQ(saved.size(), 1) << saved.join(' ').toStdString();
    const QImage grid(stick.filePath(saved.first()));
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(77, qGray(grid.pixel(grid.width() * 3 / 4, grid.height() / 2)));
    stick.remove(saved.first());

    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
    ASSERT_TRUE(waitFor([] { return programSystem().usbStick().usbPath().isEmpty(); }, 20000));
    EXPECT_EQ(reply("~M920 1\r\n"), "CMD M920 Received.\r\nSave Mask Image: NG\r\n");
    EXPECT_EQ(client.command("~M911\r\n"), "CMD M911 Received.\r\nLeave Debug Mode.\r\nok\r\n");
}

// scripts/send-print as a user runs it against the printer: status 0 when
// the print started; 1 when the printer refused it (a tool screen holds the
// machine: "It's busy"; a job runs: "It's printing"), and when it cannot be
// reached.
TEST_F(RemoteRoad, SendPrintSaysWhetherThePrinterTookThePrint)
{
    TempDir tmp;
    const std::string file = tmp.file("cube.qsl");
    writeFile(file, qslFile(300));
    std::string output;
    auto sendPrint = [&](const char* address) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("python3"), {QStringLiteral(SEND_PRINT), QString::fromStdString(file),
                                            QLatin1String(address)});
        EXPECT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
        output = p.readAll().toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };

    {
        const auto tool = w->printJobs().holdMachine(QStringLiteral("a tool screen"));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(1, sendPrint("127.0.0.1:8899")) << output;
        EXPECT_NE(std::string::npos, output.find("It's busy")) << output;
        EXPECT_FALSE(printer()->isPrinting());
    }
    EXPECT_EQ(0, sendPrint("127.0.0.1:8899")) << output;
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 30000));
    EXPECT_EQ(1, sendPrint("127.0.0.1:8899")) << output;
    EXPECT_NE(std::string::npos, output.find("It's printing")) << output;
    // Nobody listens there.
    EXPECT_EQ(1, sendPrint("127.0.0.1:1")) << output;
}

// The FPGA failed to configure at start: the machine stays uninitialised.
// A print from the screen, the command port and the cloud, and the command
// port's light, are refused with the error code, and nothing after start-up
// reaches the FPGA.
TEST(RemoteRoadFault, FailedFpgaStartRefusesEveryPrintAndLeavesTheFpgaAlone)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    installVme(1);
    int argc = 1;
    Application app(argc, argvPlain);
    MainWindow* w = app.mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }));
    ASSERT_EQ(popupText(w->popups()->lastDialog()), QStringLiteral("Error Code [00020015]"));
    w->popups()->closeAll();
    const std::string name = "faulted.svgx";
    writeFile("/data/model/" + name, printFile(3, 0));
    const QString path = QStringLiteral("/data/model/faulted.svgx");
    programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
    ASSERT_TRUE(waitFor([&] { return app.servers().netServer().port() != 0; }));
    PortClient client;
    ASSERT_TRUE(client.open());
    const std::string since = BoardClient::mark("faulted");

    // The screen: the file details' print says why.
    w->screens().slot_widgetChanged(WIDGET_FILE_VIEW, path);
    auto* view = qobject_cast<FileViewWidget*>(w->screens().topWidget());
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->findChild<QAbstractButton*>(QStringLiteral("view.print")), Qt::LeftButton);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(w->screens().topWidget(), view);
    EXPECT_EQ(popupText(view->lastPopup()), QStringLiteral("Error Code [00020015]"));
    view->popupManager()->closeAll();

    // The command port.
    EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"),
              "CMD M23 Received.\r\nError Code [00020015]\r\nok\r\n");

    // The cloud: a downloaded job.
    app.cloudBridge().slot_cloudEvent(CLOUD_EVENT_PRINT, path);
    waitFor([] { return false; }, 1000);

    // The port's light: refused with the code, the light never lit; the
    // machine is not held by the refused light.
    EXPECT_EQ(client.command("~M901\r\n"), "CMD M901 Received.\r\nError Code [00020015]\r\nok\r\n");
    EXPECT_EQ(w->printJobs().hardwareOwner(), "");

    EXPECT_FALSE(Singleton<Printer>::instance()->isPrinting());
    EXPECT_EQ(Singleton<Printer>::instance()->getLastJob().ending, PrintJobRecord::None);
    const auto after = BoardClient::journalSince(since);
    EXPECT_TRUE(BoardClient::only(after, "uart").empty()) << BoardClient::only(after, "uart").front();
    EXPECT_TRUE(BoardClient::only(after, "motor").empty());
    EXPECT_TRUE(BoardClient::only(after, "spi").empty());
    EXPECT_TRUE(BoardClient::only(after, "fpga").empty()) << BoardClient::only(after, "fpga").front();
    for (const std::string& line : BoardClient::only(after, "gpio"))
        for (const char* power : {"201 1", "202 1", "196 1"})
            EXPECT_NE(line, power) << "a light power line switched on";
    EXPECT_EQ(logCount("PrintJob: start of /data/model/faulted.svgx not made (1)"), 3);
    client.close();
}
