#pragma once

#include <QFont>
#include <QWidget>

class ImageButton;
class QLabel;

// A full-screen, frameless, translucent popup: it dims the whole 1024 x 600
// screen (status bar included) and shows a dialog body in the middle.
// The popup manager deletes only senders named "BasePopupWidget", so
// subclasses keep that object name.
class BasePopupWidget : public QWidget {
    Q_OBJECT
public:
    explicit BasePopupWidget(QWidget* parent = nullptr);
    ~BasePopupWidget() override;

    virtual void setText(QString text) = 0;

    QLabel* textLabel() const { return m_textLabel; }
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont& font);
    void setTextPixelSize(int size);
    int textPixelSize() const;

    ImageButton* body() const { return m_body; }

signals:
    void sig_popupClosed(bool ret = true);

public slots:
    void slot_Close();

protected:
    void paintEvent(QPaintEvent* event) override;
    // On a language change: retranslate(), which sets the popup's own
    // translated texts again (nothing in the base).
    void changeEvent(QEvent* event) override;
    virtual void retranslate() {}

    QFont m_textFont;
    ImageButton* m_body = nullptr;
    ImageButton* m_cornerButton = nullptr;
    QLabel* m_textLabel = nullptr;

private:
    void initFrame();
};
