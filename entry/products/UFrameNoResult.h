#pragma once

// The line a search shows when it found nothing: the keyword between single quotes, then the
// text that nothing was found, the pair centred in the frame. Used by the order products picker
// and by the store's menu pages. GUI thread only.

#include "UFendixFormBases.h"

#include <QString>

class TFendixLabel;

class TFrameNoResult final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameNoResult(QWidget *AParent);
    [[nodiscard]] static TFrameNoResult *Attach(QWidget *AParent);

    // Shows AKeyword ('' around it; nothing at all when it is empty) beside the no-result text.
    void RefreshResult(const QString &AKeyword);

    [[nodiscard]] TFendixLabel *KeywordLabel() const { return lblKeyword; }
    [[nodiscard]] TFendixLabel *TextLabel() const { return lblText; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixLabel *lblKeyword;
    TFendixLabel *lblText;
};
