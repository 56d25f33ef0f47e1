/*
 * Builds a page with an ID box and a password box and runs three asynchronous requests in a chain:
 * the typed pair gives an access token, the token gives a description of the store, and two codes
 * from that description start the transfer. One TStore owned by the page carries the whole chain
 * and is then lent to TFrameCreateStore02. FUpdating locks the boxes, the button and the back
 * reaction while a chain runs; FIsValid keeps the button off after a failure until a box is edited
 * or the page is shown again. A refused sign-in is explained under the boxes, later failures in
 * the panel to the right.
 */
#include "UFrameCreateStoreFromMarvento01.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCreateStore02.h"
#include "UJsonLimits.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStores.h"

#include <QShowEvent>

namespace {

constexpr int kTransferLeft = 80;
constexpr int kTransferBoxWidth = 252;
// The left column ends at 80 + 252 = 332, which leaves a gap of 24 before the contents panel.
constexpr int kContentsLeft = 356;
constexpr int kContentsTop = 96;
constexpr int kContentsWidth = 290;
// Must hold the tallest error frame, which is 212 high.
constexpr int kContentsHeight = 252;
constexpr int kTransferIdMaxLength = 30;
constexpr int kTransferPasswordMaxLength = 14;

// A member of the agency program's store reply as text; empty when it is missing or no text.
QString TextMember(const nlohmann::ordered_json &AStore, const char *AName)
{
    if (!AStore.is_object())
        return {};
    const auto found = AStore.find(AName);
    // The type is tested first because get<std::string>() throws on anything but a string, and the
    // request callback that calls this catches nothing. A code sent as the number 7 therefore
    // counts as missing.
    if (found == AStore.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The error frames

TFrameTransferError::TFrameTransferError(QWidget *AParent, const QStringList &ALineKeys,
                                         int AHeight)
    : TFendixFormBase(AParent), FDesignHeight(AHeight)
{
    // Only the design size: ShowErrorFrame sets the real geometry each time a frame is shown.
    resize(kContentsWidth, AHeight);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-rounded-light-grey"),
                                            QRect(0, 0, kContentsWidth, AHeight));
    int top = 12;
    for (int i = 0; i < ALineKeys.size(); ++i) {
        // Titles stand out; the lines under them explain.
        const QString &key = ALineKeys[i];
        // The last part of the key decides the style, so "text.Commons.TitleNoSearchResult" is
        // judged as "TitleNoSearchResult".
        const QString name = key.section(u'.', -1);
        // The keys spell the prefix both "title" and "Title", hence the comparison without case.
        // TitleNoSearchResult is exempt and gets the grey, taller style of an explaining line.
        const bool title = name.startsWith(QLatin1String("title"), Qt::CaseInsensitive)
                           && name != QLatin1String("TitleNoSearchResult");
        const int height = title ? 22 : 36;
        MakeWrappedLabel(panel,
                         title ? QStringLiteral("labels-body2-medium-black")
                               : QStringLiteral("labels-captions-regular-grey"),
                         key, QRect(14, top, kContentsWidth - 28, height));
        // With a title and two explaining lines the tops are 12, 36 and 74, and the last line ends
        // at 110. A constructor that adds a line has to raise its height to match, since nothing
        // here computes it.
        top += height + 2;
    }
}

TFrameErrorStoreAlreadyMapped::TFrameErrorStoreAlreadyMapped(QWidget *AParent)
    : TFrameTransferError(AParent,
                          {QStringLiteral("text.Users.StoreUsers.titleCreateStoreFromMarvento"),
                           QStringLiteral("text.Users.StoreUsers.descCreateStoreFromMarvento"),
                           QStringLiteral("text.Commons.TitleNoSearchResult")},
                          110)
{
}

TFrameErrorStoreAlreadyMapped *TFrameErrorStoreAlreadyMapped::Attach(QWidget *AParent)
{
    return TFendixFormBase::CreateForm<TFrameErrorStoreAlreadyMapped>(AParent);
}

// Two titles, each with its own explanation: the six lines start at 12, 36, 74, 112, 136 and 174
// and end at 210, just inside the height of 212.
TFrameErrorBrandDistributor::TFrameErrorBrandDistributor(QWidget *AParent)
    : TFrameTransferError(AParent,
                          {QStringLiteral("text.Users.StoreUsers.titleErrorBrandDistributor01"),
                           QStringLiteral("text.Users.StoreUsers.descErrorBrandDistributor0101"),
                           QStringLiteral("text.Users.StoreUsers.descErrorBrandDistributor0102"),
                           QStringLiteral("text.Users.StoreUsers.titleErrorBrandDistributor02"),
                           QStringLiteral("text.Users.StoreUsers.descErrorBrandDistributor0201"),
                           QStringLiteral("text.Commons.TitleNoSearchResult")},
                          212)
{
}

TFrameErrorBrandDistributor *TFrameErrorBrandDistributor::Attach(QWidget *AParent)
{
    return TFendixFormBase::CreateForm<TFrameErrorBrandDistributor>(AParent);
}

TFrameErrorInvalidAddress::TFrameErrorInvalidAddress(QWidget *AParent)
    : TFrameTransferError(AParent,
                          {QStringLiteral("text.Users.StoreUsers.TitleErrorInvalidAddress"),
                           QStringLiteral("text.Users.StoreUsers.DescErrorInvalidAddress"),
                           QStringLiteral("text.Users.StoreUsers.ErrorInvalidAddress")},
                          110)
{
}

TFrameErrorInvalidAddress *TFrameErrorInvalidAddress::Attach(QWidget *AParent)
{
    return TFendixFormBase::CreateForm<TFrameErrorInvalidAddress>(AParent);
}

// ---------------------------------------------------------------------------------------------
// TFrameCreateStoreFromMarvento01

TFrameCreateStoreFromMarvento01::TFrameCreateStoreFromMarvento01(QWidget *AParent)
    : TSignInPage(AParent), FStore(std::make_unique<TStore>())
{
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kPageWidth, kPageHeight));
    EnableDragBy(panel);
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-h2"),
                             QStringLiteral("text.Users.StoreUsers.titleTransferStore"),
                             QRect(kTransferLeft, 14, kPageWidth - 2 * kTransferLeft, 34));
    MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                  QStringLiteral("text.Users.StoreUsers.descTransferStore"),
                  QRect(kTransferLeft, 52, kPageWidth - 2 * kTransferLeft, 18));
    edtLoginId = MakeInputBox(panel, QStringLiteral("text.Users.StoreUsers.titleMarventoLoginId"),
                              QRect(kTransferLeft, kContentsTop, kTransferBoxWidth, 52),
                              kTransferIdMaxLength);
    edtPassword = MakeInputBox(panel, QStringLiteral("text.Users.StoreUsers.titleMarventoPassword"),
                               QRect(kTransferLeft, kContentsTop + 76, kTransferBoxWidth, 52),
                               kTransferPasswordMaxLength);
    MakePasswordBox(edtPassword, true);
    // The boxes' own hints stay off because Next() puts the text of a broken rule into
    // lblErrorAuthentication, the one place for messages about the typed pair.
    for (TFendixEdit *box : {edtLoginId, edtPassword})
        box->SetShowHintLabel(false);
    // Fits between the password box, which ends at 224, and the button at 280: it takes 232 to
    // 268.
    lblErrorAuthentication =
        MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-red"),
                         QStringLiteral("text.Users.StoreUsers.errorFailedAuthenticateMarvento"),
                         QRect(kTransferLeft, kContentsTop + 136, kTransferBoxWidth, 36));
    btnNext = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                             QStringLiteral("text.Users.StoreUsers.ButtonNext"),
                             QRect(kTransferLeft, kContentsTop + 184, kTransferBoxWidth, 48));

    panelContents = MakeControl<TFendixPanel>(
        panel, QStringLiteral("panel-noborder"),
        QRect(kContentsLeft, kContentsTop, kContentsWidth, kContentsHeight));
    lblDesc = MakeWrappedLabel(panelContents, QStringLiteral("labels-captions-regular-grey"),
                               QStringLiteral("text.Users.StoreUsers.titleCreateStoreFromMarvento"),
                               QRect(0, 4, kContentsWidth, 60));
    // Created after lblDesc and so stacked above it. ShowStoreNotFound() leaves the description
    // visible, and this panel (0 to 96) lies over it (4 to 64).
    panelNotFound =
        MakeControl<TFendixPanel>(panelContents, QStringLiteral("panels-rounded-light-grey"),
                                  QRect(0, 0, kContentsWidth, 96));
    MakeWrappedLabel(panelNotFound, QStringLiteral("labels-body2-medium-black"),
                     QStringLiteral("text.Users.StoreUsers.errorStoreMappingFailed01"),
                     QRect(14, 12, kContentsWidth - 28, 36));
    MakeWrappedLabel(panelNotFound, QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.Users.StoreUsers.errorStoreMappingFailed02"),
                     QRect(14, 50, kContentsWidth - 28, 36));

    // The rules ask only for some text; whether the pair is right is decided by the answer to the
    // token request.
    SetBoxRule(edtLoginId, [](const QString &AText) {
        return AText.isEmpty() ? TFieldCheck::Broken(
                   LocaleText(QStringLiteral("text.Users.Accounts.EmptyLoginId")))
                               : TFieldCheck::Ok();
    });
    SetBoxRule(edtPassword, [](const QString &AText) {
        return AText.isEmpty() ? TFieldCheck::Broken(
                   LocaleText(QStringLiteral("text.Users.Accounts.emptyPassword")))
                               : TFieldCheck::Ok();
    });
    for (TFendixEdit *box : {edtLoginId, edtPassword})
        connect(box, &TFendixEdit::Changed, this, [this, box] { BoxChanged(box); });
    // Enter does not go through the button, so a disabled button would not stop it. Next() tests
    // NextEnabled() itself for that reason.
    OnBoxEnter(edtPassword, [this] { Next(); });
    connect(btnNext, &TFendixControl::Clicked, this, [this] { Next(); });
    connect(this, &TFendixPageForm::PageShown, this, [this] { PageShown(); });
}

// Defined here, where UStores.h makes TStore a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
TFrameCreateStoreFromMarvento01::~TFrameCreateStoreFromMarvento01() = default;

void TFrameCreateStoreFromMarvento01::showEvent(QShowEvent *AEvent)
{
    TSignInPage::showEvent(AEvent);
    // The three frames are made together, so the first one stands for all of them, and later shows
    // create nothing.
    if (FFrameErrorStoreAlreadyMapped)
        return;
    // Frames of their own, made once this page is scaled: they scale themselves to it.
    FFrameErrorStoreAlreadyMapped = TFrameErrorStoreAlreadyMapped::Attach(panelContents);
    FFrameErrorBrandDistributor = TFrameErrorBrandDistributor::Attach(panelContents);
    FFrameErrorInvalidAddress = TFrameErrorInvalidAddress::Attach(panelContents);
    // Hides the new frames at once, which would otherwise lie over the description.
    ResetMessages();
}

void TFrameCreateStoreFromMarvento01::PageShown()
{
    // Claimed again at each show, because TFrameCreateStore02 makes its own back reaction the
    // wizard's when it is initialized.
    MakeBackHandlerCurrent();
    FUpdating = false;
    FIsValid = true;
    for (TFendixEdit *box : {edtLoginId, edtPassword}) {
        // Clearing a box by code must not count as typing: without the blocker each SetText()
        // could run BoxChanged() in the middle of this reset.
        const QSignalBlocker quiet(box);
        box->SetText(QString());
        // An empty box breaks its rule; forcing the valid state keeps a freshly opened page from
        // being marked as wrong.
        box->ForceValidState();
    }
    SetPasswordMasked(edtPassword, true);
    ResetMessages();
    FocusBox(edtLoginId);
    UpdateActions();
}

// The neutral state from which each message starts. Callers reset first and then show their one
// message, since a reset afterwards would hide it again.
void TFrameCreateStoreFromMarvento01::ResetMessages()
{
    lblDesc->setVisible(true);
    lblErrorAuthentication->setVisible(false);
    panelNotFound->setVisible(false);
    // The element type is spelled out because the frames have three different pointer types. They
    // are null until the first showEvent, hence the test.
    for (QWidget *frame : std::initializer_list<QWidget *>{
             FFrameErrorStoreAlreadyMapped, FFrameErrorBrandDistributor, FFrameErrorInvalidAddress})
        if (frame)
            frame->setVisible(false);
}

// Editing either box withdraws the last failure as a whole, since that verdict was about the pair
// as it was sent.
void TFrameCreateStoreFromMarvento01::BoxChanged(TFendixEdit *ABox)
{
    FIsValid = true;
    ABox->ForceValidState();
    ResetMessages();
    UpdateActions();
}

bool TFrameCreateStoreFromMarvento01::NextEnabled() const
{
    // Emptiness is tested apart from IsValid() because ForceValidState() marks a box valid without
    // regard to its text, as PageShown() does with empty ones.
    return FIsValid && !FUpdating && edtLoginId->IsValid() && edtPassword->IsValid()
           && !edtLoginId->Text().isEmpty() && !edtPassword->Text().isEmpty();
}

void TFrameCreateStoreFromMarvento01::UpdateActions()
{
    btnNext->setEnabled(NextEnabled());
    edtLoginId->setEnabled(!FUpdating);
    edtPassword->setEnabled(!FUpdating);
}

TFrameTransferError *TFrameCreateStoreFromMarvento01::ShownErrorFrame() const
{
    // isVisibleTo() asks whether the frame is shown within the panel, so the answer holds even
    // while the page itself is hidden. panelNotFound is not an error frame and gives nullptr here.
    for (TFrameTransferError *frame : std::initializer_list<TFrameTransferError *>{
             FFrameErrorStoreAlreadyMapped, FFrameErrorBrandDistributor, FFrameErrorInvalidAddress})
        if (frame && frame->isVisibleTo(panelContents))
            return frame;
    return nullptr;
}

// Ends the chain and unlocks the boxes, but leaves the button off: the same pair cannot be sent
// again until BoxChanged() sets FIsValid.
void TFrameCreateStoreFromMarvento01::Failed()
{
    FIsValid = false;
    FUpdating = false;
    UpdateActions();
}

void TFrameCreateStoreFromMarvento01::ShowStoreNotFound()
{
    Failed();
    ResetMessages();
    panelNotFound->setVisible(true);
}

void TFrameCreateStoreFromMarvento01::Next()
{
    if (!NextEnabled())
        return;
    for (TFendixEdit *box : {edtLoginId, edtPassword}) {
        // The first broken box ends the check, so the ID's message comes before the password's.
        if (!box->Validate()) {
            lblErrorAuthentication->SetText(box->HintLabelInvalid());
            lblErrorAuthentication->setVisible(true);
            return;
        }
    }
    // Set before the request starts, so that a second Enter or click is turned away by
    // NextEnabled(). It stays set through all three steps.
    FUpdating = true;
    UpdateActions();
    // The page may be destroyed before an answer arrives. Each callback holds a copy of the token
    // and asks it before touching this or FStore.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FStore->ReadMarventoAccessTokenAsync(
        edtLoginId->Text(), edtPassword->Text(),
        [this, alive](TObject *, const QString &AToken) {
            if (!alive.IsAlive())
                return;
            FStore->ReadMarventoStoreAsync(
                AToken,
                [this, alive](TObject *, const QString &AStoreJson) {
                    if (!alive.IsAlive())
                        return;
                    const auto store = ParseBoundedJson(AStoreJson.toStdString());
                    // An answer such as {"distributorId": "D1", "code": 7} leaves the code empty
                    // and ends as a store not found.
                    const QString distributorId = TextMember(store, "distributorId");
                    const QString code = TextMember(store, "code");
                    // A store the agency program describes without its codes cannot be
                    // brought over: it is not sent, and is shown as a store not found.
                    if (distributorId.isEmpty() || code.isEmpty())
                        ShowStoreNotFound();
                    else
                        TransferMarventoStore(distributorId, code);
                },
                [this, alive](TObject *, int, const QString &) {
                    // The sign-in has succeeded by now, so this failure is not reported as a wrong
                    // ID or password.
                    if (alive.IsAlive())
                        ShowStoreNotFound();
                });
        },
        [this, alive](TObject *, int, const QString &) {
            if (!alive.IsAlive())
                return;
            Failed();
            // The text is set anew because Next() may have left a box's hint in this label.
            lblErrorAuthentication->SetText(LocaleText(
                QStringLiteral("text.Users.StoreUsers.errorFailedAuthenticateMarvento")));
            lblErrorAuthentication->setVisible(true);
        });
}

void TFrameCreateStoreFromMarvento01::TransferMarventoStore(const QString &ADistributorId,
                                                            const QString &AStoreCode)
{
    // Empties the object the earlier requests used. The two arguments must not refer to strings
    // inside FStore, or they would be cleared as well; Next() passes its own copies.
    FStore->Clear();
    // Already set when Next() leads here, but this method is public and can be called on its own.
    FUpdating = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FStore->TransferMarventoStoreAsync(
        ADistributorId, AStoreCode,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FIsValid = true;
            FUpdating = false;
            UpdateActions();
            // The page is looked up by name and its type checked. Without a wizard or a matching
            // page the result is null, and this page simply stays, unlocked.
            auto *confirmation = qobject_cast<TFrameCreateStore02 *>(
                OwnerForm() ? OwnerForm()->FindPage(QStringLiteral("TFrameCreateStore02"))
                            : nullptr);
            if (!confirmation)
                return;
            // Must come before the move, so that the page has its store when it appears. Ownership
            // stays here: this page has to outlive that use, and another transfer would clear the
            // same object.
            confirmation->Initialize(FStore.get());
            MoveToPage(QStringLiteral("TFrameCreateStore02"), true);
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            Failed();
            ShowErrorFrame(SignInRules::ChooseTransferError(AErrors));
        });
}

void TFrameCreateStoreFromMarvento01::ShowErrorFrame(SignInRules::TTransferError AError)
{
    ResetMessages();
    lblDesc->setVisible(false);
    // The default: any error other than the two tested below is explained by this frame.
    TFrameTransferError *frame = FFrameErrorStoreAlreadyMapped;
    if (AError == SignInRules::TTransferError::teBrandDistributor)
        frame = FFrameErrorBrandDistributor;
    else if (AError == SignInRules::TTransferError::teInvalidAddress)
        frame = FFrameErrorInvalidAddress;
    if (!frame)
        return;
    // The panel's width is already scaled while the frame's height is a design value, so only the
    // height is multiplied: 212 at a factor of 1.5 gives 318.
    const double scale = EffectiveScaleFactor(panelContents);
    frame->setGeometry(0, 0, panelContents->width(), qRound(frame->DesignHeight() * scale));
    frame->show();
}

void TFrameCreateStoreFromMarvento01::BackClicked(bool &ACanMove)
{
    // The wizard's own move is always refused, because the way back is to a page chosen by name.
    ACanMove = false;
    // The requests under way end on this page, with the store they bring over.
    if (FUpdating)
        return;
    MoveToPage(QStringLiteral("TFrameSelectStoreUserProcesses"), false);
}
