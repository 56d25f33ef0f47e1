#pragma once

// Shown by the store-management page in place of a tab whose data could not be read: the tab's
// caption as its title, a picture, two lines saying something went wrong and asking for a
// refresh, and the refresh button, which asks the main window to show the page again on the same
// tab (UmShowManageStores). GUI thread only.

#include "UFendixFormBases.h"

#include <QString>

class TFendixButton;
class TFendixImage;
class TFendixLabel;

class TFrameTryRefresh final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameTryRefresh(QWidget *AParent);

    // Makes the frame on AParent, filling it, hidden.
    static TFrameTryRefresh *Attach(QWidget *AParent);

    // The title becomes ATabName; the refresh asks for tab ATabIndex.
    void RefreshStore(const QString &ATabName, int ATabIndex);

    [[nodiscard]] int TabIndex() const { return FTabIndex; }
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixButton *RefreshButton() const { return btnRefresh; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void RefreshClicked();

    int FTabIndex = 0;
    TFendixLabel *lblTitle;
    TFendixImage *img;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TFendixButton *btnRefresh;
};
