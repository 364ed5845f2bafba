// The resin tank table in the application's settings file, read and written
// through the default QSettings pointed at a temporary directory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>

#include <sys/stat.h>

#include "core/LogWrite.h"
#include "uikit/TankTable.h"
#include "TempDir.h"

namespace {

class TankTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.path().empty());
        QCoreApplication::setOrganizationName("TankTest");
        QCoreApplication::setApplicationName("printer");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_dir.path()));
        m_file = m_dir.path() + "/TankTest/printer.conf";
        ::mkdir((m_dir.path() + "/TankTest").c_str(), 0755);
    }

    // The table as the records screen stores it: a QSettings array of text
    // values and the current index.
    void store(const std::vector<std::pair<QString, QString>>& tanks, int current)
    {
        QSettings s;
        s.beginWriteArray("TankTable");
        for (size_t i = 0; i < tanks.size(); ++i) {
            s.setArrayIndex(int(i));
            s.setValue("tankName", tanks[i].first);
            s.setValue("printLayerCount", tanks[i].second);
            s.setValue("printLayerMaxCount", QString("15000"));
        }
        s.endArray();
        s.setValue("TankTableInfo/currentIndex", current);
    }

    std::string file() const { return readFile(m_file); }

    TempDir m_dir;
    std::string m_file;
};

TEST_F(TankTable, TheFileLayoutIsTheStoredOne)
{
    // What a printer's settings file holds: entries from 1, the size, values
    // as text, the current index as a number.
    writeFile(m_file,
              "[TankTable]\n"
              "1\\printLayerCount=1000\n"
              "1\\printLayerMaxCount=15000\n"
              "1\\tankName=Tank-0\n"
              "2\\printLayerCount=0\n"
              "2\\printLayerMaxCount=15000\n"
              "2\\tankName=Tank-1\n"
              "size=2\n"
              "\n"
              "[TankTableInfo]\n"
              "currentIndex=1\n");
    EXPECT_EQ(QString("Tank-1"), currentTankName());
    EXPECT_EQ(0, updateTankCount(250, true));
    EXPECT_EQ(
        "[TankTable]\n"
        "1\\printLayerCount=1000\n"
        "1\\printLayerMaxCount=15000\n"
        "1\\tankName=Tank-0\n"
        "2\\printLayerCount=250\n"
        "2\\printLayerMaxCount=15000\n"
        "2\\tankName=Tank-1\n"
        "size=2\n"
        "\n"
        "[TankTableInfo]\n"
        "currentIndex=1\n",
        file());

    // And the records screen's way of writing gives the same file.
    const std::string before = file();
    ::unlink(m_file.c_str());
    store({{"Tank-0", "1000"}, {"Tank-1", "250"}}, 1);
    EXPECT_EQ(before, file());
}

TEST_F(TankTable, UpdateSetsOrAddsToTheCurrentTank)
{
    store({{"Tank-0", "1000"}}, 0);
    EXPECT_EQ(0, updateTankCount(250, true));
    EXPECT_EQ("1250", QSettings().value("TankTable/1/printLayerCount").toString().toStdString());
    EXPECT_EQ(0, updateTankCount(0, false));
    EXPECT_EQ(QString("0"), QSettings().value("TankTable/1/printLayerCount").toString());
    // Stored as text, not as a typed value.
    EXPECT_NE(std::string::npos, file().find("1\\printLayerCount=0\n"));
}

TEST_F(TankTable, FilmLifeThresholds)
{
    const struct {
        float fraction;
        const char* count;
        bool less;
    } cases[] = {
        {0.5f, "7499", false},   {0.5f, "7500", true},  {0.25f, "11249", false},
        {0.25f, "11250", true},  {0.0f, "14999", false}, {0.0f, "15000", true},
        {0.5f, "not a number", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " at " + std::to_string(c.fraction));
        store({{"Tank-0", c.count}}, 0);
        EXPECT_EQ(c.less, currentTankRemainLess(c.fraction));
    }
}

TEST_F(TankTable, NamesAreComparedExactly)
{
    store({{"Tank-0", "1"}, {QString::fromUtf8("树脂槽 2"), "2"}}, 0);
    EXPECT_TRUE(isTankNameUsed("Tank-0"));
    EXPECT_FALSE(isTankNameUsed("tank-0"));
    EXPECT_FALSE(isTankNameUsed("Tank-0 "));
    EXPECT_TRUE(isTankNameUsed(QString::fromUtf8("树脂槽 2")));
    EXPECT_EQ(0, updateTankCount(5, true));
    EXPECT_EQ(QString("6"), QSettings().value("TankTable/1/printLayerCount").toString());
}

TEST_F(TankTable, NoTableOrNoValidCurrentTank)
{
    // An empty file, no current index, and a stored index outside the table.
    EXPECT_EQ(QString(), currentTankName());
    EXPECT_EQ(-1, updateTankCount(10, false));
    EXPECT_FALSE(currentTankRemainLess(0));
    EXPECT_FALSE(isTankNameUsed(""));
    EXPECT_FALSE(fileExists(m_file));

    for (int idx : {-1, 2, 7, -3}) {
        SCOPED_TRACE(idx);
        store({{"Tank-0", "15000"}, {"Tank-1", "15000"}}, idx);
        const std::string before = file();
        EXPECT_EQ(QString(), currentTankName());
        EXPECT_EQ(-1, updateTankCount(10, false));
        EXPECT_EQ(-1, updateTankCount(10, true));
        EXPECT_FALSE(currentTankRemainLess(0));
        EXPECT_EQ(before, file()) << "nothing is written for an index outside the table";
    }
}

TEST_F(TankTable, MissingCountIsNotAccumulated)
{
    {
        QSettings s;
        s.beginWriteArray("TankTable");
        s.setArrayIndex(0);
        s.setValue("tankName", QString("Tank-0"));
        s.endArray();
        s.setValue("TankTableInfo/currentIndex", 0);
    }
    const std::string before = file();
    EXPECT_EQ(-1, updateTankCount(3, true));
    EXPECT_FALSE(currentTankRemainLess(1.0f));
    EXPECT_EQ(before, file());
    EXPECT_EQ(0, updateTankCount(3, false));
    EXPECT_EQ(QString("3"), QSettings().value("TankTable/1/printLayerCount").toString());
}

TEST_F(TankTable, TheFileIsReplacedWholeNotRewrittenInPlace)
{
    // A new file is put in place by rename: the old one stays complete until
    // the new one is complete on disk.
    store({{"Tank-0", "1"}}, 0);
    struct stat a, b;
    ASSERT_EQ(0, ::stat(m_file.c_str(), &a));
    ASSERT_EQ(0, updateTankCount(1, true));
    ASSERT_EQ(0, ::stat(m_file.c_str(), &b));
    EXPECT_NE(a.st_ino, b.st_ino);
    EXPECT_EQ(QString("2"), QSettings().value("TankTable/1/printLayerCount").toString());

    // A file that cannot be replaced is a failure, not a success.
    ::chmod(m_file.c_str(), 0644);
    const std::string dir = m_dir.path() + "/TankTest";
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        EXPECT_EQ(-1, updateTankCount(1, true));
        ::chmod(dir.c_str(), 0755);
        EXPECT_EQ(QString("2"), QSettings().value("TankTable/1/printLayerCount").toString());
    }
}

}  // namespace
