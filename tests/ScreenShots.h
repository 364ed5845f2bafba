#pragma once
// Pictures of the screen tests' windows: a widget rendered to an image, every
// visible window saved as PNG, and a test listener that saves them at the
// first failed check of a test, while the test's widgets still exist.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <utility>

// A widget rendered onto an opaque background.
inline QImage render(QWidget* w, const QColor& background = Qt::black)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    return img;
}

// Saves every visible top-level window as <dir>/<name>[-n].png; returns the
// first file name, or "" when nothing was visible.
inline QString saveScreens(const QString& dir, const QString& name)
{
    QDir().mkpath(dir);
    QString first;
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const QString file = QStringLiteral("%1/%2%3.png").arg(dir, name, n ? QStringLiteral("-%1").arg(n) : QString());
        render(w).save(file);
        if (first.isEmpty())
            first = file;
        ++n;
    }
    return first;
}

// Saves the screens to <dir>/<Suite>.<test>[-n].png at the first failed
// check of a test; main() appends it to the test listeners.
class ScreenOnFailure : public testing::EmptyTestEventListener {
public:
    explicit ScreenOnFailure(QString dir) : m_dir(std::move(dir)) {}

private:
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
        const QString file = saveScreens(m_dir, m_name);
        if (!file.isEmpty())
            fprintf(stderr, "screen saved to %s\n", qPrintable(file));
    }

    QString m_dir;
    bool m_saved = false;
    QString m_name;
};
