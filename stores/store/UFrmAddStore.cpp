/*
 * Lets the user look up a store by business number and phone number, pick one of the hits and link
 * it to the account. RunAddStore shows two modal popups in turn, both working on one TAddStore:
 * step 1 fills its StoreList from the server, step 2 lists those stores and sets SelectedStoreId
 * before asking for the link. The common base of the steps holds the Cancel button and the busy
 * state that keeps a popup open while a request runs. After both steps the session's links are
 * read again, and the caller gets the new store's id, or 0.
 */
#include "UFrmAddStore.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixRadio.h"
#include "UFendixStyleApply.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStoreRules.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UUsers.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {

// Design sizes.
constexpr int kAddWidth = 420;
constexpr int kAddSide = 24;
constexpr int kAddStep1Height = 400;
constexpr int kAddBoxHeight = 48;
constexpr int kAddButtonHeight = 52;
constexpr int kAddListTop = 96;
// Row top to row top; with rows 60 high this leaves a gap of 8.
constexpr int kAddItemPitch = 68;
constexpr int kAddItemHeight = 60;
// The lower height is for a result of one page, the larger one makes room for the paging bar.
constexpr int kAddSmallHeight = 486;
constexpr int kAddLargeHeight = 546;
constexpr int kAddPagingHeight = 40;
constexpr int kAddSelectLineHeight = 24;

// The three looks of a row; ShowChecked picks one from the enabled and checked states.
const QString kAddItemFocused = QStringLiteral("panels-store-product-item-focused");
const QString kAddItemNormal = QStringLiteral("panels-outlined-dark");
const QString kAddItemDisabled = QStringLiteral("panels-store-product-item-disabled");

// A template because rows restyle both labels and panels at run time. The id is set first, as
// ApplyStyle works on the control's current style.
template <class T> void Restyle(T *AControl, const QString &AStyleId)
{
    AControl->SetStyleId(AStyleId);
    ::ApplyStyle(AControl, {});
}

} // namespace

// The list exists from the start, so the steps test only the flow pointer for null, not the list.
TAddStore::TAddStore() : StoreList(std::make_unique<TStoreList>()) {}

// Defined here rather than inline because the unique_ptr needs the complete TStoreList to delete
// it.
TAddStore::~TAddStore() = default;

// ---- What both steps are ---------------------------------------------------------------------

TFrmAddStoreStep::TFrmAddStoreStep(const TCreateArgs &AArgs, const TLook &ALook)
    : TFendixPopupForm(AArgs)
{
    // The flow is borrowed, not owned: RunAddStore keeps it alive while the popup runs. A missing
    // object or one of another type gives null, which the steps test before they use it.
    FAddStore = dynamic_cast<TAddStore *>(Objects().value(0));
    panelMain = AddPopupPanel(this, kAddWidth, ALook.Height);
    MakeTextLabel(panelMain, QStringLiteral("labels-subtitle1"), ALook.TitleKey, ALook.Title,
                  TAlignment::taCenter);
    MakeWrappedLabel(panelMain, QStringLiteral("labels-captions-regular-grey"), ALook.SubtitleKey,
                     ALook.Subtitle, TAlignment::taCenter);
}

// Places the pair from the bottom edge, so the form must have its final height: at 400 the buttons
// start at 400 - 24 - 52 = 324. It also sets btnCancel, which UpdateActions dereferences, so a
// step must call this before its first UpdateActions. The main button is returned unconnected; the
// step wires it.
TFendixButton *TFrmAddStoreStep::AddButtons(const char *AMainName, const QString &AMainKey)
{
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain,
        QRect(kAddSide, height() - kAddSide - kAddButtonHeight, kAddWidth - 2 * kAddSide,
              kAddButtonHeight),
        12, "btnCancel", QStringLiteral("text.Commons.Cancel"), AMainName, AMainKey);
    btnCancel = buttons.Second;
    connect(btnCancel, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    return buttons.Main;
}

// Each step's own UpdateActions calls this first and then sets its other buttons.
void TFrmAddStoreStep::UpdateActions()
{
    btnCancel->setEnabled(!FUpdating);
}

void TFrmAddStoreStep::closeEvent(QCloseEvent *AEvent)
{
    // Refuses to close while a request is pending, matching the disabled Cancel button, so the
    // outcome still reaches an open popup.
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// Runs one request with the popup locked. AStart gets the two callbacks and must see that one of
// them is called, since nothing else clears FUpdating. Success unlocks and runs AOnDone; failure
// unlocks and shows AFailedKey as a toast, leaving the popup open for another try.
void TFrmAddStoreStep::Call(
    const std::function<void(TOnQueryCompletedRef, TOnQueryErrorRef)> &AStart,
    const std::function<void()> &AOnDone, const QString &AFailedKey)
{
    // Set before AStart, so that a callback arriving during the call itself clears the flag
    // instead of having it set again afterwards.
    FUpdating = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    AStart(
        [this, alive, AOnDone](TObject *) {
            // The reply may come after the popup was destroyed; no member may be touched before
            // this check.
            if (!alive.IsAlive())
                return;
            // Cleared before AOnDone because that may end the popup, and closeEvent refuses to
            // close while the flag is set.
            FUpdating = false;
            UpdateActions();
            AOnDone();
        },
        [this, alive, AFailedKey](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            UpdateActions();
            TFrmToastMessage::ShowToast(nullptr, LocaleText(AFailedKey), TToastType::totWarning);
        });
}

// ---- Step 1 -----------------------------------------------------------------------------------

namespace {

// A free function, since the base constructor needs the look before the derived object's members
// exist. The usable width is 420 - 2 * 24 = 372.
TFrmAddStoreStep::TLook Step1Look()
{
    const int width = kAddWidth - 2 * kAddSide;
    return {kAddStep1Height, QRect(kAddSide, 32, width, 28), QRect(kAddSide, 64, width, 40),
            QStringLiteral("text.Stores.Commons.AddStore01Title"),
            QStringLiteral("text.Stores.Commons.AddStore01SubTitle")};
}

} // namespace

TFrmAddStore01::TFrmAddStore01(const TCreateArgs &AArgs) : TFrmAddStoreStep(AArgs, Step1Look())
{
    setObjectName(QStringLiteral("FrmAddStore01"));
    const int width = kAddWidth - 2 * kAddSide;
    // The boxes stand 72 apart, at 124 and 196, and the error line follows at 268, ending at 288
    // above the buttons at 324.
    edtBusinessNumber =
        MakeDigitsBox(panelMain, QStringLiteral("text.Stores.StoreInfos.StoreBusinessNumber"),
                      QRect(kAddSide, 124, width, kAddBoxHeight), 12);
    edtBusinessNumber->setObjectName(QStringLiteral("edtBusinessNumber"));
    edtStoreNumber =
        MakeDigitsBox(panelMain, QStringLiteral("text.Stores.StoreInfos.StorePhoneNumber"),
                      QRect(kAddSide, 124 + 72, width, kAddBoxHeight), 14);
    edtStoreNumber->setObjectName(QStringLiteral("edtStoreNumber"));
    lblError = MakeTextLabel(panelMain, QStringLiteral("labels-captions-regular-red"), {},
                             QRect(kAddSide, 124 + 2 * 72, width, 20), TAlignment::taCenter);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->hide();
    btnNext = AddButtons("btnNext", QStringLiteral("text.Commons.Next"));

    // An empty box has its own message. Other text is reduced to its digits and given separators
    // again before the check, so how the user separated the digits does not matter. The rule is
    // applied when Next validates the box.
    SetBoxRule(edtBusinessNumber, [](const QString &AText) {
        if (AText.isEmpty())
            return TFieldCheck::Broken(
                LocaleText(QStringLiteral("text.Stores.Commons.EmptyBizNumber")));
        if (!StringUtil().IsValidBizNumber(
                StringUtil().AsSeparatedBizNumber(StringUtil().RemoveNonNumeric(AText))))
            return TFieldCheck::Broken(
                LocaleText(QStringLiteral("text.Users.StoreUsers.InvalidBusinessNumber")));
        return TFieldCheck::Ok();
    });
    // The same order as for the business number: empty first, then the digits in separated form.
    SetBoxRule(edtStoreNumber, [](const QString &AText) {
        if (AText.isEmpty())
            return TFieldCheck::Broken(
                LocaleText(QStringLiteral("text.Stores.Commons.EmptyStorePhoneNumber")));
        if (!StringUtil().IsValidPhoneNumber(
                StringUtil().AsSeparatedPhoneNumber(StringUtil().RemoveNonNumeric(AText))))
            return TFieldCheck::Broken(
                LocaleText(QStringLiteral("text.Users.StoreUsers.InvalidStorePhoneNumber")));
        return TFieldCheck::Ok();
    });
    for (TFendixEdit *box : {edtBusinessNumber, edtStoreNumber})
        connect(box, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    // Enter bypasses the button, which is why Next checks btnNext's enabled state itself.
    OnBoxEnter(edtStoreNumber, [this] { Next(); });
    connect(btnNext, &TFendixControl::Clicked, this, [this] { Next(); });
    UpdateActions();
}

QString TFrmAddStore01::ErrorText() const
{
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // popup is not on screen.
    return lblError->isHidden() ? QString() : lblError->Text();
}

void TFrmAddStore01::UpdateActions()
{
    TFrmAddStoreStep::UpdateActions();
    // Text in both boxes is enough to enable the button. Whether the numbers are valid is checked
    // in Next, so that the user gets a message rather than a dead button.
    btnNext->setEnabled(!edtBusinessNumber->Text().isEmpty() && !edtStoreNumber->Text().isEmpty()
                        && !Updating());
}

void TFrmAddStore01::Next()
{
    if (Updating() || FAddStore == nullptr || !btnNext->isEnabled())
        return;
    // Removes the message of an earlier search without hits before a new attempt.
    lblError->hide();
    // Both results are taken before the test, so the second box is validated even when the first
    // one fails.
    const bool biz = edtBusinessNumber->Validate();
    const bool phone = edtStoreNumber->Validate();
    if (!biz || !phone)
        return;
    // The request fills the flow's own list, which step 2 then reads. The pointer stays good as
    // long as the flow does, and the popup cannot be closed by the user while the request runs.
    TStoreList *stores = FAddStore->StoreList.get();
    // The search gets digits only, whatever separators the box holds.
    const QString business = StringUtil().RemoveNonNumeric(edtBusinessNumber->Text());
    const QString phoneNumber = StringUtil().RemoveNonNumeric(edtStoreNumber->Text());
    Call(
        [stores, business, phoneNumber](TOnQueryCompletedRef ADone, TOnQueryErrorRef AFailed) {
            stores->ReadStoresByBusinessNumberAndPhoneAsync(TStoresStatus::ssNone, business,
                                                            phoneNumber, {}, {}, ADone, AFailed);
        },
        [this] {
            // No hit is a successful reply, not an error: the message stands below the boxes and
            // the popup stays open so the numbers can be corrected.
            if (FAddStore->StoreList->Count() == 0) {
                lblError->SetText(
                    LocaleText(QStringLiteral("text.Stores.Commons.emptyStoreSearchResult")));
                lblError->show();
                return;
            }
            SetModalResult(ModalResults::mrOk);
        },
        QStringLiteral("text.Stores.Commons.ErrorCannotLoadStoreInfo"));
}

// ---- Step 2 -----------------------------------------------------------------------------------

TFrameAddStoreItem::TFrameAddStoreItem(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FrameAddStoreItem"));
    panelItem = MakeControl<TFendixPanel>(this, kAddItemNormal, QRect());
    // The panel and the labels let mouse events through, so a press on them reaches the row's
    // mousePressEvent and the whole row acts as the radio button.
    panelItem->setAttribute(Qt::WA_TransparentForMouseEvents);
    rdSelectStore = MakeControl<TFendixRadio>(this, QStringLiteral("radio"), QRect());
    rdSelectStore->SetShowText(false);
    rdSelectStore->SetGroup(QStringLiteral("addStore"));
    lblStoreName = MakeTextLabel(this, QStringLiteral("labels-body1-regular-black"), {}, QRect());
    lblStoreName->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblAddress = MakeTextLabel(this, QStringLiteral("labels-captions-regular-grey"), {}, QRect());
    lblAddress->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The look follows both checking and unchecking, but Selected is sent only for checking.
    // StoreSelected relies on this when it unchecks other rows.
    connect(rdSelectStore, &TFendixRadio::CheckChanged, this, [this] {
        ShowChecked();
        if (rdSelectStore->Checked())
            emit Selected(FStoreId);
    });
}

QString TFrameAddStoreItem::StoreName() const
{
    // The text as shown, so an ended store's name has the end text in front.
    return lblStoreName->Text();
}

// Fills the row for one store. Rows are reused from page to page, so everything a previous store
// left behind is set anew here, including the enabled state and the check mark.
void TFrameAddStoreItem::RefreshItem(bool AEnabled, bool AChecked, const QString &AStoreName,
                                     const QString &ARoadAddress, const QString &AJibunAddress,
                                     int AStoreId)
{
    FStoreId = AStoreId;
    FEnabled = AEnabled;
    lblStoreName->SetText(AStoreName);
    // Any setting other than atJibun counts as road address. If the preferred address is empty the
    // other one is shown: with road preferred, an empty road address gives the jibun address.
    const bool road = AppSettings().Default().MainAddressType() != TAddressType::atJibun;
    const QString main = road ? ARoadAddress : AJibunAddress;
    lblAddress->SetText(main.isEmpty() ? (road ? AJibunAddress : ARoadAddress) : main);
    rdSelectStore->setVisible(AEnabled);
    Restyle(lblStoreName, AEnabled ? QStringLiteral("labels-body1-regular-black")
                                   : QStringLiteral("labels-body1-regular-gray"));
    {
        // Without the blocker, turning to the page with the chosen store would send Selected as if
        // the user had picked it again. The blocked signal also skips the restyling, so
        // ShowChecked is called below.
        const QSignalBlocker quiet(rdSelectStore);
        rdSelectStore->SetChecked(AEnabled && AChecked);
    }
    ShowChecked();
    // The text's left edge depends on FEnabled, and Qt sends no resize event when the size stays
    // the same. The null event asks for the layout only.
    resizeEvent(nullptr);
}

void TFrameAddStoreItem::ShowChecked()
{
    // Disabled is tested first, so it wins over the check mark.
    Restyle(panelItem, !FEnabled                  ? kAddItemDisabled
                       : rdSelectStore->Checked() ? kAddItemFocused
                                                  : kAddItemNormal);
}

void TFrameAddStoreItem::mousePressEvent(QMouseEvent *AEvent)
{
    // Only ever checks: a second press on the chosen row does not clear it. The radio's change
    // signal does the rest.
    if (FEnabled && AEvent->button() == Qt::LeftButton)
        rdSelectStore->SetChecked(true);
    QWidget::mousePressEvent(AEvent);
}

void TFrameAddStoreItem::resizeEvent(QResizeEvent *AEvent)
{
    // RefreshItem passes null, which must not reach the base class.
    if (AEvent != nullptr)
        QWidget::resizeEvent(AEvent);
    const int h = height();
    panelItem->setGeometry(rect());
    const int radio = h / 3;
    // All measures derive from the row height. At 60 the radio is 20 wide at 15, and the text
    // starts at 15 + 20 + 12 = 47; a disabled row has no radio, so its text moves left to 15.
    const int textLeft = FEnabled ? h / 4 + radio + h / 5 : h / 4;
    rdSelectStore->setGeometry(h / 4, (h - radio) / 2, radio, radio);
    lblStoreName->setGeometry(textLeft, h / 8, width() - textLeft - h / 4, h * 3 / 8);
    lblAddress->setGeometry(textLeft, h / 2, width() - textLeft - h / 4, h * 3 / 8);
}

namespace {

// The pages of the stores the flow found (the popup's first object).
int StorePageCount(const TFendixPopupForm::TCreateArgs &AArgs)
{
    // Reads the flow from the arguments because this runs before the base class has set FAddStore.
    // Without a flow the count is taken for 0 stores.
    const auto *flow = dynamic_cast<TAddStore *>(AArgs.Objects.value(0));
    return StoreRules::PageCount(flow ? flow->StoreList->Count() : 0);
}

TFrmAddStoreStep::TLook Step2Look(bool ASmall)
{
    const int width = kAddWidth - 2 * kAddSide;
    return {ASmall ? kAddSmallHeight : kAddLargeHeight, QRect(kAddSide, 28, width, 28),
            QRect(kAddSide, 58, width, 36),
            QStringLiteral("text.Stores.Commons.TitleSelectStoreToAdd"),
            QStringLiteral("text.Stores.Commons.AddStore02SubTitle")};
}

} // namespace

// Delegates so that the pages are counted once, and the popup's height and FPageCount rest on the
// same number.
TFrmAddStore02::TFrmAddStore02(const TCreateArgs &AArgs)
    : TFrmAddStore02(AArgs, StorePageCount(AArgs))
{
}

// A list that fits one page needs no paging: the popup is lower.
TFrmAddStore02::TFrmAddStore02(const TCreateArgs &AArgs, int APageCount)
    : TFrmAddStoreStep(AArgs, Step2Look(APageCount <= 1)), FPageCount(APageCount)
{
    setObjectName(QStringLiteral("FrmAddStore02"));
    const bool small = FPageCount <= 1;
    const int width = kAddWidth - 2 * kAddSide;
    // Room for four rows, 3 * 68 + 60 = 264, with no gap after the last. The rows are made by
    // kStoresPerPage, so raising that above four needs a higher list.
    const int listHeight = 3 * kAddItemPitch + kAddItemHeight;
    panelList = MakeControl<TFendixPanel>(panelMain, QStringLiteral("panels-background"),
                                          QRect(kAddSide, kAddListTop, width, listHeight));
    panelList->setObjectName(QStringLiteral("panelList"));
    panelPaging = MakeControl<TFendixPanel>(
        panelMain, QStringLiteral("panels-background"),
        QRect(kAddSide, kAddListTop + listHeight + 8, width, kAddPagingHeight));
    panelPaging->setObjectName(QStringLiteral("panelPaging"));
    btnPrev = MakeControl<TFendixButton>(panelPaging, QStringLiteral("buttons-pagination"),
                                         QRect(width / 2 - 100, 4, 40, 32));
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnPrev->SetText(QStringLiteral("<"));
    lblPaging = MakeTextLabel(panelPaging, QStringLiteral("labels-captions-regular-black"), {},
                              QRect(width / 2 - 50, 4, 100, 32), TAlignment::taCenter);
    lblPaging->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnNext = MakeControl<TFendixButton>(panelPaging, QStringLiteral("buttons-pagination"),
                                         QRect(width / 2 + 60, 4, 40, 32));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->SetText(QStringLiteral(">"));
    // The chosen store's line stands in the middle of the room between the list (or its paging)
    // and the buttons, clear of both.
    const int above = kAddListTop + listHeight + (small ? 0 : 8 + kAddPagingHeight);
    const int buttonsTop = height() - kAddSide - kAddButtonHeight;
    // With one page the list ends at 96 + 264 = 360 and the buttons start at 410, so the line
    // stands at 360 + (50 - 24) / 2 = 373. With paging the room runs from 408 to 470 and the line
    // stands at 427.
    const int top = above + (buttonsTop - above - kAddSelectLineHeight) / 2;
    panelSelectStore = MakeControl<TFendixPanel>(panelMain, QStringLiteral("panels-background"),
                                                 QRect(kAddSide, top, width, kAddSelectLineHeight));
    panelSelectStore->setObjectName(QStringLiteral("panelSelectStore"));
    lblSelectStoreName =
        MakeTextLabel(panelSelectStore, QStringLiteral("labels-captions-medium-primary"), {},
                      QRect(0, 0, width, kAddSelectLineHeight), TAlignment::taCenter);
    // Stays hidden until StoreSelected has a name to show.
    panelSelectStore->hide();
    btnConfirm = AddButtons("btnConfirm", QStringLiteral("text.Commons.Confirm"));

    // One page of rows is made once; RefreshItems refills them instead of making new ones.
    for (int i = 0; i < StoreRules::kStoresPerPage; ++i) {
        auto *item = new TFrameAddStoreItem(panelList);
        item->setGeometry(0, i * kAddItemPitch, width, kAddItemHeight);
        connect(item, &TFrameAddStoreItem::Selected, this,
                [this](int AStoreId) { StoreSelected(AStoreId); });
        FFrameList.append(item);
    }
    connect(btnPrev, &TFendixControl::Clicked, this, [this] {
        if (FCurrentPageIndex > 0)
            RefreshItems(FCurrentPageIndex - 1);
    });
    connect(btnNext, &TFendixControl::Clicked, this, [this] {
        if (FCurrentPageIndex + 1 < FPageCount)
            RefreshItems(FCurrentPageIndex + 1);
    });
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] { Confirm(); });
    // Comes last because it touches the rows, the paging controls and, through UpdateActions, all
    // the buttons made above.
    RefreshItems(0);
}

bool TFrmAddStore02::PagingShown() const
{
    return !panelPaging->isHidden();
}

QString TFrmAddStore02::PagingText() const
{
    return lblPaging->Text();
}

QString TFrmAddStore02::SelectedStoreText() const
{
    // Empty until a store was chosen in this popup.
    return panelSelectStore->isHidden() ? QString() : lblSelectStoreName->Text();
}

void TFrmAddStore02::RefreshItems(int APageIndex)
{
    // All rows are hidden first and only the filled ones shown again, so a short last page leaves
    // no rows of the page before.
    for (TFrameAddStoreItem *item : FFrameList)
        item->hide();
    FCurrentPageIndex = APageIndex;
    const TStoreList *stores = FAddStore ? FAddStore->StoreList.get() : nullptr;
    // With four stores per page, for example, page index 1 starts at store 4, and a list of six
    // fills two rows there.
    const int first = APageIndex * StoreRules::kStoresPerPage;
    const QString endText = LocaleText(QStringLiteral("text.Commons.End"));
    for (int i = 0;
         stores != nullptr && i < StoreRules::kStoresPerPage && first + i < stores->Count(); ++i) {
        const TStore *store = stores->Items(first + i);
        const int id = store->GetStoreId();
        // An ended store is marked in its name only; whether the row can be chosen depends on the
        // user's links.
        const QString name = store->GetStatus() == TStoresStatus::ssEnd
                                 ? endText + QLatin1Char(' ') + store->GetName()
                                 : store->GetName();
        TFrameAddStoreItem *item = FFrameList[i];
        // A store the user is already linked to is shown but cannot be chosen.
        item->RefreshItem(!CurrentUser()->StoreUserList().Exists(id),
                          id == FAddStore->SelectedStoreId, name, store->GetRoadAddress(),
                          store->GetJibunAddress(), id);
        item->show();
    }
    panelPaging->setVisible(FPageCount > 1);
    lblPaging->SetText(StoreRules::PagingText(FCurrentPageIndex, FPageCount));
    UpdateActions();
}

// Takes the choice over from a row. An id that is not in the found list is ignored, so GetStore
// below is asked only for a store that exists.
void TFrmAddStore02::StoreSelected(int AStoreId)
{
    if (FAddStore == nullptr || !FAddStore->StoreList->Exists(AStoreId))
        return;
    FAddStore->SelectedStoreId = AStoreId;
    // Unchecks the other rows of this page. That sends no Selected, so this method is not entered
    // again.
    for (TFrameAddStoreItem *item : FFrameList)
        if (item->StoreId() != AStoreId && item->Radio()->Checked())
            item->Radio()->SetChecked(false);
    // Taken from the list rather than the row, so it lacks the end text.
    lblSelectStoreName->SetText(FAddStore->StoreList->GetStore(AStoreId)->GetName());
    panelSelectStore->show();
    UpdateActions();
}

void TFrmAddStore02::UpdateActions()
{
    TFrmAddStoreStep::UpdateActions();
    btnPrev->setEnabled(FCurrentPageIndex > 0);
    btnNext->setEnabled(FCurrentPageIndex + 1 < FPageCount);
    // An id of 0 or less means that nothing is chosen.
    btnConfirm->setEnabled(FAddStore != nullptr && FAddStore->SelectedStoreId > 0 && !Updating());
}

// Asks the server to link the chosen store to the user. Success ends the popup with mrOk, which
// makes RunAddStore read the links again; failure leaves the list open with its choice.
void TFrmAddStore02::Confirm()
{
    if (Updating() || FAddStore == nullptr || FAddStore->SelectedStoreId <= 0)
        return;
    const int storeId = FAddStore->SelectedStoreId;
    Call(
        [storeId](TOnQueryCompletedRef ADone, TOnQueryErrorRef AFailed) {
            CurrentUser()->CreateStoreUserAsync(storeId, ADone, AFailed);
        },
        [this] { SetModalResult(ModalResults::mrOk); },
        QStringLiteral("errors.stores.create-error"));
}

// ---- The flow ---------------------------------------------------------------------------------

void RunAddStore(QWidget *AParentForm, TFendixFormAnalytic *ACaller, QObject *AContext,
                 std::function<void(int AStoreId)> AOnDone)
{
    // The popups get only the raw pointer. Execute gives each one's result before going on, so
    // this local owner covers both steps.
    auto flow = std::make_shared<TAddStore>();
    // The || keeps step 2 from opening when step 1 was cancelled. Leaving either step reports 0,
    // meaning no store was added.
    if (!TFendixPopupForm::Execute<TFrmAddStore01>(AParentForm, ACaller, {}, {flow.get()})
        || !TFendixPopupForm::Execute<TFrmAddStore02>(AParentForm, ACaller, {}, {flow.get()})) {
        AOnDone(0);
        return;
    }
    // Copied out because the callbacks below do not hold the flow, which ends with this function.
    const int storeId = flow->SelectedStoreId;
    const TLifetimeToken alive = TLifetimeToken::Of(AContext);
    // Serves both requests below. By then the link has already been created; only reading it back
    // failed, and the caller gets 0 all the same. If AContext is gone, neither the toast nor
    // AOnDone follows.
    const auto failed = [alive, AOnDone](TObject *, int, const TGqlErrors &, const QString &) {
        if (!alive.IsAlive())
            return;
        TFrmToastMessage::ShowToast(
            nullptr, LocaleText(QStringLiteral("text.Stores.Commons.errorCannotLoadStoreInfo")),
            TToastType::totWarning);
        AOnDone(0);
    };
    // The store links are read again as the session's own: a new access token from the
    // refresh credential, then the links with it; nothing waits on the main thread.
    CurrentUser()->GenerateAccessTokenAsync(
        [alive, storeId, AOnDone, failed](TObject *) {
            if (!alive.IsAlive())
                return;
            CurrentUser()->ResumeSessionAsync(
                [alive, storeId, AOnDone](TObject *) {
                    if (!alive.IsAlive())
                        return;
                    // The id is reported only if the links just read contain it, so the caller can
                    // look it up there at once; otherwise it gets 0.
                    AOnDone(CurrentUser()->StoreUserList().Exists(storeId) ? storeId : 0);
                },
                failed);
        },
        failed);
}
