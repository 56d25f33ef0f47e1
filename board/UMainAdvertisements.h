#pragma once

// The advertisements after each read of the advertisement guide: the left menu's and the board's
// slots, then one round of popups, each when due: the store-program notice, the popup
// advertisement on its schedule and the weekly invitation to agree to advertising.
//
// The main window owns it; the slots stay on the window's pages and are placed through THost.
// The popups run modally over THost::Window. GUI thread only.

#include <QtGlobal>

#include <functional>

class QWidget;
class TAdvertisement;

class TMainAdvertisements final
{
public:
    struct THost
    {
        // The window the popups stand over.
        QWidget *Window = nullptr;
        // The program ends: nothing is shown any more.
        std::function<bool()> IsTerminating;
        // Each sign-in and each logout is a new serial: a round begun under another one ends.
        std::function<quint64()> SignInSerial;
        // Whether the popups may open at all.
        std::function<bool()> PopupsAllowed;
        // The left menu's and the board's slots show these advertisements (null: none).
        std::function<void(const TAdvertisement *ALeftMenu, const TAdvertisement *ABoard)>
            ShowSlots;
    };

    explicit TMainAdvertisements(THost AHost);
    TMainAdvertisements(const TMainAdvertisements &) = delete;
    TMainAdvertisements &operator=(const TMainAdvertisements &) = delete;

    // UmShowAdvertisements: the guide was read. The popups run modally: a guide read again
    // meanwhile places its slots but opens no second round of popups.
    void Show();

private:
    // The round ends once the program ends, another sign-in began or no store is current.
    [[nodiscard]] bool RoundGoesOn(quint64 ASignInSerial) const;
    void ShowStoreProgramNotice();
    void ShowPopupAdvertisement();
    void InviteToAgreeToAdvertising();

    THost FHost;
    bool FShowingPopups = false;
};
