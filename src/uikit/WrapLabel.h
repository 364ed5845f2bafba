#pragma once

#include <QFont>
#include <QLabel>

// A word-wrapping label whose colour (a colour code) goes into its style sheet.
// Its text is plain text, shown as it stands.
class WrapLabel : public QLabel {
public:
    explicit WrapLabel(int colorCode, QWidget* parent = nullptr);
    WrapLabel(const QString& text, int colorCode, QWidget* parent = nullptr);
    ~WrapLabel() override;

    // Alpha is dropped: the transparent code gives black text.
    void setTextColor(int code);
    QFont textFont() const;
    void setTextFont(const QFont& font);
    void setPixelSize(int size);
    int pixelSize() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QFont m_font;
};
