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
#include "ScreenShots.h"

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
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenOnFailure(QStringLiteral(SCREENS_TEST_OUTPUT "/failures")));
    return RUN_ALL_TESTS();
}
