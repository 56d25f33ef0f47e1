#pragma once

// The address-services page in a popup: the page of the address-service host (https only),
// centred on the store, in a web view; the address the store picks there closes the popup with
// 1 and the location (read from the page's input elements and checked first, see
// UAddressServicesPages.h); the link to the simple search closes it with 690; the close button
// with 3 (abort). The web view comes from the factory the program installs (QtWebEngine lives
// only in the web-view module the program loads); without one, or when the factory makes none
// (the module could not be loaded), the popup cannot show the page, says so in the log and
// answers as closed. With the on-screen keyboard switched on in the settings, the keyboard comes
// up in its Korean layout for the page once the popup has come in (the page is opened when the
// keyboard is up), and follows the page's isKeyboardOpened report; the keyboard never moves the
// popup. Made, run and freed by each call. GUI thread only.

#include "UAddressServicesPages.h"
#include "UFendixFormBases.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TFendixButton;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;

// The web view behind the popup.
class IAddressServicesView
{
public:
    virtual ~IAddressServicesView() = default;
    // The widget the popup places under its title bar.
    [[nodiscard]] virtual QWidget *Widget() = 0;
    // Opens APage; the view follows no navigation that IsAddressServicesNavigationAllowed
    // refuses, opens no other window and reads no local file.
    virtual void Open(const QUrl &APage) = 0;
    // Reads the page's document and hands it to AOnRead (later, on the GUI thread; never after
    // the view is gone).
    virtual void ReadDocument(std::function<void(const IAddressServicesDocument &)> AOnRead) = 0;
    // Called by the view whenever the page may have changed (loaded, typed, clicked).
    std::function<void()> OnChanged;
};

// Makes the view on a parent widget (nullptr: none yet); nullptr when it cannot.
using TAddressServicesViewFactory = std::function<std::unique_ptr<IAddressServicesView>(QWidget *)>;
// Installs the program's web view (an empty factory: none); returns the one installed before.
TAddressServicesViewFactory InstallAddressServicesView(TAddressServicesViewFactory AFactory);
[[nodiscard]] bool HasAddressServicesView();

class TFrmFindAddressServices final : public TFendixPopupForm
{
    Q_OBJECT
public:
    static constexpr int kChangeSearchType = 690;

    // AView: the page's view (made by the installed factory without a parent), placed in the
    // popup.
    TFrmFindAddressServices(const TCreateArgs &AArgs, const QUrl &APage,
                            bool ACanChangeSimpleSearch, TMapLocation *AResult,
                            std::unique_ptr<IAddressServicesView> AView);
    ~TFrmFindAddressServices() override;

    // Opens the page centred on APickupLocation within ARangedIn metres for the current store.
    // The result's RoadAddress or JibunAddress is set when an address was chosen;
    // ChangeSearchType when the store asked for the simple search.
    static TMapLocation Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const TCoordinate &APickupLocation, int ARangedIn,
                                bool ACanChangeSimpleSearch);
    // The popup's size for a main window of AMainHeight pixels (0: none, then the screen's
    // work area of AScreenHeight decides): the page's area below the title bar.
    [[nodiscard]] static QSize PageAreaSize(int AMainHeight, int AScreenHeight);

    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixLinkLabel *ChangeSearchTypeLink() const { return linkChangeSearchType; }
    [[nodiscard]] IAddressServicesView *View() const { return FView.get(); }
    [[nodiscard]] const QUrl &Page() const { return FPage; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void PageChanged();
    void Read(const IAddressServicesDocument &ADocument);
    void LayOut();
    // The popup has come in: the keyboard first when it is wanted, then the page.
    void Entered();
    void OpenPage();
    // Whether the keyboard is to come up for the page: the popup enabled, the keyboard switched
    // on and installed, and not up yet.
    [[nodiscard]] bool KeyboardToRaise() const;
    // Brings the keyboard up for the page; AThen runs once it is up (never after the popup is
    // gone).
    void RaiseKeyboard(std::function<void()> AThen);
    // The page's report: its isKeyboardOpened value (none without the element) on a loaded page.
    void FollowKeyboardReport(const std::optional<bool> &AWanted);

    QUrl FPage;
    bool FCanChangeSimpleSearch = false;
    bool FOpened = false;
    bool FRaisingKeyboard = false;
    TMapLocation *FResult;
    QString FLastRefusal;
    std::unique_ptr<IAddressServicesView> FView;
    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixLinkLabel *linkChangeSearchType;
    TFendixButton *btnClose;
};
