/*
 * Lets the user find a store by business number and telephone number and hands the chosen one to
 * the confirmation page. Showing the page resets it and then asks for consent; without consent the
 * boxes and Next stay disabled. Leaving a box formats and checks it, and two valid numbers start a
 * search whose answer fills either the chooser or the not-found frame. A click on a row travels
 * from its radio button to the chooser, whose selection callback refreshes Next. Rows and
 * selection hold plain pointers into the page's store list, so they must be cleared before that
 * list is.
 */
#include "UFrameCreateStore01.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameCreateStore02.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStores.h"
#include "UStringUtils.h"

#include <QMouseEvent>
#include <QShowEvent>
#include <QTimer>

namespace {

// Positions and sizes here are unscaled. Code that calls move() itself has to multiply by the
// scale factor first.
constexpr int kSearchLeft = 80;
constexpr int kSearchBoxWidth = 252;
constexpr int kSearchBoxGap = 22;
constexpr int kBizNumMaxLength = 12;
constexpr int kStorePhoneMaxLength = 14;
// The chooser at the bottom of the page, and the rows in it.
constexpr int kChooserTop = 172;
constexpr int kChooserWidth = kPageWidth - kSearchLeft - 40;
constexpr int kChooserHeight = 184;
// Two rows and the gap between them take 254 + 16 + 254 = 524 of the chooser's width.
constexpr int kStoreRowWidth = 254;
constexpr int kStoreRowHeight = 36;
constexpr int kStoreRowGap = 16;
constexpr int kChooserCaptionHeight = 22;
// The not-found frame.
constexpr QRect kNotFoundRect(70, 176, 546, 176);

const QString kStoreRowStyle = QStringLiteral("panels-store-product-item");
const QString kStoreRowFocusedStyle = QStringLiteral("panels-store-product-item-focused");

} // namespace

// ---------------------------------------------------------------------------------------------
// TFrameStoreChecker

TFrameStoreChecker::TFrameStoreChecker(QWidget *AParent, TFrameSelectStore *AParentForm,
                                       TStore *AStore)
    : TFendixFormBase(AParent), FParentForm(AParentForm), FStore(AStore)
{
    // The store is not owned and has to outlive the row. A null store gives a row without a name.
    resize(kStoreRowWidth, kStoreRowHeight);
    panelStore = MakeControl<TFendixPanel>(this, kStoreRowStyle,
                                           QRect(0, 0, kStoreRowWidth, kStoreRowHeight));
    // In Qt this attribute covers the children too, so a press on the radio button or the name
    // also reaches the row's mousePressEvent. Without it the panel, which covers the whole row,
    // would be the press's first receiver.
    panelStore->setAttribute(Qt::WA_TransparentForMouseEvents);
    radioSelected =
        MakeControl<TFendixRadio>(panelStore, QStringLiteral("radio"), QRect(8, 6, 24, 24));
    radioSelected->SetShowText(false);
    // Each row is a choice of its own: the row, not the radio group, unchecks the others.
    radioSelected->SetGroup(QStringLiteral("store-%1").arg(reinterpret_cast<quintptr>(this)));
    lblStoreName = MakeTextLabel(panelStore, QStringLiteral("labels-body2-medium-black"), {},
                                 QRect(38, 0, kStoreRowWidth - 46, kStoreRowHeight));
    lblStoreName->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblStoreName->SetEllipsis(true);
    QString name = AStore ? AStore->GetName() : QString();
    if (AStore && AStore->GetStatus() == TStoresStatus::ssEnd)
        name = LocaleText(QStringLiteral("text.Commons.End")) + u' ' + name;
    lblStoreName->SetText(name);
    // A click on the row, SetChecked and UncheckForOther all end in CheckedChanged through this
    // signal, so the look and the parent's choice are updated in one place.
    connect(radioSelected, &TFendixRadio::CheckChanged, this, [this] { CheckedChanged(); });
}

bool TFrameStoreChecker::Checked() const
{
    return radioSelected->Checked();
}

void TFrameStoreChecker::SetChecked(bool AChecked)
{
    radioSelected->SetChecked(AChecked);
}

// The flag tells CheckedChanged that this change comes from another row's choice, so the row
// restyles itself but does not clear the selection. It is set only around the call, which relies
// on the signal arriving before SetChecked returns.
void TFrameStoreChecker::UncheckForOther()
{
    FStateSetting = true;
    radioSelected->SetChecked(false);
    FStateSetting = false;
}

void TFrameStoreChecker::mousePressEvent(QMouseEvent *AEvent)
{
    // Pressing the chosen row again unchecks it and leaves no store selected. Accepting the event
    // keeps it from going on to the parent widgets.
    if (AEvent->button() == Qt::LeftButton) {
        SetChecked(!Checked());
        AEvent->accept();
        return;
    }
    TFendixFormBase::mousePressEvent(AEvent);
}

void TFrameStoreChecker::CheckedChanged()
{
    panelStore->SetStyleId(Checked() ? kStoreRowFocusedStyle : kStoreRowStyle);
    ApplyStyle(panelStore, QString());
    panelStore->update();
    // The new choice is stored before the others are unchecked. With A chosen and B pressed, the
    // selection becomes B, then A is unchecked and finds that the selection is no longer its own
    // store, so B stays.
    if (Checked()) {
        FParentForm->SetSelected(FStore);
        FParentForm->UncheckOtherStores(this);
    } else if (!FStateSetting && FParentForm->Selected() == FStore) {
        FParentForm->SetSelected(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// TFrameSelectStore

TFrameSelectStore::TFrameSelectStore(QWidget *AParent) : TFendixFormBase(AParent)
{
    resize(kChooserWidth, kChooserHeight);
    lblTitle = MakeTextLabel(this, QStringLiteral("labels-body2-medium-black"),
                             QStringLiteral("text.Users.StoreUsers.titleAskSelectStore"),
                             QRect(0, 0, kChooserWidth, kChooserCaptionHeight));
    sbStoreList = MakeControl<TFendixPanel>(
        this, QStringLiteral("panel-noborder"),
        QRect(0, kChooserCaptionHeight, kChooserWidth, kChooserHeight - kChooserCaptionHeight));
}

void TFrameSelectStore::ClearStorePanels()
{
    // The rows are deleted at once, so this must not run from a row's own signal. The selection is
    // dropped as well, because it points to a store of the list that is about to change.
    qDeleteAll(FPanels);
    FPanels.clear();
    SetSelected(nullptr);
}

void TFrameSelectStore::RefreshStores(TStoreList *AStores)
{
    // The old rows go first, also when AStores is null, which leaves the chooser empty. The list
    // stays the caller's and must keep its stores for as long as the rows show them.
    ClearStorePanels();
    FStores = AStores;
    if (!FStores)
        return;
    const double scale = EffectiveScaleFactor(this);
    for (int i = 0; i < FStores->Count(); ++i) {
        auto *row =
            TFendixFormBase::CreateForm<TFrameStoreChecker>(sbStoreList, this, FStores->Items(i));
        // Even indexes go to the left column, odd ones to the right. The fourth store, i = 3,
        // lands at left 270 and top 8 + 52 = 60 before scaling.
        const int left = (kStoreRowWidth + kStoreRowGap) * (i % 2);
        const int top = kStoreRowGap / 2 + (kStoreRowHeight + kStoreRowGap) * (i / 2);
        row->move(qRound(left * scale), qRound(top * scale));
        row->show();
        FPanels.append(row);
    }
}

void TFrameSelectStore::UncheckOtherStores(TFrameStoreChecker *AExcept)
{
    // Only rows that are checked are touched, so at most the previously chosen row is restyled.
    for (TFrameStoreChecker *row : FPanels)
        if (row != AExcept && row->Checked())
            row->UncheckForOther();
}

void TFrameSelectStore::SetSelected(TStore *AStore)
{
    // Setting the same store again does not run the callback; clearing an empty choice is
    // therefore silent.
    if (FSelected == AStore)
        return;
    FSelected = AStore;
    if (OnSelectionChanged)
        OnSelectionChanged();
}

// ---------------------------------------------------------------------------------------------
// TFrameNotFoundStore

TFrameNotFoundStore::TFrameNotFoundStore(QWidget *AParent) : TFendixFormBase(AParent)
{
    resize(kNotFoundRect.size());
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-rounded-light-grey"),
                                            QRect(QPoint(0, 0), kNotFoundRect.size()));
    const int width = kNotFoundRect.width() - 40;
    MakeTextLabel(panel, QStringLiteral("labels-body1-medium-black"),
                  QStringLiteral("text.Commons.TitleNoSearchResult"), QRect(20, 20, width, 26),
                  TAlignment::taCenter);
    // The number completes the locale key, Line01 to Line04. The lines start at 64, 88, 112 and
    // 136, and the last ends at 156, inside the panel's height of 176.
    for (int i = 1; i <= 4; ++i)
        MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                      QStringLiteral("text.Users.StoreUsers.DescSubTitle01Line0%1").arg(i),
                      QRect(20, 40 + i * 24, width, 20), TAlignment::taCenter);
}

TFrameNotFoundStore *TFrameNotFoundStore::Attach(QWidget *AParent)
{
    return TFendixFormBase::CreateForm<TFrameNotFoundStore>(AParent);
}

// ---------------------------------------------------------------------------------------------
// TFrmConfirmReadExternalStoreInfo

TFrmConfirmReadExternalStoreInfo::TFrmConfirmReadExternalStoreInfo(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs)
{
    constexpr int width = 360;
    constexpr int height = 248;
    resize(width, height);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, width, height));
    EnableDragBy(panel);
    MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                  QStringLiteral("text.Users.StoreUsers.titleReadExternalStoreInfo"),
                  QRect(24, 28, width - 48, 28), TAlignment::taCenter);
    MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.Users.StoreUsers.descReadExternalStoreInfo01"),
                     QRect(24, 68, width - 48, 40), TAlignment::taCenter);
    MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.Users.StoreUsers.descReadExternalStoreInfo02"),
                     QRect(24, 112, width - 48, 40), TAlignment::taCenter);
    // With a width of 360 each button gets (360 - 48 - 12) / 2 = 150: Close spans 24 to 174 and
    // the confirm button 186 to 336, which leaves margins of 24 and a gap of 12.
    const int buttonWidth = (width - 48 - 12) / 2;
    btnClose = MakeTextButton(panel, QStringLiteral("buttons-outlined-medium-black"),
                              QStringLiteral("text.Commons.Close"),
                              QRect(24, height - 68, buttonWidth, 44));
    btnConfirm = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                                QStringLiteral("text.Users.StoreUsers.agreeReadExternalStoreInfo"),
                                QRect(width - 24 - buttonWidth, height - 68, buttonWidth, 44));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
}

bool TFrmConfirmReadExternalStoreInfo::Execute(QWidget *AOwner)
{
    return TFendixPopupForm::Execute<TFrmConfirmReadExternalStoreInfo>(AOwner, nullptr);
}

// ---------------------------------------------------------------------------------------------
// TFrameCreateStore01

TFrameCreateStore01::TFrameCreateStore01(QWidget *AParent)
    : TSignInPage(AParent), FStore(std::make_unique<TStore>()),
      FStores(std::make_unique<TStoreList>())
{
    FPanel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                       QRect(0, 0, kPageWidth, kPageHeight));
    EnableDragBy(FPanel);
    lblTitle = MakeTextLabel(FPanel, QStringLiteral("labels-h2"),
                             QStringLiteral("text.Users.StoreUsers.titleCreateStore01"),
                             QRect(kSearchLeft, 14, kPageWidth - 2 * kSearchLeft, 34));
    lblSubTitle01 = MakeTextLabel(FPanel, QStringLiteral("labels-captions-regular-grey"), {},
                                  QRect(kSearchLeft, 50, kPageWidth - 2 * kSearchLeft, 18));
    lblSubTitle02 = MakeTextLabel(FPanel, QStringLiteral("labels-captions-regular-grey"), {},
                                  QRect(kSearchLeft, 68, kPageWidth - 2 * kSearchLeft, 18));
    for (QWidget *handle : std::initializer_list<QWidget *>{lblTitle, lblSubTitle01, lblSubTitle02})
        EnableDragBy(handle);
    edtBizNum = MakeDigitsBox(FPanel, QStringLiteral("text.Users.StoreUsers.BusinessNumber"),
                              QRect(kSearchLeft, 96, kSearchBoxWidth, 52), kBizNumMaxLength);
    edtStorePhone =
        MakeDigitsBox(FPanel, QStringLiteral("text.Users.StoreUsers.StorePhoneNumber"),
                      QRect(kSearchLeft + kSearchBoxWidth + kSearchBoxGap, 96, kSearchBoxWidth, 52),
                      kStorePhoneMaxLength);
    btnNext = MakeTextButton(FPanel, QStringLiteral("buttons-depressed-medium-primary"),
                             QStringLiteral("text.Users.StoreUsers.ButtonNext"),
                             QRect(kPageWidth - 40 - 200, kPageHeight - 56, 200, 44));

    // Captured by value in both rules, since they run long after this constructor has returned.
    const TSignInText text = SignInText();
    // A disabled box is not judged.
    SetBoxRule(edtBizNum, [this, text](const QString &AText) {
        return edtBizNum->isEnabled() ? SignInRules::CheckBusinessNumber(AText, text)
                                      : TFieldCheck::Ok();
    });
    SetBoxRule(edtStorePhone, [this, text](const QString &AText) {
        return edtStorePhone->isEnabled() ? SignInRules::CheckStorePhone(AText, text)
                                          : TFieldCheck::Ok();
    });
    // While a box has the focus it holds bare digits and shows no error, so the user edits without
    // separators. BoxLeft puts the separators back and judges the number.
    for (TFendixEdit *box : {edtBizNum, edtStorePhone}) {
        OnBoxFocus(box, [this, box](bool AEntered) {
            if (!AEntered) {
                BoxLeft(box);
                return;
            }
            box->ForceValidState();
            box->SetText(StringUtil().RemoveNonNumeric(box->Text()));
        });
    }
    connect(btnNext, &TFendixControl::Clicked, this, [this] { NextStep(); });
    connect(this, &TFendixPageForm::PageShown, this, [this] { PageShown(); });
}

// Defined here because the header only forward-declares TStore and TStoreList, and unique_ptr
// needs the complete types to delete them.
TFrameCreateStore01::~TFrameCreateStore01() = default;

void TFrameCreateStore01::showEvent(QShowEvent *AEvent)
{
    TSignInPage::showEvent(AEvent);
    // A page can be shown many times, but the two frames are created only on the first show and
    // reused afterwards.
    if (FStoresForm)
        return;
    // Frames of their own, made once this page is scaled: they scale themselves to it.
    const double scale = EffectiveScaleFactor(this);
    FStoresForm = TFendixFormBase::CreateForm<TFrameSelectStore>(FPanel);
    FStoresForm->move(qRound(kSearchLeft * scale), qRound(kChooserTop * scale));
    FStoresForm->OnSelectionChanged = [this] { UpdateActions(); };
    FStoresForm->hide();
    FFrameNotFound = TFrameNotFoundStore::Attach(FPanel);
    FFrameNotFound->move(qRound(kNotFoundRect.left() * scale), qRound(kNotFoundRect.top() * scale));
    FFrameNotFound->hide();
    UpdateActions();
}

// Brings the page back to its starting state on each visit, so numbers, results and consent from
// an earlier visit do not carry over.
void TFrameCreateStore01::PageShown()
{
    MakeBackHandlerCurrent();
    FLoading = false;
    FFoundStores = false;
    for (TFendixEdit *box : {edtBizNum, edtStorePhone}) {
        box->SetText(QString());
        // Comes after the text is emptied, so a blank box does not open with an error.
        box->ForceValidState();
    }
    ShowSubtitle(true);
    // The frames exist only after the first showEvent, hence the null checks. The rows are cleared
    // here before FStores is emptied below, as they point to its stores.
    if (FStoresForm) {
        FStoresForm->ClearStorePanels();
        FStoresForm->hide();
    }
    if (FFrameNotFound)
        FFrameNotFound->hide();
    FStores->ClearList();
    FAgreeToReadMarventoStoreInfo = false;
    UpdateActions();
    // After the page is on screen: the question opens over it.
    QTimer::singleShot(0, this, [this] {
        // The user may have left the page before the timer fired. If the page was deleted, Qt
        // drops the call, because the page is the timer's context object.
        if (isVisible())
            ConfirmAgreeReadMarventoStoreInfo();
    });
}

void TFrameCreateStore01::ConfirmAgreeReadMarventoStoreInfo()
{
    // The page may be destroyed while the question is open, so no member may be touched afterwards
    // until the token has been asked.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const bool agreed = TFrmConfirmReadExternalStoreInfo::Execute(OwnerForm());
    if (!alive.IsAlive())
        return;
    // After a refusal the boxes and Next stay disabled; the question returns the next time the
    // page is shown.
    FAgreeToReadMarventoStoreInfo = agreed;
    UpdateActions();
    if (agreed)
        FocusBox(edtBizNum);
}

// Two lines explain the search; once stores are found a single line replaces them and the second
// label is blanked.
void TFrameCreateStore01::ShowSubtitle(bool ATwoLines)
{
    lblSubTitle01->SetText(LocaleText(
        ATwoLines ? QStringLiteral("text.Users.StoreUsers.descCreateStore01SubTitle01")
                  : QStringLiteral("text.Users.StoreUsers.descCreateStore01SubTitle03")));
    lblSubTitle02->SetText(
        ATwoLines ? LocaleText(QStringLiteral("text.Users.StoreUsers.descCreateStore01SubTitle02"))
                  : QString());
}

// The single place that enables the inputs, to be called after each change of loading, consent,
// result or selection. Next needs all four: no search running, consent given, stores found and one
// of them chosen. FStoresForm is tested because it is null until the page is first shown.
void TFrameCreateStore01::UpdateActions()
{
    const bool usable = !FLoading && FAgreeToReadMarventoStoreInfo;
    edtBizNum->setEnabled(usable);
    edtStorePhone->setEnabled(usable);
    btnNext->setEnabled(usable && FFoundStores && FStoresForm && FStoresForm->Selected());
}

void TFrameCreateStore01::BoxLeft(TFendixEdit *ABox)
{
    // A box also loses the focus when it is disabled, for instance by a starting search; that is
    // no edit and must not reformat it or search again.
    if (!ABox->isEnabled())
        return;
    if (ABox == edtBizNum)
        ABox->SetText(StringUtil().AsSeparatedBizNumber(ABox->Text()));
    else
        ABox->SetText(StringUtil().AsSeparatedPhoneNumber(ABox->Text()));
    // Judged after formatting, so the rule sees the text with its separators. The search starts
    // only when the other box is filled and valid too, so leaving the first of two empty boxes
    // just checks that one.
    ABox->Validate();
    if (!edtBizNum->Text().isEmpty() && !edtStorePhone->Text().isEmpty() && edtBizNum->IsValid()
        && edtStorePhone->IsValid())
        Search();
}

void TFrameCreateStore01::Search()
{
    // One search at a time: a second one would refill FStores while the first still reports into
    // it.
    if (FLoading)
        return;
    // Rows and selection are dropped before the list is emptied, so nothing is left pointing to a
    // store of the previous result.
    if (FStoresForm) {
        FStoresForm->hide();
        FStoresForm->ClearStorePanels();
    }
    FStores->ClearList();
    FFoundStores = false;
    ShowSubtitle(true);
    UpdateActions();
    // Checked after the clearing above, so numbers that do not pass leave no earlier choice behind
    // that Next could use.
    if (edtBizNum->Text().isEmpty() || edtStorePhone->Text().isEmpty() || !edtBizNum->Validate()
        || !edtStorePhone->Validate() || !isVisible())
        return;
    // Disables both boxes and Next until the answer comes, so the numbers on screen remain those
    // that were sent.
    FLoading = true;
    UpdateActions();
    // The answer can arrive after the page is gone; both callbacks ask the token before they touch
    // a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The boxes show separators, but the request takes digits only.
    FStores->ReadStoresByBusinessNumberAndPhoneAsync(
        TStoresStatus::ssNone, StringUtil().RemoveNonNumeric(edtBizNum->Text()),
        StringUtil().RemoveNonNumeric(edtStorePhone->Text()), {}, {},
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FLoading = false;
            FFoundStores = FStores->Count() > 0;
            if (FFoundStores) {
                ShowSubtitle(false);
                FFrameNotFound->hide();
                // Only lends the list: FStores stays the owner, and the rows point into it.
                FStoresForm->RefreshStores(FStores.get());
                FStoresForm->show();
            } else {
                FStoresForm->hide();
                FFrameNotFound->show();
                // The frame lies over the chooser's area, so it is brought in front of its
                // siblings.
                FFrameNotFound->raise();
            }
            UpdateActions();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // FFoundStores is still false from the start of the search, so Next stays off, while
            // the boxes open again and leaving one of them tries once more.
            FLoading = false;
            UpdateActions();
        });
}

void TFrameCreateStore01::NextStep()
{
    // Tested again here because the method is public and can be called without the button, whose
    // enabled state covers the same conditions.
    if (FLoading || !FStoresForm || !FStoresForm->Selected())
        return;
    edtBizNum->SetText(StringUtil().AsSeparatedBizNumber(edtBizNum->Text()));
    edtStorePhone->SetText(StringUtil().AsSeparatedPhoneNumber(edtStorePhone->Text()));
    // Both boxes are validated before either result is tested, so two wrong numbers are both
    // marked at once.
    const bool bizValid = edtBizNum->Validate();
    const bool phoneValid = edtStorePhone->Validate();
    if (!bizValid || !phoneValid)
        return;
    // The chosen store belongs to the result list, which the next search empties. The page's own
    // FStore takes its data, so the pointer given to the confirmation page stays valid.
    FStore->FromModel(*FStoresForm->Selected(), TAssignOp::aoCopy);
    auto *confirmation = qobject_cast<TFrameCreateStore02 *>(
        OwnerForm() ? OwnerForm()->FindPage(QStringLiteral("TFrameCreateStore02")) : nullptr);
    if (!confirmation)
        return;
    // Filled before the move, so the page already shows this store when it appears. It keeps the
    // pointer, and this page remains the owner.
    confirmation->Initialize(FStore.get());
    MoveToPage(QStringLiteral("TFrameCreateStore02"), true);
}

void TFrameCreateStore01::BackClicked(bool &ACanMove)
{
    // The caller is told not to move, because this method names the target page itself.
    ACanMove = false;
    // A search under way ends on this page: its answer fills the list of the numbers shown.
    if (FLoading)
        return;
    MoveToPage(QStringLiteral("TFrameSelectStoreUserProcesses"), false);
}
