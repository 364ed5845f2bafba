// main() of the screen tests: an offscreen QApplication, the "KaiTi" font
// alias of the source tree, and a PNG of every visible window when a test
// fails (in <build>/tests/uikit/failures/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "UiTestSupport.h"

namespace {

// Saves the screens at the first failed assertion of a test, while the
// test's widgets still exist.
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
        // (The test framework holds its own lock here: ask it nothing.)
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
    // Use the tree's own alias file so the tests do not depend on what the
    // machine's fontconfig holds.
    qputenv("FONTCONFIG_FILE", UIKIT_TEST_FONTS_CONF);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenOnFailure);
    return RUN_ALL_TESTS();
}
