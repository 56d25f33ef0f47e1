#pragma once

#include "UComponentTypes.h"
#include "UFendixControls.h"

// The drawn container of every layout: a filled, optionally rounded and bordered rectangle
// with an optional one-line text in its middle. A new back colour recolours its children.
// Animations stay off (whatever the low-performance setting), and a left click focuses a
// panel that can take the focus (list items are panels). The fade settings are kept but not
// drawn. GUI thread only.
class TFendixPanel : public TFendixAnimationControl, public IFendixKeepsAnimationSetting
{
    Q_OBJECT
public:
    explicit TFendixPanel(QWidget *AParent = nullptr);

    [[nodiscard]] bool FadeOut() const { return FFadeOut; }
    void SetFadeOut(bool V);
    [[nodiscard]] TFadeOutSide FadeOutSide() const { return FFadeOutSide; }
    void SetFadeOutSide(TFadeOutSide V);
    [[nodiscard]] int FadeOutSize() const { return FFadeOutSize; }
    void SetFadeOutSize(int V);
    [[nodiscard]] QColor FadeOutColor() const { return FFadeOutColor; }
    void SetFadeOutColor(const QColor &V);

    // Normal, or disabled.
    [[nodiscard]] TColorStatusType ColorStatus() const override;

protected:
    void DrawControl(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;

private:
    bool FFadeOut = false;
    TFadeOutSide FFadeOutSide = TFadeOutSide::fosTop;
    int FFadeOutSize = 0;
    QColor FFadeOutColor = QColor(0, 0, 0);
};
