/*
 * Lays out the keys and collects what they type. A click goes through the signal mapper, which
 * turns the button into its caption; slot_mapped() edits m_text by that caption and emits the
 * whole text. setText() replaces the collected text without a signal, so a screen can begin with a
 * value it already has.
 */
#include "uikit/DigitKeyboard.h"

#include "core/Utils.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalMapper>
#include <QStringList>

namespace {
// The order is the layout, three to a row, and "Del" must stay last: slot_mapped() knows the
// delete key by that position.
const QStringList& keyCaptions()
{
    static const QStringList keys{"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "Del"};
    return keys;
}

QString keyObjectName(const QString& caption)
{
    // In a style sheet selector a dot starts a class name, so the caption itself would not do
    // here.
    if (caption == QLatin1String("."))
        return QStringLiteral("key_dot");
    return QStringLiteral("key_") + caption;
}
}  // namespace

DigitKeyboard::DigitKeyboard(QWidget* parent) : QWidget(parent), m_mapper(new QSignalMapper(this))
{
    setObjectName(QStringLiteral("DigitKeyboard"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(8);
    grid->setContentsMargins(0, 0, 0, 0);
    QFont f(Utils::getFontFamily());
    f.setPixelSize(30);
    const QStringList& keys = keyCaptions();
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys.at(i), this);
        b->setObjectName(keyObjectName(keys.at(i)));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(f);
        b->setMinimumHeight(64);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Key 7, "2", goes to row 2, column 1, both counted from 0.
        grid->addWidget(b, i / 3, i % 3);
        // map() is overloaded; the form without arguments finds the button by its sender.
        connect(b, &QPushButton::clicked, m_mapper, QOverload<>::of(&QSignalMapper::map));
        m_mapper->setMapping(b, keys.at(i));
    }
    connect(m_mapper, &QSignalMapper::mappedString, this, &DigitKeyboard::slot_mapped);
    // A flat key look in the colour table's greys and blues.
    setStyleSheet(QStringLiteral(
        "QPushButton{color:#FFFFFF;background-color:#2A2A2E;border:none;border-radius:10px;}"
        "QPushButton:pressed{background-color:#0556DD;}"
        "QPushButton#key_Del{color:#16A6EB;}"));
}

DigitKeyboard::~DigitKeyboard() = default;

void DigitKeyboard::setText(const QString& text)
{
    m_text = text;
}

void DigitKeyboard::slot_mapped(QString key)
{
    if (key == keyCaptions().last()) {
        if (!m_text.isEmpty())
            m_text.chop(1);
    } else if (key == QLatin1String(".")) {
        if (!m_text.contains(QLatin1Char('.')))
            m_text += key;
    } else {
        m_text += key;
    }
    // Sent even when the key changed nothing, as with "Del" on an empty text or a second dot.
    // Length and leading zeros are not checked, so "007" is possible.
    emit clicked(m_text);
}
