/*
 * Builds a popup that edits a private copy of a store and sends that copy to the server. The
 * constructor copies the store and lays out the boxes with their rules, the first show fills them
 * from the copy, and Confirm checks them, writes them back into the copy and starts the update. A
 * chosen address waits in members of its own until Confirm. FUpdating ties the steps together:
 * while it is set, confirming, choosing an address and closing are refused, and the callbacks of
 * the update clear it.
 */
#include "UFrmEditStore.h"

#include "UAppSettings.h"
#include "UClientSyncMessages.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USheetWindows.h"
#include "USignInControls.h"
#include "UStoreRules.h"
#include "UStores.h"
#include "UStringUtils.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {

// Design sizes.
constexpr int kEditWidth = 560;
constexpr int kEditHeight = 620;
constexpr int kEditSide = 28;
constexpr int kEditBoxHeight = 48;
constexpr int kEditRow = 70;
constexpr int kEditGap = 16;
constexpr int kEditFirstRow = 104;
// The preparation-time list shows its title above its box: room for it under the hint of the
// owner's boxes.
constexpr int kEditListTitleRoom = 28;
constexpr int kEditButtonHeight = 52;
constexpr int kEditOwnerPhoneLength = 14;
// The preparation times offered, in minutes.
constexpr int kPrepareTimes[] = {0, 5, 10, 15, 20, 30, 40, 50, 60};

// The drop-down's entries and the search in RefreshEditors both take their text from here, so a
// stored time finds its entry by plain comparison. StoreRules::PrepareTimeOfText later reads the
// number back from the digits, so a digit added to the format itself would change the minutes
// saved.
QString MinutesText(int AMinutes)
{
    return FormatLocaleTexts(LocaleText(QStringLiteral("formats.minutes")),
                             {QString::number(AMinutes)});
}

// A box that must hold text, and (AValid) a well-formed value after separation.
std::function<TFieldCheck(const QString &)>
RequiredRule(const char *AEmptyKey, const char *AInvalidKey = nullptr,
             bool (TStringUtil::*AValid)(const QString &) const = nullptr)
{
    // The keys are kept as bare pointers, so they must outlive the rule; the callers pass string
    // literals. The message is looked up when the check runs, not when the rule is made. Whoever
    // passes AValid must pass AInvalidKey too.
    return [AEmptyKey, AInvalidKey, AValid](const QString &AText) {
        if (AText.trimmed().isEmpty())
            return TFieldCheck::Broken(LocaleText(QLatin1String(AEmptyKey)));
        // AValid gets the text as it stands in the box, separators and outer blanks included; the
        // trimming above serves just the emptiness test.
        if (AValid != nullptr && !(StringUtil().*AValid)(AText))
            return TFieldCheck::Broken(LocaleText(QLatin1String(AInvalidKey)));
        return TFieldCheck::Ok();
    };
}

// A label that reports a left press (the address line).
class TClickPanel final : public QObject
{
public:
    TClickPanel(QObject *AParent, std::function<void()> AOnClick)
        : QObject(AParent), FOnClick(std::move(AOnClick))
    {
    }

protected:
    // Acts on the release of the left button and swallows that event, so the watched widget does
    // not handle it as well. Other events go on to the base.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
            FOnClick();
            return true;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FOnClick;
};

} // namespace

TFrmEditStore::TFrmEditStore(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FStore(std::make_unique<TStore>())
{
    setObjectName(QStringLiteral("FrmEditStore"));
    // Editing happens on this copy, so cancelling leaves the caller's store as it was.
    if (const TStore *store = TRecordHolder<TStore>::Of(Objects().value(0)))
        FStore->FromModel(*store, TAssignOp::aoCopy);
    auto *panel = AddPopupPanel(this, kEditWidth, kEditHeight);
    // The width is 560 - 2 * 28 = 504 and a half is (504 - 16) / 2 = 244. The right column starts
    // at 28 + 244 + 16 = 288 and ends at 532, again 28 from the edge.
    const int width = kEditWidth - 2 * kEditSide;
    const int half = (width - kEditGap) / 2;
    const int right = kEditSide + half + kEditGap;
    auto *title = MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                                QStringLiteral("text.Stores.StoreInfos.TitleModifyStore"),
                                QRect(kEditSide, 28, width, 28), TAlignment::taCenter);
    EnableDragBy(title);
    MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                  QStringLiteral("text.Stores.StoreInfos.DescModifyStore"),
                  QRect(kEditSide, 60, width, 20), TAlignment::taCenter);
    // Gives the top of a row: 104, 174, 244. The detail box sits 8 below the address box, at 174 +
    // 48 + 8 = 230, and reaches past row(2), so what follows it is placed from pairTop instead.
    const auto row = [](int AIndex) { return kEditFirstRow + AIndex * kEditRow; };
    edtName = MakeInputBox(panel, QStringLiteral("text.Stores.StoreInfos.StoreName"),
                           QRect(kEditSide, row(0), width, kEditBoxHeight));
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->SetImeMode(TImeMode::imOpen);
    edtName->SetKeyboardType(TKeyboardType::ktKorean);
    panelStoreAddress = MakeControl<TFendixPanel>(panel, QStringLiteral("panels-outlined-grey"),
                                                  QRect(kEditSide, row(1), width, kEditBoxHeight));
    panelStoreAddress->setObjectName(QStringLiteral("panelStoreAddress"));
    panelStoreAddress->setCursor(Qt::PointingHandCursor);
    lblStoreAddress = MakeTextLabel(panelStoreAddress, QStringLiteral("labels-body1-regular-black"),
                                    {}, QRect(14, 0, width - 28, kEditBoxHeight));
    lblStoreAddress->setObjectName(QStringLiteral("lblStoreAddress"));
    lblStoreAddress->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The label covers nearly the whole panel, so the mouse has to pass through it to the panel,
    // which carries the click filter.
    lblStoreAddress->setAttribute(Qt::WA_TransparentForMouseEvents);
    panelStoreAddress->installEventFilter(new TClickPanel(this, [this] { ChooseAddress(); }));
    edtDetailAddress =
        MakeInputBox(panel, QStringLiteral("text.Orders.CreateOrders.DetailAddress"),
                     QRect(kEditSide, row(1) + kEditBoxHeight + 8, width, kEditBoxHeight));
    edtDetailAddress->setObjectName(QStringLiteral("edtDetailAddress"));
    edtDetailAddress->SetImeMode(TImeMode::imOpen);
    edtDetailAddress->SetKeyboardType(TKeyboardType::ktAddress);
    // This is 244 + 48 + 8 = 300. The pairs stand at 300 and 370, the preparation time at 300 +
    // 140 + 28 = 468. Its box ends at 516, 24 above the buttons at 620 - 28 - 52 = 540; check that
    // sum again after changing a height or a gap.
    const int pairTop = row(2) + kEditBoxHeight + 8;
    edtBusinessNumber =
        MakeDigitsBox(panel, QStringLiteral("text.Stores.StoreInfos.StoreBusinessNumber"),
                      QRect(kEditSide, pairTop, half, kEditBoxHeight), 12);
    edtBusinessNumber->setObjectName(QStringLiteral("edtBusinessNumber"));
    edtPhone = MakeDigitsBox(panel, QStringLiteral("text.Stores.StoreInfos.StorePhoneNumber"),
                             QRect(right, pairTop, half, kEditBoxHeight), 14);
    edtPhone->setObjectName(QStringLiteral("edtPhone"));
    edtOwnerName = MakeInputBox(panel, QStringLiteral("text.Users.Accounts.Name"),
                                QRect(kEditSide, pairTop + kEditRow, half, kEditBoxHeight));
    edtOwnerName->setObjectName(QStringLiteral("edtOwnerName"));
    edtOwnerName->SetImeMode(TImeMode::imOpen);
    edtOwnerName->SetKeyboardType(TKeyboardType::ktKorean);
    edtOwnerPhone = MakeDigitsBox(
        panel, QStringLiteral("text.Stores.StoreInfos.StoreOwnerContract"),
        QRect(right, pairTop + kEditRow, half, kEditBoxHeight), kEditOwnerPhoneLength);
    edtOwnerPhone->setObjectName(QStringLiteral("edtOwnerPhone"));
    dropProductPrepareTime = MakeControl<TFendixDropDownItemBox>(
        panel, QStringLiteral("dropdownboxes"),
        QRect(kEditSide, pairTop + 2 * kEditRow + kEditListTitleRoom, half, kEditBoxHeight));
    dropProductPrepareTime->setObjectName(QStringLiteral("dropProductPrepareTime"));
    dropProductPrepareTime->SetTitleLocaleId(
        QStringLiteral("text.Stores.StoreInfos.StoreProductPrepareTime"));
    dropProductPrepareTime->DropDownPanel()->SetDropDownCount(10);
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panel,
        QRect(kEditSide, kEditHeight - kEditSide - kEditButtonHeight, width, kEditButtonHeight),
        kEditGap, "btnCancel", QStringLiteral("text.Commons.Cancel"), "btnConfirm",
        QStringLiteral("text.Commons.Change"));
    btnCancel = buttons.Second;
    btnConfirm = buttons.Main;

    using S = TStringUtil;
    // The detail address gets no rule and may stay empty; ValidateAll leaves it out as well.
    SetBoxRule(edtName, RequiredRule("text.Stores.Commons.EmptyStoreName"));
    SetBoxRule(edtBusinessNumber,
               RequiredRule("text.Stores.Commons.EmptyBizNumber",
                            "text.Stores.Commons.InvalidBizNumber", &S::IsValidBizNumber));
    SetBoxRule(edtPhone,
               RequiredRule("text.Stores.Commons.EmptyStorePhoneNumber",
                            "text.Stores.Commons.InvalidStorePhone", &S::IsValidPhoneNumber));
    SetBoxRule(edtOwnerName, RequiredRule("text.Stores.Commons.EmptyOwnerName"));
    SetBoxRule(edtOwnerPhone,
               RequiredRule("text.Stores.Commons.EmptyStoreOwnerPhone",
                            "text.Stores.Commons.InvalidStoreOwnerPhone", &S::IsValidPhoneNumber));
    // Leaving a number box shows it separated.
    const auto separateOnLeave = [](TFendixEdit *ABox,
                                    QString (S::*AFormat)(const QString &) const) {
        // Other characters are stripped before formatting, so a number that is already separated
        // is formatted afresh from its digits. An empty box is left alone.
        OnBoxFocus(ABox, [ABox, AFormat](bool AEntered) {
            if (!AEntered && !ABox->Text().isEmpty())
                ABox->SetText((StringUtil().*AFormat)(StringUtil().RemoveNonNumeric(ABox->Text())));
        });
    };
    separateOnLeave(edtOwnerPhone, &S::AsSeparatedPhoneNumber);
    // Enter in the name opens the address page.
    OnBoxEnter(edtName, [this] { ChooseAddress(); });
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] { Confirm(); });
    connect(btnCancel, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
}

// Defined here because the unique_ptr has to delete a complete TStore, and the header merely
// declares that class.
TFrmEditStore::~TFrmEditStore() = default;

bool TFrmEditStore::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                            const TStore &AStore)
{
    // The cast just fits the holder's pointer type: the constructor reads the store through a
    // const pointer and copies it. The holder lives in this stack frame and is handed over by
    // address.
    TRecordHolder<TStore> holder(const_cast<TStore *>(&AStore));
    return TFendixPopupForm::Execute<TFrmEditStore>(AParentForm, ACaller, {}, {&holder});
}

void TFrmEditStore::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // A later show keeps what the user has typed so far.
    if (FShownOnce)
        return;
    FShownOnce = true;
    // The list is filled before RefreshEditors runs, as that looks for the stored time among the
    // entries.
    dropProductPrepareTime->Items().Clear();
    for (int minutes : kPrepareTimes)
        dropProductPrepareTime->Items().Add()->SetText(MinutesText(minutes));
    FAddressChosen = false;
    FUpdating = false;
    ClearEditors();
    RefreshEditors(*FStore);
}

void TFrmEditStore::closeEvent(QCloseEvent *AEvent)
{
    // Ignoring the event keeps the popup open, with the copy and the buttons the callbacks work
    // on, until one of them has cleared the flag.
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmEditStore::ClearEditors()
{
    for (TFendixEdit *box :
         {edtName, edtBusinessNumber, edtDetailAddress, edtPhone, edtOwnerName, edtOwnerPhone}) {
        box->SetText({});
        box->ForceValidState();
    }
    lblStoreAddress->SetText({});
    dropProductPrepareTime->SetSelectedIndex(-1);
}

// Call ClearEditors first when showing another store: a selection left in the drop-down would keep
// the fallback text below from being set.
void TFrmEditStore::RefreshEditors(const TStore &AStore)
{
    const TStringUtil &util = StringUtil();
    edtName->SetText(AStore.GetName());
    edtBusinessNumber->SetText(util.AsSeparatedBizNumber(AStore.GetBusinessNumber()));
    lblStoreAddress->SetText(AStore.GetAddress(AppSettings().Default().MainAddressType()));
    edtDetailAddress->SetText(AStore.GetDetailAddress());
    edtPhone->SetText(util.AsSeparatedPhoneNumber(AStore.GetPhone()));
    edtOwnerPhone->SetText(util.AsSeparatedPhoneNumber(AStore.GetOwnerPhone()));
    edtOwnerName->SetText(AStore.GetOwnerName());
    // A stored 15 matches the fourth entry and selects index 3. A stored 25 is not offered, so its
    // text is put into the box directly, and the selection stays empty. A negative time sets
    // nothing.
    if (AStore.GetProductPrepareTime() >= 0) {
        const QString text = MinutesText(AStore.GetProductPrepareTime());
        for (int i = 0; i < dropProductPrepareTime->Items().Count(); ++i)
            if (dropProductPrepareTime->Items().Items(i)->Text() == text)
                dropProductPrepareTime->SetSelectedIndex(i);
        if (dropProductPrepareTime->SelectedIndex() < 0)
            dropProductPrepareTime->SetText(text);
    }
    // The business number and the store's phone change only with the store's registration.
    const bool isNew = AStore.Added();
    edtBusinessNumber->setEnabled(isNew);
    edtPhone->setEnabled(isNew);
}

void TFrmEditStore::ChooseAddress()
{
    if (FUpdating)
        return;
    // The page is given the location in the copy, which changes on Confirm and not on choosing. A
    // second visit before that starts from the stored place again.
    const TMapLocation chosen = SheetWindows().AddressServices(
        window(), this, FStore->GetLocation(), kAddressRangeMetres, false);
    // Both texts empty means nothing was chosen; an address picked earlier then stays in force.
    if (chosen.RoadAddress.isEmpty() && chosen.JibunAddress.isEmpty())
        return;
    FAddressChosen = true;
    FRoadAddress = chosen.RoadAddress;
    FJibunAddress = chosen.JibunAddress;
    FLocation = chosen.Coordinate;
    // The main address is preferred, then the road address, then the jibun address. One of the
    // last two is filled at this point, so the label cannot end up empty.
    lblStoreAddress->SetText(
        chosen.MainAddress.isEmpty()
            ? (chosen.RoadAddress.isEmpty() ? chosen.JibunAddress : chosen.RoadAddress)
            : chosen.MainAddress);
    FocusBox(edtDetailAddress);
}

bool TFrmEditStore::ValidateAll()
{
    bool valid = true;
    // Validate() stands to the left of the &&, so it still runs for the boxes after one that
    // failed. The other way round, the first failure would stop the remaining checks.
    for (TFendixEdit *box : {edtName, edtBusinessNumber, edtPhone, edtOwnerName, edtOwnerPhone})
        valid = box->Validate() && valid;
    return valid;
}

void TFrmEditStore::Confirm()
{
    // The flag is tested first, so a repeated confirm during an update neither checks the boxes
    // nor touches the copy being sent.
    if (FUpdating || !ValidateAll())
        return;
    const TStringUtil &util = StringUtil();
    FStore->SetName(edtName->Text().trimmed());
    if (FStore->Added()) {
        FStore->SetBusinessNumber(util.RemoveNonNumeric(edtBusinessNumber->Text()));
        FStore->SetPhone(util.RemoveNonNumeric(edtPhone->Text()));
    }
    // Without a choice the address members are still empty, and writing them would wipe the stored
    // address.
    if (FAddressChosen)
        StoreRules::WriteChosenAddress(*FStore, FRoadAddress, FJibunAddress, FLocation);
    FStore->SetDetailAddress(edtDetailAddress->Text().trimmed());
    // The time is read from the shown text, not from the selected index, so a time outside the
    // list survives. Text without digits is saved as 10 minutes.
    FStore->SetProductPrepareTime(StoreRules::PrepareTimeOfText(dropProductPrepareTime->Text()));
    FStore->SetOwnerName(edtOwnerName->Text().trimmed());
    FStore->SetOwnerPhone(util.RemoveNonNumeric(edtOwnerPhone->Text()));
    // Set before the call starts, so that closing is already refused and a callback finds the flag
    // to clear.
    FUpdating = true;
    btnConfirm->setEnabled(false);
    btnCancel->setEnabled(false);
    // The answer may arrive after the popup is gone, so both callbacks ask this token before they
    // touch a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FStore->UpdateStoreAsync(
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // Cleared ahead of SetModalResult below, because closeEvent turns down a close while
            // it is set.
            FUpdating = false;
            TClientSyncData sync;
            sync.StoreId = FStore->GetStoreId();
            SendClientSyncMessage(TClientSyncEvent::cseStoreUpdateSucceed, sync);
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("text.Stores.StoreInfos.StoreUpdated")),
                TToastType::totInfo);
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // The popup stays open with the typed values, so the user can confirm again; the copy
            // is then written anew from the boxes.
            FUpdating = false;
            btnConfirm->setEnabled(true);
            btnCancel->setEnabled(true);
            TFrmToastMessage::ShowToast(nullptr,
                                        LocaleText(QStringLiteral("errors.stores.update-error")),
                                        TToastType::totWarning);
        });
}
