#pragma once

// The coupling-code platform's page of the integrations tab: the platform, how the link is made
// from the platform's program, its manual, and either "연결하기" (a coupling code) or the
// linked platform store. GUI thread only.

#include "UFendixFormBases.h"

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TOrderAgency;
class TStore;

class TFrameManageHalvoV2 final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameManageHalvoV2(QWidget *AParent);

    void RefreshContents(TStore *AStore, TOrderAgency *AOrderAgency);

    [[nodiscard]] TFendixButton *ConnectButton() const { return btnIntegrate; }
    [[nodiscard]] TFendixButton *BackButton() const { return btnPrev; }
    [[nodiscard]] TFendixPanel *LinkedPanel() const { return panelConnectingStore; }
    [[nodiscard]] TFendixLabel *LinkedStoreLabel() const { return lblConnectingStoreName; }
    [[nodiscard]] TFendixLinkLabel *ManualLink() const { return linkManual; }

signals:
    void PrevButtonClick();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TStore *FStore = nullptr;
    TFendixButton *btnPrev;
    TFendixImage *imgOrderAgencyLogo;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixPanel *panelInfo;
    TFendixLabel *lblInfo01;
    TFendixLabel *lblInfo02;
    TFendixLabel *lblInfo03;
    TFendixLinkLabel *linkManual;
    TFendixButton *btnIntegrate;
    TFendixPanel *panelConnectingStore;
    TFendixLabel *lblConnectingTitle;
    TFendixLabel *lblConnectingStoreName;
    TFendixLabel *lblConnectingHint;
};
