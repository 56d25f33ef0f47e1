#pragma once

#include "UFendixButtons.h"

// An icon button whose glyph (back arrow, close cross) is drawn in the text colour of its
// state, so the glyph follows the style set and stays sharp at every scale.
class TFendixGlyphButton final : public TFendixButton
{
    Q_OBJECT
public:
    enum class TGlyph { Back, Close };

    TFendixGlyphButton(QWidget *AParent, TGlyph AGlyph);

protected:
    void DrawControl(QPainter &APainter) override;

private:
    TGlyph FGlyph;
};
