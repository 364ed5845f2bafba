// main() of the tests of the whole program (tests/shell, tests/screens/settings,
// tests/screens/tools): the screen goes to Qt's offscreen platform; each
// case builds the program's own Application.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
