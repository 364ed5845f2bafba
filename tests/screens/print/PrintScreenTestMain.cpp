// main() of the print screen tests: an offscreen QApplication on a
// simulated board, the doubles installed, and a PNG of every visible
// window when a test fails (in <build>/tests/screens/print/failures/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <unistd.h>

#include "PrintScreenTestSupport.h"
#include "SvgSliceTime.h"

namespace {

QString saveScreens(const QString& name)
{
    const QString dir = QStringLiteral(SCREENS_TEST_OUTPUT "/failures");
    QDir().mkpath(dir);
    QString first;
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        QImage img(w->size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        const QString file = QStringLiteral("%1/%2%3.png").arg(dir, name, n ? QStringLiteral("-%1").arg(n) : QString());
        img.save(file);
        if (first.isEmpty())
            first = file;
        ++n;
    }
    return first;
}

class ScreenOnFailure : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override
    {
        m_saved = false;
        m_name = QStringLiteral("%1.%2").arg(info.test_suite_name(), info.name());
    }
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed() || m_saved)
            return;
        m_saved = true;
        const QString file = saveScreens(m_name);
        if (!file.isEmpty())
            fprintf(stderr, "screen saved to %s\n", qPrintable(file));
    }
    bool m_saved = false;
    QString m_name;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", SCREENS_TEST_FONTS_CONF);
    // The settings file (tank table) of this run only.
    qputenv("XDG_CONFIG_HOME", QByteArray("/tmp/screens-cfg-") + QByteArray::number(qint64(getpid())));
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("screens-test"));
    QCoreApplication::setApplicationName(QStringLiteral("print"));
    installSliceTimeReader();
    PrintScreenServices::setJobFactory([] { return new DirJob; });
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenOnFailure);
    return RUN_ALL_TESTS();
}
