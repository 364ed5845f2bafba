#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class ImageButton;
class LanguageService;
class WrapLabel;

// The tools menu (WIDGET_MAIN_TOOLING): picture tiles for the exposure test,
// the resin tank records and the build-platform levelling guidance (not
// offered in Chinese: the language service tells). Back goes home.
class MainTooling : public BaseWidget {
    Q_OBJECT
public:
    explicit MainTooling(LanguageService& languages, QWidget* parent = nullptr);
    ~MainTooling() override;

    const QVector<ImageButton*>& tiles() const { return m_tiles; }
    const QVector<WrapLabel*>& captions() const { return m_captions; }

public slots:
    void retranslate() override;
    void slot_btnClicked();
    void slot_btnBackClicked() override;

private:
    LanguageService& m_languages;
    QVector<ImageButton*> m_tiles;
    QVector<WrapLabel*> m_captions;
};

// A picture tile of the tools menu and the used-time screen: a button whose
// caption lies over it right of the square picture at its left, and takes
// no tap of its own.
ImageButton* makePictureTile(QWidget* parent, const QString& normal, const QString& pressed, int textPixelSize,
                             WrapLabel** caption);
