#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QMap>
#include <QPixmap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "UiTestSupport.h"
#include "core/Utils.h"

namespace {

// Names the code uses on purpose without shipping an image: the popup
// buttons are text only.
const QSet<QString> kNotShipped = {":/icon1/NULL", ":/icon1/NULL_press", ":/icon1/NULL_disable"};

QMap<QString, QSize> manifest()
{
    // manifest.csv and the later groups' manifest-*.csv; a name is listed
    // once.
    QMap<QString, QSize> sizes;
    const QDir dir(PRINTER_SOURCE_DIR "/resources");
    const QStringList files = dir.entryList({QStringLiteral("manifest*.csv")}, QDir::Files, QDir::Name);
    EXPECT_TRUE(files.contains(QStringLiteral("manifest.csv")));
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList fields = line.split(',');
            EXPECT_GE(fields.size(), 4) << line.toStdString();
            if (fields.size() < 3)
                continue;
            EXPECT_FALSE(sizes.contains(":/" + fields[0])) << "listed twice: " << fields[0].toStdString();
            sizes.insert(":/" + fields[0], QSize(fields[1].toInt(), fields[2].toInt()));
        }
    }
    return sizes;
}

// Every ":/icon1/...", ":/bg1/..." and ":/kb/..." literal in the sources.
QSet<QString> namesInCode()
{
    QSet<QString> names;
    const QRegularExpression re(QStringLiteral("\":/(icon1|bg1|kb)/([A-Za-z0-9_]+)\""));
    QDirIterator it(PRINTER_SOURCE_DIR "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        auto m = re.globalMatch(text);
        while (m.hasNext()) {
            const auto match = m.next();
            names.insert(QStringLiteral(":/%1/%2").arg(match.captured(1), match.captured(2)));
        }
    }
    return names;
}

TEST(Resources, EveryImageOfTheManifestIsPackedAtItsSize)
{
    const auto sizes = manifest();
    EXPECT_GT(sizes.size(), 50);
    for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it) {
        const QPixmap pm(it.key());
        EXPECT_FALSE(pm.isNull()) << it.key().toStdString();
        EXPECT_EQ(it.value(), pm.size()) << it.key().toStdString();
    }
}

TEST(Resources, EveryImageNameInTheCodeExists)
{
    const auto sizes = manifest();
    const auto names = namesInCode();
    EXPECT_TRUE(names.contains(":/icon1/back"));  // the scan found the sources
    for (const QString& name : names) {
        if (kNotShipped.contains(name)) {
            EXPECT_TRUE(QPixmap(name).isNull()) << name.toStdString();
            continue;
        }
        ASSERT_TRUE(sizes.contains(name)) << name.toStdString() << " is not in resources/manifest.csv";
        EXPECT_EQ(sizes.value(name), QPixmap(name).size()) << name.toStdString();
    }
}

TEST(Resources, LayoutSizesTheScreensDependOn)
{
    const std::pair<const char*, QSize> cases[] = {
        {":/icon1/back", {1024, 80}},         {":/icon1/back2", {280, 80}},
        {":/bg1/pop", {480, 320}},            {":/bg1/popup", {480, 180}},
        {":/bg1/statusBar_bg", {1024, 50}},   {":/icon1/pop_warning", {72, 72}},
        {":/icon1/status_udisk", {30, 32}},   {":/icon1/status_eth", {34, 27}},
        {":/icon1/status_wifi", {36, 27}},    {":/icon1/status_hotspot", {36, 26}},
        {":/icon1/status_tran", {32, 33}},    {":/icon1/status_copy", {32, 35}},
        {":/icon1/progress_bg", {368, 368}},  {":/icon1/progress_load_fg", {800, 8}},
        {":/kb/kb", {1024, 436}},             {":/kb/kb_item", {88, 88}},
        {":/kb/kb_space", {382, 88}},         {":/kb/kb_ok", {84, 84}},
        {":/kb/kb2_item", {235, 88}},
    };
    for (auto [name, size] : cases)
        EXPECT_EQ(size, QPixmap(name).size()) << name;
}

TEST(Fonts, KaiTiCoversLatinChineseAndJapanese)
{
    QFont f(Utils::getFontFamily());
    f.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(f);
    ASSERT_TRUE(raw.isValid());
    for (uint ch : {uint('A'), 0x4E2Du /* 中 */, 0x6587u /* 文 */, 0x3042u /* あ */, 0x30A2u /* ア */})
        EXPECT_TRUE(raw.supportsCharacter(ch)) << std::hex << ch << " in " << raw.familyName().toStdString();
}

}  // namespace
