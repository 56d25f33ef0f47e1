/*
 * Shows a web page in a popup and turns what the page reports into a map location. Execute checks
 * the view factory and the page's address, makes the view, and runs the popup with a pointer to
 * its own local result. The page is opened once, either on show or after the on-screen keyboard
 * has been brought up. From then on each OnChanged of the view leads through PageChanged to Read,
 * which logs a refusal, adjusts the keyboard, or stores the chosen location and closes. Callers
 * learn the outcome from the returned location, not from the modal result.
 */
#include "UFrmFindAddressServices.h"

#include "UAppSettings.h"
#include "UDataAccess.Endpoints.h"
#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrameParts.h"
#include "UFrmVirtualKeyboardMain.h"
#include "ULifetimes.h"
#include "ULoggers.h"
#include "UStores.h"
#include "UUsers.h"

#include <utility>

namespace {

// Design sizes: the title bar, and the page's area on a main window of at least kTallMain
// pixels (else the smaller one).
constexpr int kServicesTitleHeight = 56;
constexpr int kServicesTallMain = 1040;
constexpr QSize kServicesLargePage(1152, 798);
constexpr QSize kServicesSmallPage(768, 532);
constexpr int kServicesCloseSide = 36;

// Held inside a function so that it exists at its first use, whatever the order in which other
// static objects start up. It is empty until a factory is installed.
TAddressServicesViewFactory &Factory()
{
    static TAddressServicesViewFactory factory;
    return factory;
}

} // namespace

// Handing back the former factory lets a caller put it back later.
TAddressServicesViewFactory InstallAddressServicesView(TAddressServicesViewFactory AFactory)
{
    return std::exchange(Factory(), std::move(AFactory));
}

bool HasAddressServicesView()
{
    return static_cast<bool>(Factory());
}

// Takes over AView but only borrows AResult, which must outlive the popup and may be null.
TFrmFindAddressServices::TFrmFindAddressServices(const TCreateArgs &AArgs, const QUrl &APage,
                                                 bool ACanChangeSimpleSearch, TMapLocation *AResult,
                                                 std::unique_ptr<IAddressServicesView> AView)
    : TFendixPopupForm(AArgs), FPage(APage), FCanChangeSimpleSearch(ACanChangeSimpleSearch),
      FResult(AResult), FView(std::move(AView))
{
    using FrameParts::Make;
    const QWidget *main = MainForm();
    const QSize page = PageAreaSize(main != nullptr ? main->height() : 0,
                                    KitScreens().Primary().WorkArea.height());
    // The page's size is in screen pixels, chosen by the main window's height in screen pixels,
    // while the form is scaled with the main window when it is made: given in design pixels, the
    // large page grew with that scale past the main window and the screen.
    const double scale = main != nullptr && main != this ? EffectiveScaleFactor(main) : 1.0;
    // The title height is already a design size, so only the page is divided. At scale 1.5 the
    // page of 1152 x 798 becomes 768 x 532 and the form 768 x 588, which scales back to 1152 x 882
    // with 84 for the title.
    resize(KitRound(page.width() / scale), KitRound(page.height() / scale) + kServicesTitleHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle", nullptr, "주소 검색");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    linkChangeSearchType = Make<TFendixLinkLabel>(
        panelTitle, "labels-captions-medium-primary-underline", "linkChangeSearchType");
    linkChangeSearchType->SetTextLocaleId(
        QStringLiteral("text.Commons.SimpleAddressSearch.ChangeSimpleSearch"));
    linkChangeSearchType->SetText(QStringLiteral("빠르게 주소를 찾고 싶나요? 간편 검색"));
    btnClose = Make<TFendixButton>(panelTitle, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(EntryPictures());
    btnClose->SetImageIndex(EntryPicture::kTabClose);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    if (FView) {
        FView->Widget()->setParent(panelMain);
        FView->OnChanged = [this] { PageChanged(); };
    }

    // Nothing is written to the result here, so Execute returns it as cleared.
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrAbort); });
    connect(linkChangeSearchType, &TFendixLinkLabel::Clicked, this, [this] {
        if (!FCanChangeSimpleSearch)
            return;
        // Set before closing, since Execute returns the location and does not look at the modal
        // result.
        if (FResult != nullptr)
            FResult->ChangeSearchType = true;
        SetModalResult(kChangeSearchType);
    });
    for (QWidget *handle : {static_cast<QWidget *>(panelTitle), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
    // The keyboard stands below the page and never lifts the popup.
    OnActivatingVirtualKeyboard = [](QObject *, QWidget *, const QRect &, bool &ADoTransition,
                                     bool &AHandled) {
        ADoTransition = false;
        AHandled = true;
    };
    connect(this, &TFendixPopupForm::TransitionInFinished, this, [this] { Entered(); });
}

// The order matters: the keyboard's target is compared with the view's widget, so this comes
// before the view is released. A keyboard typing into something else is left up. OnChanged holds
// this popup and is cleared first, in case the view reports while it is going away.
TFrmFindAddressServices::~TFrmFindAddressServices()
{
    // The keyboard typing into the page goes with it.
    if (IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard();
        keyboard != nullptr && FView && keyboard->IsActive()
        && keyboard->TargetControl() == FView->Widget())
        keyboard->DeactivateKeyboard();
    // The view's reads end with it; nothing of this popup is reached afterwards.
    if (FView)
        FView->OnChanged = nullptr;
    // The view goes while panelMain, the parent of its widget, still exists; Qt deletes the child
    // widgets later, in the base destructor.
    FView.reset();
}

// A main window 1040 high gets the large page, one of 1039 the small one. A height of 0 leaves the
// choice to the screen.
QSize TFrmFindAddressServices::PageAreaSize(int AMainHeight, int AScreenHeight)
{
    const int height = AMainHeight > 0 ? AMainHeight : AScreenHeight;
    return height >= kServicesTallMain ? kServicesLargePage : kServicesSmallPage;
}

TMapLocation TFrmFindAddressServices::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                              const TCoordinate &APickupLocation, int ARangedIn,
                                              bool ACanChangeSimpleSearch)
{
    TMapLocation result;
    result.Clear();
    const auto notAvailable = [] {
        LoggerHandler().Warn(QStringLiteral("ADDRESS_SERVICES_NOT_AVAILABLE"),
                             QStringLiteral("the address-services page needs a web view, which "
                                            "this build does not have or could not load"));
    };
    // Asked before the factory is called, because calling an empty std::function throws.
    if (!HasAddressServicesView()) {
        notAvailable();
        return result;
    }
    const TStore *store = CurrentUser()->CurrentStore();
    const QUrl page = AddressServicesPageUrl(ServerEndpoint(QStringLiteral("address-service-host")),
                                             APickupLocation, ARangedIn,
                                             store != nullptr ? store->GetStoreId() : 0);
    // An empty address is the sign that the host was refused; the popup is then not made at all.
    if (page.isEmpty()) {
        LoggerHandler().Warn(QStringLiteral("ADDRESS_SERVICES_HOST_REFUSED"),
                             QStringLiteral("the address-service host is not an https address; "
                                            "the page is not opened"));
        return result;
    }
    // Made before the popup: the first one loads the web view, which may fail.
    std::unique_ptr<IAddressServicesView> view = Factory()(nullptr);
    if (!view) {
        notAvailable();
        return result;
    }
    // The popup writes through this pointer into the local result, which stays in place until
    // ExecuteMade has returned.
    TMapLocation *target = &result;
    ExecuteMade(AParentForm, ACaller, {},
                [page, ACanChangeSimpleSearch, target,
                 &view](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                    // The view is moved out of the captured variable, so this function can serve
                    // for one popup only. If it is never called, the view is freed when Execute
                    // ends.
                    return new TFrmFindAddressServices(AArgs, page, ACanChangeSimpleSearch, target,
                                                       std::move(view));
                });
    return result;
}

// When a keyboard is to come up, opening is left to Entered; while one is being raised, it is left
// to the callback given to RaiseKeyboard.
void TFrmFindAddressServices::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    linkChangeSearchType->setVisible(FCanChangeSimpleSearch);
    LayOut();
    // Without the keyboard the page opens as the popup shows; with it, once the popup has come in
    // and the keyboard is up (Entered).
    if (!FRaisingKeyboard && !KeyboardToRaise())
        OpenPage();
}

void TFrmFindAddressServices::Entered()
{
    if (FOpened || FRaisingKeyboard)
        return;
    // Asked again because the keyboard may have come up or been switched off while the popup was
    // moving in.
    if (!KeyboardToRaise()) {
        OpenPage();
        return;
    }
    // Set before the keyboard is raised so that a show event in the meantime does not open the
    // page early. It is never taken back, so Entered raises the keyboard at most once.
    FRaisingKeyboard = true;
    RaiseKeyboard([this] { OpenPage(); });
    // A keyboard that could not come up (no screen for it) holds nothing back.
    if (!VirtualKeyboard().IsActive())
        OpenPage();
}

void TFrmFindAddressServices::OpenPage()
{
    if (FOpened || !FView)
        return;
    // Set before Open, so a call that comes back here during loading does not open the page twice.
    FOpened = true;
    FView->Open(FPage);
}

bool TFrmFindAddressServices::KeyboardToRaise() const
{
    const IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard();
    // The last test matters for page reports, which come again and again: a keyboard already up is
    // not activated anew.
    return FView && isEnabled() && KitHost().UseVirtualKeyboard() && keyboard != nullptr
           && !keyboard->IsActive();
}

// Needs a view, which it uses unchecked; both callers ask KeyboardToRaise first, and that is false
// without one.
void TFrmFindAddressServices::RaiseKeyboard(std::function<void()> AThen)
{
    // The keyboard may keep the callback longer than the popup lives, so the token is asked before
    // AThen touches it. AThen may be empty, as when FollowKeyboardReport calls.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    VirtualKeyboard().ActivateKeyboard(
        TKeyboardType::ktKorean, FView->Widget(), this,
        [alive, then = std::move(AThen)](QObject *, QWidget *, bool &) {
            if (alive.IsAlive() && then)
                then();
        });
}

// A report of false takes the keyboard down; true or no report brings it up if KeyboardToRaise
// agrees.
void TFrmFindAddressServices::FollowKeyboardReport(const std::optional<bool> &AWanted)
{
    if (AWanted.has_value() && !*AWanted) {
        if (IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard();
            keyboard != nullptr && keyboard->IsActive())
            keyboard->DeactivateKeyboard();
        return;
    }
    // Wanted, or a loaded page that does not say.
    if (KeyboardToRaise())
        RaiseKeyboard({});
}

void TFrmFindAddressServices::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmFindAddressServices::PageChanged()
{
    if (!FView)
        return;
    // The answer comes later and uses this popup, which rests on the view's promise not to call
    // back once it is gone. Several reads can be under way at once, so Read must cope with late
    // answers.
    FView->ReadDocument([this](const IAddressServicesDocument &ADocument) { Read(ADocument); });
}

void TFrmFindAddressServices::Read(const IAddressServicesDocument &ADocument)
{
    using TKind = TAddressServicesReading::TKind;
    const TAddressServicesReading reading =
        ReadAddressServicesDocument(ADocument, AppSettings().Default().MainAddressType());
    if (reading.Kind == TKind::ardRefused) {
        // Once for each kind of refusal: the page is asked again at its every change. The log
        // names the element, never its value.
        if (reading.Refusal != FLastRefusal) {
            // Only the latest refusal is kept for the comparison: A, A, B logs A and B once each.
            FLastRefusal = reading.Refusal;
            LoggerHandler().Warn(QStringLiteral("ADDRESS_SERVICES_VALUE_REFUSED"),
                                 QStringLiteral("the address-services page reported an address "
                                                "that is not taken: ")
                                     + reading.Refusal);
        }
        return;
    }
    // A read begun earlier can arrive after the popup was told to close. Without this test it
    // could overwrite the result, for example after the link has set ChangeSearchType.
    if (ModalResult() != 0)
        return;
    // A page that is not loaded counts only if it reports a keyboard value. Without one it must
    // not get to FollowKeyboardReport, which takes silence as a wish for the keyboard.
    if (reading.Kind == TKind::ardWaiting
        || (reading.Kind == TKind::ardNotLoaded && reading.KeyboardWanted.has_value())) {
        FollowKeyboardReport(reading.KeyboardWanted);
        return;
    }
    if (reading.Kind != TKind::ardChosen)
        return;
    // Written before the modal result is set, so the location is complete when the popup closes.
    if (FResult != nullptr)
        *FResult = reading.Location;
    SetModalResult(ModalResults::mrOk);
}

void TFrmFindAddressServices::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int title = px(kServicesTitleHeight);
    panelTitle->setGeometry(0, 0, width(), title);
    // The title spans the whole bar so that its text is centred on the popup; the link and the
    // close button were made later and lie above it.
    lblTitle->setGeometry(0, 0, width(), title);
    const int close = px(kServicesCloseSide);
    btnClose->setGeometry(width() - close - px(12), (title - close) / 2, close, close);
    const int linkWidth = FrameParts::TextWidth(linkChangeSearchType, linkChangeSearchType->Text());
    // Placed from the right by its text width. At width 768 and scale 1 the close button covers
    // 720 to 756 and the link ends at 708, 12 before it.
    linkChangeSearchType->setGeometry(width() - close - px(24) - linkWidth, (title - px(22)) / 2,
                                      linkWidth, px(22));
    // The page gets all the height below the title bar, so a form of 588 leaves it 532 at scale 1.
    if (FView)
        FView->Widget()->setGeometry(0, title, width(), height() - title);
}
