// main() of the screen tests: an offscreen QApplication, the "KaiTi" font
// alias of the source tree, and a PNG of every visible window when a test
// fails (in <build>/tests/uikit/failures/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "UiTestSupport.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Use the tree's own alias file so the tests do not depend on what the
    // machine's fontconfig holds.
    qputenv("FONTCONFIG_FILE", UIKIT_TEST_FONTS_CONF);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenOnFailure(QStringLiteral(UIKIT_TEST_OUTPUT "/failures")));
    return RUN_ALL_TESTS();
}
