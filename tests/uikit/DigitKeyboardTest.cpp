/*
 * Presses the keypad's buttons by object name and checks the text that its clicked signal carries.
 * The keypad keeps the text itself: setText() gives the start, each key changes it, and the whole
 * text is sent, not the single key. The keypad is sized and shown first, so that the layout has
 * placed the buttons.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "uikit/DigitKeyboard.h"
#include "UiTestSupport.h"

namespace {

// Returns one text for each signal. An unknown key gives an empty list, which then fails the
// caller's comparison.
QStringList press(DigitKeyboard& kb, const QStringList& keys)
{
    QSignalSpy spy(&kb, &DigitKeyboard::clicked);
    for (const QString& k : keys) {
        auto* b = child<QPushButton>(&kb, k == "." ? QStringLiteral("key_dot") : "key_" + k);
        if (!b)
            return {};
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QStringList texts;
    for (const auto& args : spy)
        texts << args.at(0).toString();
    return texts;
}

TEST(DigitKeyboard, KeysAreInAGridOfThree)
{
    DigitKeyboard kb;
    kb.resize(300, 300);
    kb.show();
    const char* rows[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", ".", "Del"}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString caption = rows[r][c];
            auto* b = child<QPushButton>(&kb, caption == "." ? QStringLiteral("key_dot") : "key_" + caption);
            ASSERT_TRUE(b);
            EXPECT_EQ(caption, b->text());
            if (c > 0) {
                auto* left = kb.findChild<QPushButton*>(QString(rows[r][c - 1]) == "."
                                                            ? QStringLiteral("key_dot")
                                                            : "key_" + QString(rows[r][c - 1]));
                EXPECT_LT(left->x(), b->x());
                EXPECT_EQ(left->y(), b->y());
            }
        }
    }
}

TEST(DigitKeyboard, ReportsTheWholeTextAfterEveryKey)
{
    // A second dot and a Del on an empty text change nothing but are still reported. In the last
    // case ".0" ignores the dot, the two Del leave "." and then "", and 7 starts anew.
    struct Case {
        QString start;
        QStringList keys;
        QStringList emitted;
    } cases[] = {
        {"", {"1", ".", "5", "."}, {"1", "1.", "1.5", "1.5"}},
        {"", {"Del"}, {""}},
        {"12", {"3"}, {"123"}},
        {"", {".", "0", ".", "Del", "Del", "7"}, {".", ".0", ".0", ".", "", "7"}},
    };
    for (const Case& c : cases) {
        DigitKeyboard kb;
        kb.resize(300, 300);
        kb.show();
        // The spy is made later, in press(), so a signal from this call would not be counted.
        kb.setText(c.start);
        EXPECT_EQ(c.emitted, press(kb, c.keys)) << c.keys.join(' ').toStdString();
    }
}

}  // namespace
