#pragma once
// Buttons of a surface (a screen or a popup) that are not drawn whole: an
// image button whose picture is bigger than the button (the picture's edge
// is cut off), or a button that a bar drawn over it covers in part. A bar is
// a long horizontal strip that paints itself, such as the back bar (a
// separator line is none). A button drawn over a bar (the factory reset's
// button in the back bar) is whole.

#include "uikit/ImageButton.h"

#include <QAbstractButton>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace cutcontrols {

// The surface's visible widgets in the order they are painted: a widget
// before its children, children in their stacking order.
inline void paintOrder(QWidget* w, QList<QWidget*>& out)
{
    if (!w->isVisible())
        return;
    out << w;
    for (QObject* o : w->children())
        if (o->isWidgetType())
            paintOrder(static_cast<QWidget*>(o), out);
}

inline QRect onSurface(QWidget* surface, QWidget* w)
{
    return QRect(w->mapTo(surface, QPoint(0, 0)), w->size());
}

// A strip that paints itself whole (a picture such as the back bar, or a
// filled frame) and is more than a separator line: the screens draw their
// thin lines along the edges of bars and buttons on purpose. Texts with a
// clear background cover nothing.
inline bool isBar(QWidget* surface, QWidget* w)
{
    const bool opaque = qobject_cast<ImageButton*>(w) || w->autoFillBackground()
                        || QLatin1String(w->metaObject()->className()) == QLatin1String("QFrame");
    return opaque && w->height() > 4 && w->width() >= 3 * w->height() && w->width() >= surface->width() / 2;
}

inline QString nameOf(QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// One line per button not drawn whole: "name: how".
inline QStringList cutButtons(QWidget* surface)
{
    QList<QWidget*> order;
    paintOrder(surface, order);
    QStringList out;
    for (int i = 0; i < order.size(); ++i) {
        auto* button = qobject_cast<QAbstractButton*>(order[i]);
        if (!button || button->width() <= 0 || button->height() <= 0)
            continue;
        if (auto* image = qobject_cast<ImageButton*>(button)) {
            const QSize picture = image->normalPixmap().size();
            if (!image->normalPixmap().isNull()
                && (picture.width() > image->width() || picture.height() > image->height()))
                out << QStringLiteral("%1: its %2 x %3 picture cut to %4 x %5")
                           .arg(nameOf(button))
                           .arg(picture.width())
                           .arg(picture.height())
                           .arg(button->width())
                           .arg(button->height());
        }
        const QRect r = onSurface(surface, button);
        for (int j = i + 1; j < order.size(); ++j) {
            QWidget* over = order[j];
            if (button->isAncestorOf(over) || !isBar(surface, over))
                continue;
            const QRect hidden = r.intersected(onSurface(surface, over));
            if (!hidden.isEmpty())
                out << QStringLiteral("%1: %2 rows under %3").arg(nameOf(button)).arg(hidden.height()).arg(nameOf(over));
        }
    }
    return out;
}

}  // namespace cutcontrols
