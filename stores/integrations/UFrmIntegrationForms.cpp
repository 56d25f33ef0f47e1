/*
 * Links a store to its counterpart at an order platform through three popups, helped by a small
 * question popup. Step 1 takes the owner's name and business number and has the caller's list
 * filled with the platform's matching stores; step 2 has one linkable store of such a list chosen
 * and copies it into the caller's record; step 3 links the store of such a record, or resumes a
 * paused link. A shared base places the buttons and the error line and holds back confirming,
 * cancelling and closing while a request is out. The models are borrowed from the caller and must
 * outlive the popup that uses them.
 */
#include "UFrmIntegrationForms.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixScaling.h"
#include "UFrmToastMessage.h"
#include "UIntegrationControls.h"
#include "UIntegrationRules.h"
#include "ULifetimes.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "UStringUtils.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>

using namespace Integrations;

namespace {

// Design sizes.
constexpr int kFormWidth = 400;
constexpr int kFormSide = 24;
constexpr int kFormTitleTop = 28;
constexpr int kFormTitleHeight = 30;
constexpr int kFormSubTitleHeight = 44;
constexpr int kFormButtonHeight = 48;
constexpr int kFormButtonGap = 8;
constexpr int kFormBottom = 24;
constexpr int kFormErrorHeight = 20;
constexpr int kFormBoxHeight = 48;
constexpr int kFormBoxTitle = 24;
// High enough for the error line between the number box and the buttons.
constexpr int kForm01Height = 400;
constexpr int kForm03Height = 320;
constexpr int kForm02ShortHeight = 486;
constexpr int kForm02TallHeight = 546;
constexpr int kForm02ItemHeight = 60;
constexpr int kForm02ItemPitch = 68;
constexpr int kForm02PagingHeight = 32;
constexpr int kForm02StatusWidth = 140;
constexpr int kConfirmWidth = 360;
constexpr int kConfirmHeight = 220;

// The form's platform's display name.
QString DisplayName(const TOrderAgency *AOrderAgency)
{
    // A missing platform gives an empty name, so titles and messages can be built without a check
    // at each place.
    return AOrderAgency ? AOrderAgency->AgencyName() : QString();
}

// Keeps the order of the errors and one entry for each, repeated codes included; step 3 hands the
// list to LinkErrorLine to choose a message.
QStringList CodesOf(const TGqlErrors &AErrors)
{
    QStringList codes;
    for (const TGqlError &error : AErrors.Errors)
        codes.append(error.Code);
    return codes;
}

} // namespace

// ---- The shared shape ----------------------------------------------------------------------

TIntegrationFormBase::TIntegrationFormBase(const TCreateArgs &AArgs, int AWidth, int AHeight,
                                           const char *AConfirmKey)
    : TFendixPopupForm(AArgs), FWidth(AWidth)
{
    resize(AWidth, AHeight);
    panelMain = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                          QRect(0, 0, AWidth, AHeight));
    panelMain->setObjectName(QStringLiteral("panelMain"));
    EnableDragBy(panelMain);
    // Title and subtitle are made without text, and each step fills them in its own constructor.
    // The error line starts at height 0 and hidden; PlaceBottom gives it its real place.
    lblTitle = MakeLabel(panelMain, "lblTitle", QStringLiteral("labels-h2"), {},
                         QRect(kFormSide, kFormTitleTop, AWidth - 2 * kFormSide, kFormTitleHeight));
    lblSubTitle =
        MakeLabel(panelMain, "lblSubTitle", QStringLiteral("labels-body2-medium-grey"), {},
                  QRect(kFormSide, kFormTitleTop + kFormTitleHeight + 4, AWidth - 2 * kFormSide,
                        kFormSubTitleHeight));
    lblSubTitle->SetMultiLine(true);
    lblSubTitle->SetVerticalAlignment(TVerticalAlignment::tlTop);
    lblError = MakeLabel(panelMain, "lblError", QStringLiteral("labels-captions-regular-red"), {},
                         QRect(kFormSide, 0, AWidth - 2 * kFormSide, kFormErrorHeight));
    lblError->hide();
    btnCancel = MakeButton(panelMain, "btnCancel", QStringLiteral("buttons-outlined-large-primary"),
                           QStringLiteral("text.Commons.Cancel"), QRect(), QStringLiteral("취소"));
    btnConfirm =
        MakeButton(panelMain, "btnConfirm", QStringLiteral("buttons-depressed-large-primary"),
                   QString::fromLatin1(AConfirmKey), QRect());
    // Has to follow the creation of both buttons and lblError, because it sets the geometry of all
    // three; the empty rectangles given to the buttons stand only until this call.
    PlaceBottom(AHeight);
    connect(btnCancel, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    // Tests the flag and the button's state once more, so Confirm is not entered twice for one
    // request, nor with input that UpdateActions has turned down.
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating && btnConfirm->isEnabled())
            Confirm();
    });
}

// Lays out from the bottom edge upwards. For a form 400 wide and 400 high each button is (400 - 48
// - 8) / 2 = 172 wide and starts at 400 - 24 - 48 = 328; the error line stands at 328 - 20 - 12 =
// 296, which leaves 12 between it and the buttons.
void TIntegrationFormBase::PlaceBottom(int AHeight)
{
    const int half = (FWidth - 2 * kFormSide - kFormButtonGap) / 2;
    const int top = AHeight - kFormBottom - kFormButtonHeight;
    btnCancel->setGeometry(kFormSide, top, half, kFormButtonHeight);
    btnConfirm->setGeometry(kFormSide + half + kFormButtonGap, top, half, kFormButtonHeight);
    lblError->setGeometry(kFormSide, top - kFormErrorHeight - 12, FWidth - 2 * kFormSide,
                          kFormErrorHeight);
}

// The flag is changed through this method so that the controls follow it: steps 1 and 3 read it in
// their UpdateActions. Setting the flag alone would leave the confirm button as it was.
void TIntegrationFormBase::SetUpdating(bool AValue)
{
    FUpdating = AValue;
    UpdateActions();
}

void TIntegrationFormBase::ShowError(const QString &AKey)
{
    lblError->SetText(TextOf(AKey));
    lblError->show();
}

void TIntegrationFormBase::HideError()
{
    lblError->hide();
}

// While a request is out the popup stays, so its answer still finds a form to report to. A
// callback therefore has to clear the flag before it ends the popup.
void TIntegrationFormBase::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// ---- Step 1 ----------------------------------------------------------------------------------

TFrmInputIntegrationForm01::TFrmInputIntegrationForm01(const TCreateArgs &AArgs,
                                                       TOrderAgency *AOrderAgency, TStore *AStore,
                                                       TOrderAgencyStoreList *AOrderAgencyStores)
    : TIntegrationFormBase(AArgs, kFormWidth, kForm01Height, "text.Commons.Next"),
      FOrderAgency(AOrderAgency), FStore(AStore), FOrderAgencyStores(AOrderAgencyStores)
{
    setObjectName(QStringLiteral("FrmInputIntegrationForm01"));
    const int width = kFormWidth - 2 * kFormSide;
    // The first box starts at 28 + 30 + 44 + 24 + 24 = 150 and the second at 150 + 48 + 16 + 24 =
    // 238. That one ends at 286, just above the error line at 296, so a taller box or a wider gap
    // needs a higher form too.
    int top = kFormTitleTop + kFormTitleHeight + kFormSubTitleHeight + 24 + kFormBoxTitle;
    edtBusinessName = MakeBox(panelMain, "edtBusinessName",
                              QStringLiteral("text.Stores.StoreInfos.InputFormName"),
                              QRect(kFormSide, top, width, kFormBoxHeight), 12, false);
    top += kFormBoxHeight + 16 + kFormBoxTitle;
    edtBusinessNumber = MakeBox(panelMain, "edtBusinessNumber",
                                QStringLiteral("text.Stores.StoreInfos.StoreBusinessNumber"),
                                QRect(kFormSide, top, width, kFormBoxHeight), 12, true);
    // The filter sits on the inner edit because that is the object eventFilter compares with; put
    // on the surrounding box, the focus changes would not match and the number would keep one
    // form.
    edtBusinessNumber->InnerEdit()->installEventFilter(this);
    for (TFendixEdit *box : {edtBusinessName, edtBusinessNumber})
        connect(box, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    lblTitle->SetText(
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.TitleInputIntegrationForm01"),
                 {DisplayName(FOrderAgency)}));
    lblSubTitle->SetText(
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.SubTitleInputIntegrationForm01"),
                 {DisplayName(FOrderAgency)}));
    // Starts from the store's own data, so an unchanged form needs no question in Confirm. Without
    // a store both boxes stay empty and the confirm button stays disabled.
    if (FStore) {
        edtBusinessName->SetText(FStore->GetOwnerName());
        edtBusinessNumber->SetText(StringUtil().AsSeparatedBizNumber(FStore->GetBusinessNumber()));
    }
    UpdateActions();
}

// True only for mrOk, which Search sets when the platform answered with at least one store. A true
// result therefore means that AOrderAgencyStores has entries to choose from.
bool TFrmInputIntegrationForm01::Execute(TFendixFormAnalytic *ACaller, TOrderAgency *AOrderAgency,
                                         TStore *AStore, TOrderAgencyStoreList *AOrderAgencyStores)
{
    return ExecuteMade(MainForm(), ACaller, {},
                       [=](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmInputIntegrationForm01(AArgs, AOrderAgency, AStore,
                                                                 AOrderAgencyStores);
                       })
           == ModalResults::mrOk;
}

// The number as it is checked, compared and sent, whichever form the box shows at the moment:
// "123-45-67890" and "1234567890" both give "1234567890". Digits after the tenth are cut off.
QString TFrmInputIntegrationForm01::NumberDigits() const
{
    return StringUtil().RemoveNonNumeric(edtBusinessNumber->Text()).left(10);
}

bool TFrmInputIntegrationForm01::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The number shows its digits while typed in and the separated form otherwise.
    if (AWatched == edtBusinessNumber->InnerEdit()) {
        // Both directions go through NumberDigits, so repeated focus changes do not pile up
        // separators. The event is still passed on below, since the edit itself needs it to gain
        // or lose the focus.
        if (AEvent->type() == QEvent::FocusIn)
            edtBusinessNumber->SetText(NumberDigits());
        else if (AEvent->type() == QEvent::FocusOut)
            edtBusinessNumber->SetText(StringUtil().AsSeparatedBizNumber(NumberDigits()));
    }
    return TIntegrationFormBase::eventFilter(AWatched, AEvent);
}

// Confirming needs a name that is more than blanks, a number that BusinessNumberError has no
// objection to, and no request under way. Both boxes are locked during a request, so what is shown
// stays what was asked for.
void TFrmInputIntegrationForm01::UpdateActions()
{
    const bool filled = !edtBusinessName->Text().trimmed().isEmpty() && !NumberDigits().isEmpty();
    btnConfirm->setEnabled(filled && BusinessNumberError(NumberDigits()).isEmpty() && !Updating());
    edtBusinessName->setEnabled(!Updating());
    edtBusinessNumber->setEnabled(!Updating());
}

// An error from an earlier try is taken away first. The checks of UpdateActions are then repeated,
// and here a wrong number also gets its error line.
void TFrmInputIntegrationForm01::Confirm()
{
    HideError();
    if (edtBusinessName->Text().trimmed().isEmpty())
        return;
    if (const QString error = BusinessNumberError(NumberDigits()); !error.isEmpty()) {
        ShowError(error);
        return;
    }
    // Asks only when NeedsBusinessConfirmation finds that the typed name and number call for it
    // against the store's own. Declining goes back to the form with the input kept, and nothing is
    // sent.
    if (FStore
        && NeedsBusinessConfirmation(edtBusinessName->Text(), NumberDigits(),
                                     FStore->GetOwnerName(), FStore->GetBusinessNumber())
        && !TFrmConfirmIntegration::Execute(this,
                                            "text.Stores.StoreAgencies.TitleConfirmIntegration",
                                            "text.Stores.StoreAgencies.SubTitleConfirmIntegration"))
        return;
    Search();
}

// Fills the caller's list through the list object itself, so on success there is nothing to copy
// back. FUpdating is raised before the request goes out, so an answer that came at once would
// still find it raised and clear it.
void TFrmInputIntegrationForm01::Search()
{
    if (!FStore || !FOrderAgency || !FOrderAgencyStores)
        return;
    SetUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOrderAgencyStores->RequestStoresFromOrderAgencyAsync(
        FStore->GetStoreId(), FOrderAgency->GetOrderAgencyId(), NumberDigits(),
        edtBusinessName->Text(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            SetUpdating(false);
            // An answer without stores counts as a failed search: the form stays open with its
            // error line, and the user can correct the input and search again. Only a list with
            // entries ends the step.
            if (FOrderAgencyStores->Count() == 0) {
                ShowError(QStringLiteral("text.Stores.Commons.emptyStoreSearchResult"));
                return;
            }
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            SetUpdating(false);
            ShowToast(
                FormatOf(QStringLiteral("text.Stores.StoreAgencies.ErrorReadIntegrationStores"),
                         {DisplayName(FOrderAgency)}),
                true);
        });
}

// ---- The question ----------------------------------------------------------------------------

TFrmConfirmIntegration::TFrmConfirmIntegration(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    // The text keys of title and description come as entries 0 and 1 of AArgs.Data, in the order
    // in which Execute passes them. This popup sends no request, so its buttons end it directly,
    // without a busy flag.
    setObjectName(QStringLiteral("FrmConfirmIntegration"));
    resize(kConfirmWidth, kConfirmHeight);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kConfirmWidth, kConfirmHeight));
    EnableDragBy(panel);
    const int width = kConfirmWidth - 2 * kFormSide;
    lblTitle =
        MakeLabel(panel, "lblTitle", QStringLiteral("labels-h2"), AArgs.Data.value(0).toString(),
                  QRect(kFormSide, 28, width, 30), TAlignment::taCenter);
    lblDesc = MakeLabel(panel, "lblDesc", QStringLiteral("labels-body2-medium-grey"),
                        AArgs.Data.value(1).toString(), QRect(kFormSide, 64, width, 64),
                        TAlignment::taCenter);
    lblDesc->SetMultiLine(true);
    const int half = (width - kFormButtonGap) / 2;
    const int top = kConfirmHeight - kFormBottom - kFormButtonHeight;
    btnCancel = MakeButton(panel, "btnCancel", QStringLiteral("buttons-outlined-large-primary"),
                           QStringLiteral("text.Commons.Cancel"),
                           QRect(kFormSide, top, half, kFormButtonHeight), QStringLiteral("취소"));
    btnContinue =
        MakeButton(panel, "btnContinue", QStringLiteral("buttons-depressed-large-primary"),
                   QStringLiteral("text.Commons.Continue"),
                   QRect(kFormSide + half + kFormButtonGap, top, half, kFormButtonHeight));
    connect(btnCancel, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    connect(btnContinue, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
}

bool TFrmConfirmIntegration::Execute(TFendixFormAnalytic *ACaller, const char *ATitleKey,
                                     const char *ADescKey)
{
    return TFendixPopupForm::Execute<TFrmConfirmIntegration>(
        MainForm(), ACaller, {QString::fromLatin1(ATitleKey), QString::fromLatin1(ADescKey)});
}

// ---- Step 2 ----------------------------------------------------------------------------------

TFrameInputIntegrationFormItem::TFrameInputIntegrationFormItem(
    QWidget *AParent, TFrmInputIntegrationForm02 *AOwnerForm)
    : TFendixContentFrame(AParent), FOwnerForm(AOwnerForm)
{
    setObjectName(QStringLiteral("FrameInputIntegrationFormItem"));
    const int width = kFormWidth - 2 * kFormSide;
    panelItem = MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-dark"),
                                          QRect(0, 0, width, kForm02ItemHeight));
    // The background and, further down, the labels let the mouse through, so a press on them lands
    // on the row's own mousePressEvent. The radio is left out and handles its clicks itself.
    panelItem->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblIntegrationCode =
        MakeLabel(this, "lblIntegrationCode", QStringLiteral("labels-captions-regular-grey"), {},
                  QRect(48, 8, width - 150, 20));
    lblStoreName = MakeLabel(this, "lblStoreName", QStringLiteral("labels-body1-regular-black"), {},
                             QRect(48, 28, width - 150, 24));
    lblStoreName->SetEllipsis(true);
    lblMappingStatus =
        MakeLabel(this, "lblMappingStatus", QStringLiteral("labels-captions-regular-green"), {},
                  QRect(width - kForm02StatusWidth - 12, 20, kForm02StatusWidth, 20),
                  TAlignment::taRightJustify);
    rdSelectStore = MakeControl<TFendixRadio>(this, QStringLiteral("radio"), QRect(14, 18, 24, 24));
    rdSelectStore->setObjectName(QStringLiteral("rdSelectStore"));
    rdSelectStore->SetShowText(false);
    for (QWidget *label :
         {static_cast<QWidget *>(lblIntegrationCode), static_cast<QWidget *>(lblStoreName),
          static_cast<QWidget *>(lblMappingStatus)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // FFilling keeps RefreshItem's own SetChecked from counting as a choice; otherwise filling a
    // row would call SelectStore, which fills the rows again. The visibility test shuts out rows
    // whose store cannot be chosen, as their radio is hidden.
    connect(rdSelectStore, &TFendixRadio::CheckChanged, this, [this] {
        if (!FFilling && rdSelectStore->isVisible() && rdSelectStore->Checked())
            FOwnerForm->SelectStore(FOrderAgencyStoreId);
    });
}

// Rows are reused from page to page, so both branches set everything the other one may have left
// behind: the radio, the status, and the styles of name and panel.
void TFrameInputIntegrationFormItem::RefreshItem(const TOrderAgencyStore &AStore, bool AChosen)
{
    FFilling = true;
    FOrderAgencyStoreId = AStore.GetOrderAgencyStoreId();
    lblIntegrationCode->SetText(FormatOf(
        QStringLiteral("text.Stores.StoreAgencies.IntegrationCode"), {FOrderAgencyStoreId}));
    lblStoreName->SetText(AStore.GetOrderAgencyStoreName());
    const TAgencyMappingStatus status = AStore.GetMappingStatus();
    if (IsLinkable(status)) {
        rdSelectStore->show();
        rdSelectStore->SetChecked(AChosen);
        lblMappingStatus->hide();
        Restyle(lblStoreName, QStringLiteral("labels-body1-regular-black"));
        Restyle(panelItem, AChosen ? QStringLiteral("panels-outlined-primary")
                                   : QStringLiteral("panels-outlined-dark"));
    } else {
        rdSelectStore->hide();
        rdSelectStore->SetChecked(false);
        // Among the stores that cannot be chosen, amsDone is shown as linked already and every
        // other status as linked by another store.
        const bool mine = status == TAgencyMappingStatus::amsDone;
        lblMappingStatus->SetText(TextOf(
            mine ? QStringLiteral("text.Stores.StoreAgencies.Commons.integrated")
                 : QStringLiteral("text.Stores.StoreAgencies.Commons.integratedByAnotherStore")));
        Restyle(lblMappingStatus, mine ? QStringLiteral("labels-captions-regular-green")
                                       : QStringLiteral("labels-captions-regular-grey"));
        lblMappingStatus->show();
        Restyle(lblStoreName, QStringLiteral("labels-body1-regular-gray"));
        Restyle(panelItem, QStringLiteral("panels-store-product-item-disabled"));
    }
    // The name keeps clear of the status at the right.
    const int width = kFormWidth - 2 * kFormSide;
    // In design units the name starts at 48. On a row that can be chosen it gets 352 - 150 = 202;
    // otherwise 352 - 140 - 12 - 56 = 144, so it ends at 192, 8 before the status at 200. Only
    // this width goes through ScaledPixels, as the other three values come from the current
    // geometry.
    const int nameWidth = IsLinkable(status) ? width - 150 : width - kForm02StatusWidth - 12 - 56;
    const QRect name = lblStoreName->geometry();
    lblStoreName->setGeometry(name.left(), name.top(), ScaledPixels(this, nameWidth),
                              name.height());
    FFilling = false;
}

void TFrameInputIntegrationFormItem::mousePressEvent(QMouseEvent *AEvent)
{
    // A click anywhere on a row that can be chosen chooses it.
    if (AEvent->button() == Qt::LeftButton && rdSelectStore->isVisible()) {
        // Only checks the radio; its CheckChanged handler then calls SelectStore. The click on the
        // row and the click on the radio thus share one path.
        rdSelectStore->SetChecked(true);
        AEvent->accept();
        return;
    }
    TFendixContentFrame::mousePressEvent(AEvent);
}

TFrmInputIntegrationForm02::TFrmInputIntegrationForm02(const TCreateArgs &AArgs,
                                                       TOrderAgencyStoreList *AOrderAgencyStores,
                                                       TOrderAgencyStore *ASelectedOrderAgencyStore)
    : TIntegrationFormBase(AArgs, kFormWidth,
                           AOrderAgencyStores && AOrderAgencyStores->Count() < 5
                               ? kForm02ShortHeight
                               : kForm02TallHeight,
                           "text.Commons.Next"),
      FOrderAgencyStores(AOrderAgencyStores), FSelectedOrderAgencyStore(ASelectedOrderAgencyStore)
{
    setObjectName(QStringLiteral("FrmInputIntegrationForm02"));
    // Works out the height a second time, with the same condition as the call to the base above,
    // because the layout below depends on it. The two must agree: four stores give 486, five give
    // 546, and a missing list also gives 546.
    const int height = FOrderAgencyStores && FOrderAgencyStores->Count() < 5 ? kForm02ShortHeight
                                                                             : kForm02TallHeight;
    const int bottomMargin = height == kForm02ShortHeight ? 40 : 18;
    const int width = kFormWidth - 2 * kFormSide;
    lblTitle->SetTextLocaleId(
        QStringLiteral("text.Stores.StoreAgencies.TitleInputIntegrationForm02"));
    lblTitle->SetText(
        TextOf(QStringLiteral("text.Stores.StoreAgencies.TitleInputIntegrationForm02")));
    btnConfirm->SetText(TextOf(QStringLiteral("text.Commons.Next"), QStringLiteral("다음")));
    const int listTop = kFormTitleTop + kFormTitleHeight + kFormSubTitleHeight;
    panelList = new QWidget(panelMain);
    panelList->setObjectName(QStringLiteral("panelList"));
    panelList->setGeometry(kFormSide, listTop, width, kPagePerCount * kForm02ItemPitch);
    panelPaging = MakeControl<TFendixPanel>(
        panelMain, QStringLiteral("panels-background"),
        QRect(kFormSide, listTop + kPagePerCount * kForm02ItemPitch, width, kForm02PagingHeight));
    panelPaging->setObjectName(QStringLiteral("panelPaging"));
    btnPrev =
        MakeButton(panelPaging, "btnPrev", QStringLiteral("buttons-outlined-small-normal"), {},
                   QRect(width / 2 - 96, 0, 32, kForm02PagingHeight), QStringLiteral("<"));
    lblPaging = MakeLabel(panelPaging, "lblPaging", QStringLiteral("labels-body2-medium-black"), {},
                          QRect(width / 2 - 56, 0, 112, kForm02PagingHeight), TAlignment::taCenter);
    btnNext =
        MakeButton(panelPaging, "btnNext", QStringLiteral("buttons-outlined-small-normal"), {},
                   QRect(width / 2 + 64, 0, 32, kForm02PagingHeight), QStringLiteral(">"));
    // In the tall form the buttons start at 546 - 24 - 48 = 474, which puts the chosen store's
    // line at 474 - 18 - 32 + 8 = 432. It ends at 464, 10 above the buttons.
    const int bottomTop = height - kFormBottom - kFormButtonHeight;
    // The chosen store's line stands under the rows: in the paging's place when the stores fit
    // one page (the short form), else under the paging.
    const int selectionTop = height == kForm02ShortHeight
                                 ? listTop + kPagePerCount * kForm02ItemPitch
                                 : bottomTop - bottomMargin - 32 + 8;
    panelSelectedStore = MakeControl<TFendixPanel>(panelMain, QStringLiteral("panels-rounded"),
                                                   QRect(kFormSide, selectionTop, width, 32));
    panelSelectedStore->setObjectName(QStringLiteral("panelSelectedStore"));
    lblSelectStoreName =
        MakeLabel(panelSelectedStore, "lblSelectStoreName",
                  QStringLiteral("labels-body2-medium-primary"), {}, QRect(12, 0, width - 24, 32));
    lblSelectStoreName->SetEllipsis(true);
    panelSelectedStore->hide();
    connect(btnPrev, &TFendixControl::Clicked, this, [this] {
        if (FCurrentPage > 0)
            RefreshItems(FCurrentPage - 1);
    });
    connect(btnNext, &TFendixControl::Clicked, this, [this] {
        if (FCurrentPage + 1 < FPageCount)
            RefreshItems(FCurrentPage + 1);
    });
    RefreshItems(0);
}

// On true, ASelectedOrderAgencyStore holds a copy of the chosen store; on false this popup has not
// written to it.
bool TFrmInputIntegrationForm02::Execute(TFendixFormAnalytic *ACaller,
                                         TOrderAgencyStoreList *AOrderAgencyStores,
                                         TOrderAgencyStore *ASelectedOrderAgencyStore)
{
    return ExecuteMade(MainForm(), ACaller, {},
                       [=](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmInputIntegrationForm02(AArgs, AOrderAgencyStores,
                                                                 ASelectedOrderAgencyStore);
                       })
           == ModalResults::mrOk;
}

// Lays the rows out again, since the constructor placed them with the scale and the panel width of
// that moment. The argument -1 keeps the page.
void TFrmInputIntegrationForm02::showEvent(QShowEvent *AEvent)
{
    TIntegrationFormBase::showEvent(AEvent);
    RefreshItems(-1);
}

// Rebuilds the whole view for a page: rows, counter, the chosen store's line, paging and confirm
// button. A negative index means the current page. A missing list is treated as one with no
// stores.
void TFrmInputIntegrationForm02::RefreshItems(int APageIndex)
{
    // Every row is hidden first, so a last page with fewer stores shows no leftovers. Rows are
    // never deleted here: SelectStore calls this from within a row's own radio signal, and
    // deleting that row would destroy the sender.
    for (TFrameInputIntegrationFormItem *item : FFrameList)
        item->hide();
    panelSelectedStore->hide();
    const int count = FOrderAgencyStores ? FOrderAgencyStores->Count() : 0;
    const TPaging paging = PageOf(count, kPagePerCount, APageIndex < 0 ? FCurrentPage : APageIndex);
    FPageCount = paging.PageCount;
    FCurrentPage = paging.Page;
    // Counts over the whole list and not just the page, because the subtitle tells how many stores
    // can be chosen in all.
    int linkable = 0;
    for (int i = 0; i < count; ++i)
        if (IsLinkable(FOrderAgencyStores->Items(i)->GetMappingStatus()))
            ++linkable;
    lblSubTitle->SetText(
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.SubTitleInputIntegrationForm02"),
                 {QString::number(linkable)}));
    // Rows are made after the form was built, so their geometry is converted to screen pixels by
    // hand. Row 1 starts at design height 68 and is 60 high, which leaves 8 between rows.
    const double scale = EffectiveScaleFactor(this);
    const auto px = [scale](int ADesign) { return qRound(ADesign * scale); };
    const int first = FCurrentPage * kPagePerCount;
    for (int row = 0; row < kPagePerCount && first + row < count; ++row) {
        // Rows are made when first needed and then kept, so FFrameList never grows beyond
        // kPagePerCount entries.
        if (row >= FFrameList.size()) {
            auto *item = new TFrameInputIntegrationFormItem(panelList, this);
            item->InitializeForm();
            FFrameList.append(item);
        }
        TFrameInputIntegrationFormItem *item = FFrameList[row];
        const TOrderAgencyStore *store = FOrderAgencyStores->Items(first + row);
        item->setGeometry(0, px(row * kForm02ItemPitch), panelList->width(), px(kForm02ItemHeight));
        item->RefreshItem(*store, !FSelectedStoreId.isEmpty()
                                      && store->GetOrderAgencyStoreId() == FSelectedStoreId);
        item->show();
    }
    // The chosen store is looked up in the whole list, so its line stays visible while another
    // page is shown. An id is handed over by a row, and rows exist only when there is a list,
    // hence no null check on it.
    if (!FSelectedStoreId.isEmpty()) {
        if (const TOrderAgencyStore *chosen =
                FOrderAgencyStores->GetOrderAgencyStore(FSelectedStoreId)) {
            lblSelectStoreName->SetText(chosen->GetOrderAgencyStoreName());
            panelSelectedStore->show();
        }
    }
    panelPaging->setVisible(FPageCount > 1);
    // Pages count from zero inside and from one on screen: the first of three pages reads "1 - 3".
    lblPaging->SetText(QStringLiteral("%1 - %2").arg(FCurrentPage + 1).arg(FPageCount));
    btnPrev->setEnabled(FCurrentPage > 0);
    btnNext->setEnabled(FCurrentPage + 1 < FPageCount);
    UpdateActions();
}

// The choice is kept as an id and not as a row, because rows change their store with the page.
// Refreshing all rows also unchecks the one chosen before; nothing else here does that.
void TFrmInputIntegrationForm02::SelectStore(const QString &AOrderAgencyStoreId)
{
    FSelectedStoreId = AOrderAgencyStoreId;
    RefreshItems(-1);
}

void TFrmInputIntegrationForm02::UpdateActions()
{
    btnConfirm->setEnabled(!FSelectedStoreId.isEmpty());
}

// The caller's record is written only at this point. Moving the choice about, or cancelling,
// leaves it as it was.
void TFrmInputIntegrationForm02::Confirm()
{
    const TOrderAgencyStore *chosen =
        FOrderAgencyStores ? FOrderAgencyStores->GetOrderAgencyStore(FSelectedStoreId) : nullptr;
    if (!chosen || !FSelectedOrderAgencyStore)
        return;
    FSelectedOrderAgencyStore->FromModel(*chosen, TAssignOp::aoCopy);
    SetModalResult(ModalResults::mrOk);
}

// ---- Step 3 ----------------------------------------------------------------------------------

TFrmInputIntegrationForm03::TFrmInputIntegrationForm03(const TCreateArgs &AArgs,
                                                       TOrderAgency *AOrderAgency, TStore *AStore,
                                                       TOrderAgencyStore *ASelectedOrderAgencyStore)
    : TIntegrationFormBase(AArgs, kFormWidth, kForm03Height, "text.Commons.Confirm"),
      FOrderAgency(AOrderAgency), FStore(AStore),
      FSelectedOrderAgencyStore(ASelectedOrderAgencyStore)
{
    setObjectName(QStringLiteral("FrmInputIntegrationForm03"));
    lblTitle->SetText(
        TextOf(QStringLiteral("text.Stores.StoreAgencies.TitleInputIntegrationForm03")));
    lblSubTitle->SetText(
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.SubTitleInputIntegrationForm03"),
                 {DisplayName(FOrderAgency)}));
    const int top = kFormTitleTop + kFormTitleHeight + kFormSubTitleHeight + 28;
    const int dash = 16;
    // Three boxes and two dashes share 352: (352 - 2 * 16) / 3 gives 106 after rounding down. The
    // boxes start at 24, 146 and 268, and the last ends at 374, 2 short of the margin.
    const int part = (kFormWidth - 2 * kFormSide - 2 * dash) / 3;
    edtAreaNumber = MakeBox(panelMain, "edtAreaNumber", {},
                            QRect(kFormSide, top, part, kFormBoxHeight), 4, true);
    MakeLabel(panelMain, "lblDash01", QStringLiteral("labels-body1-regular-black"), {},
              QRect(kFormSide + part, top, dash, kFormBoxHeight), TAlignment::taCenter,
              QStringLiteral("-"));
    edtMidTelNumber = MakeBox(panelMain, "edtMidTelNumber", {},
                              QRect(kFormSide + part + dash, top, part, kFormBoxHeight), 4, true);
    MakeLabel(panelMain, "lblDash02", QStringLiteral("labels-body1-regular-black"), {},
              QRect(kFormSide + 2 * part + dash, top, dash, kFormBoxHeight), TAlignment::taCenter,
              QStringLiteral("-"));
    edtTailTelNumber =
        MakeBox(panelMain, "edtTailTelNumber", {},
                QRect(kFormSide + 2 * (part + dash), top, part, kFormBoxHeight), 4, true);
    // Fills the first box in advance; the confirm button still waits for the other two.
    edtAreaNumber->SetText(QStringLiteral("010"));
    for (TFendixEdit *box : {edtAreaNumber, edtMidTelNumber, edtTailTelNumber})
        connect(box, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    UpdateActions();
}

bool TFrmInputIntegrationForm03::Execute(TFendixFormAnalytic *ACaller, TOrderAgency *AOrderAgency,
                                         TStore *AStore,
                                         TOrderAgencyStore *ASelectedOrderAgencyStore)
{
    return ExecuteMade(MainForm(), ACaller, {},
                       [=](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmInputIntegrationForm03(AArgs, AOrderAgency, AStore,
                                                                 ASelectedOrderAgencyStore);
                       })
           == ModalResults::mrOk;
}

// Tests only that no part is empty, not how many digits each has.
void TFrmInputIntegrationForm03::UpdateActions()
{
    btnConfirm->setEnabled(!Updating() && !edtAreaNumber->Text().isEmpty()
                           && !edtMidTelNumber->Text().isEmpty()
                           && !edtTailTelNumber->Text().isEmpty());
}

// Sends one of two requests, resuming a paused link or asking for a new one. Both share the same
// callbacks, so the form behaves alike for either: mrOk on success, and on failure it stays open
// for another try.
void TFrmInputIntegrationForm03::Confirm()
{
    if (!FStore || !FOrderAgency || !FSelectedOrderAgencyStore)
        return;
    SetUpdating(true);
    const QString orderAgencyId = FOrderAgency->GetOrderAgencyId();
    const QString platformStoreId = FSelectedOrderAgencyStore->GetOrderAgencyStoreId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The token is tested before any member is used, as the answer may outlast the popup.
    // FUpdating is cleared before the modal result is set, because closeEvent refuses while it is
    // raised.
    const TOnQueryCompletedRef done = [this, alive](TObject *) {
        if (!alive.IsAlive())
            return;
        SetUpdating(false);
        SetModalResult(ModalResults::mrOk);
    };
    const TOnQueryErrorRef failed = [this, alive](TObject *, int, const TGqlErrors &AErrors,
                                                  const QString &) {
        if (!alive.IsAlive())
            return;
        SetUpdating(false);
        // An error code that LinkErrorLine knows is explained inside the form. Anything else
        // becomes a toast, and the older line is hidden first so that it does not stand beside a
        // different failure.
        if (const std::optional<QString> line = LinkErrorLine(CodesOf(AErrors))) {
            ShowError(*line);
            return;
        }
        HideError();
        ShowToast(FormatOf(QStringLiteral("text.Stores.StoreAgencies.errorIntegrationFailed"),
                           {DisplayName(FOrderAgency)}),
                  true);
    };
    // A platform store the store had linked and paused is resumed, not requested again.
    const TOrderAgencyStore *own = FStore->OrderAgencyStores().GetOrderAgencyStore(platformStoreId);
    // The lookup goes by the platform store's id alone, so the platform has to be compared as
    // well: two platforms could use the same id. Resuming sets the status back to amsDone and
    // sends no phone number.
    if (own && own->GetOrderAgencyId() == orderAgencyId
        && own->GetMappingStatus() == TAgencyMappingStatus::amsPaused) {
        FSelectedOrderAgencyStore->UpdateStoreMappingStatusToOrderAgencyAsync(
            FStore->GetStoreId(), orderAgencyId, platformStoreId, TAgencyMappingStatus::amsDone,
            done, failed);
        return;
    }
    // The parts are joined without the dashes shown between the boxes: "010", "1234" and "5678"
    // are sent as "01012345678".
    const QString phone =
        edtAreaNumber->Text() + edtMidTelNumber->Text() + edtTailTelNumber->Text();
    FSelectedOrderAgencyStore->RequestOrderAgencyStoreMappingAsync(
        FStore->GetStoreId(), orderAgencyId, platformStoreId, phone, TAgencyMappingStatus::amsDone,
        done, failed);
}
