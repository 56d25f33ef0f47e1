#pragma once

// The parts the notifications window's lists share: the grey rows shown while a list loads, a
// large picture with a line of text (nothing to show, or a failure) and an optional retry
// button, and the vertical scroll bar paired with a scroll box. GUI thread only.

#include "UFendixFormBases.h"

#include <functional>
#include <vector>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;

// Grey bars in the shape of the list's rows, ARowHeightPx design pixels apart.
class TFrameSkeletonRows final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameSkeletonRows(QWidget *AParent, int ARowHeightPx);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    int FRowHeightPx;
    TFendixPanel *FBack;
    std::vector<TFendixPanel *> FBars;
};

// A large picture of the notice pictures, its text below it and, when shown, a retry button
// under the text; all centred.
class TFrameShowError final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowError(QWidget *AParent);

    // Shows picture APicture (NoticePictures) with the text of ATextKey; the retry button shows
    // when AOnRetry is set, and runs it.
    void ShowMessage(int APicture, const QString &ATextKey, std::function<void()> AOnRetry = {});
    // The same with the picture of a read that failed (for pages outside the notices, whose own
    // picture lists may take the pictures' names).
    void ShowReadFailed(const QString &ATextKey, std::function<void()> AOnRetry);

    [[nodiscard]] TFendixLabel *MessageLabel() const { return lblMessage; }
    [[nodiscard]] TFendixButton *RetryButton() const { return btnRetry; }
    [[nodiscard]] TFendixImage *Picture() const { return imgPicture; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *panelBack;
    TFendixImage *imgPicture;
    TFendixLabel *lblMessage;
    TFendixButton *btnRetry;
    std::function<void()> FOnRetry;
};
