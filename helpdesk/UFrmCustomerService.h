#pragma once

#include "UFendixFormBases.h"

#include <QList>

class TFendixButton;
class TFendixGlyphButton;
class TFendixLabel;
class TFendixPanel;

// The contact centre: its telephone lines (the business-delivery line not for a road shop), the
// program's version, and four ways to get help: the manual (a QR popup), the one-to-one chat
// (its QR popup; hidden without a store, as its address comes from the server for one), the
// remote-support site (https only) and the video guide, both in the PC's browser. The close
// image ends it with mrOk. Data: 0 whether the store is a road shop, 1 the store id (0: none).
// GUI thread only.
class TFrmCustomerService final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmCustomerService(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AParentForm, bool AIsRoadShop, int AStoreId);

    [[nodiscard]] TFendixPanel *BusinessLine() const { return panelB2B; }
    [[nodiscard]] TFendixLabel *Version() const { return lblVersion; }
    [[nodiscard]] TFendixPanel *ManualPanel() const { return panelManual; }
    [[nodiscard]] TFendixPanel *ChatPanel() const { return panelChannelTalk; }
    [[nodiscard]] TFendixPanel *RemoteSupportPanel() const { return panelAnySupport; }
    [[nodiscard]] TFendixPanel *VideoPanel() const { return panelYoutube; }
    [[nodiscard]] TFendixGlyphButton *CloseImage() const { return imgClose; }

private:
    // A way to get help: a clickable outlined panel with its title and up to two lines.
    TFendixPanel *AddWay(const char *AName, const QRect &ARect, const char *ATitleKey,
                         const QList<const char *> &ALineKeys,
                         void (TFrmCustomerService::*AWork)());
    void ShowManual();
    void ShowChat();
    void OpenRemoteSupport();
    void OpenVideoGuide();

    bool FIsRoadShop = false;
    int FStoreId = 0;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblSubTitle;
    TFendixGlyphButton *imgClose;
    TFendixPanel *panelNumber;
    TFendixLabel *lblNumber01;
    TFendixLabel *lblOperatingHours01;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblVersion;
    TFendixPanel *panelB2B;
    TFendixPanel *panelManual;
    TFendixPanel *panelChannelTalk;
    TFendixPanel *panelAnySupport;
    TFendixPanel *panelYoutube;
};
