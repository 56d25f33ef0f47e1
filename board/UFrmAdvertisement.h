#pragma once

#include "UFendixFormBases.h"

#include <QString>

class TAdvertisement;
class TFendixButton;
class TFendixImage;
class TFendixPanel;

// An advertisement of the program's advertisement guide: its picture, which opens its landing
// page in the browser when clicked (http and https addresses only), and the button "not again
// today", which ends it with mrOk. Esc and a press on the dimmed area end it with their results.
// Only a static advertisement has a picture (slot 9200's image of the advertisement); any other
// kind shows an empty popup whose button still ends it. Data: 0 the advertisement's id, 1 whether
// it is static, 2 its landing address. GUI thread only.
class TFrmAdvertisement final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // The guide's slot of the main window's advertisement popup.
    static constexpr int kSlotId = 9200;

    explicit TFrmAdvertisement(const TCreateArgs &AArgs);

    // Runs it over AParentForm for AAdvertisement (its values are copied: the guide may be read
    // again meanwhile); true when it ended with the button.
    static bool Execute(QWidget *AParentForm, const TAdvertisement &AAdvertisement);

    [[nodiscard]] TFendixImage *Picture() const { return imgAdvertisement; }
    [[nodiscard]] TFendixButton *DoNotShowTodayButton() const { return btnDoNotShowToday; }
    [[nodiscard]] QString LandingAddress() const { return FLandingAddress; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void PictureClicked();

    TFendixPanel *panelMain;
    TFendixImage *imgAdvertisement;
    TFendixButton *btnDoNotShowToday;
    int FAdId = 0;
    bool FIsStatic = false;
    bool FShown = false;
    QString FLandingAddress;
};
