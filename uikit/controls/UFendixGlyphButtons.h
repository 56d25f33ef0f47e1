#pragma once

#include "UFendixButtons.h"

// An icon button whose glyph (back arrow, close cross, and the window buttons: minimize,
// maximize, restore) is drawn in the text colour of its state, so the glyph follows the style
// set and stays sharp at every scale.
class TFendixGlyphButton final : public TFendixButton
{
    Q_OBJECT
public:
    enum class TGlyph { Back, Close, Minimize, Maximize, Restore };

    TFendixGlyphButton(QWidget *AParent, TGlyph AGlyph);

    [[nodiscard]] TGlyph Glyph() const { return FGlyph; }
    void SetGlyph(TGlyph AGlyph);

protected:
    void DrawControl(QPainter &APainter) override;

private:
    TGlyph FGlyph;
};
