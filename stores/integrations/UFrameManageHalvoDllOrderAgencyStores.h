#pragma once

// The relay platform's page of the integrations tab: the switch that turns the relay to the
// platform's order app on or off for this user (the first time it also makes the store's link
// at the platform on the server), and three checks: the app is installed, it runs, the relay is
// connected to it. The main window refreshes the page when the relay's connection changes.
// GUI thread only.

#include "UFendixFormBases.h"
#include "UIntegrationRules.h"

#include <memory>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFendixToggleSwitch;
class TOrderAgency;
class TOrderAgencyStore;
class TStore;

class TFrameManageHalvoDllOrderAgencyStores final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameManageHalvoDllOrderAgencyStores(QWidget *AParent);
    ~TFrameManageHalvoDllOrderAgencyStores() override;

    void RefreshContents(TStore *AStore, TOrderAgency *AOrderAgency);

    // One check row.
    struct TCheckRow
    {
        TFendixLabel *Caption = nullptr;
        TFendixImage *Check = nullptr;
        TFendixLabel *ErrorIcon = nullptr;
        TFendixLabel *Status = nullptr;
        Integrations::TCheckState State = Integrations::TCheckState::csPending;
    };
    [[nodiscard]] const TCheckRow &InstalledRow() const { return FRows[0]; }
    [[nodiscard]] const TCheckRow &RunningRow() const { return FRows[1]; }
    [[nodiscard]] const TCheckRow &ConnectedRow() const { return FRows[2]; }
    [[nodiscard]] TFendixToggleSwitch *Toggle() const { return toggleIntegrate; }
    [[nodiscard]] TFendixButton *BackButton() const { return btnPrev; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblOrderAgencyName; }
    // The store's link to the platform is being made on the server.
    [[nodiscard]] bool MakingLink() const { return FMapping != nullptr; }

signals:
    void PrevButtonClick();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ToggleClicked();
    void SwitchOn();
    void Connect();
    void SwitchOff();
    void ShowRow(int AIndex, Integrations::TCheckState AState, const QString &ABadText);
    void LayOut();

    TStore *FStore = nullptr;
    TOrderAgency *FOrderAgency = nullptr;
    bool FFilling = false;
    bool FAwaitingConnect = false; // switched on: the success toast waits for the connection
    std::unique_ptr<TOrderAgencyStore> FMapping;
    TFendixButton *btnPrev;
    TFendixImage *imgOrderAgencyLogo;
    TFendixLabel *lblOrderAgencyName;
    TFendixLabel *lblPrepareIntegrated;
    TFendixToggleSwitch *toggleIntegrate;
    TFendixPanel *panelContent;
    TCheckRow FRows[3];
};
