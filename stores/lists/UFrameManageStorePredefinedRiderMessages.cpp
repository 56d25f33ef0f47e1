/*
 * Shows a store's rider messages as a list page and lets staff reword one of them in a popup. A
 * refresh hides the rows, reads into a fresh list under a new serial, and the answer to the newest
 * read either swaps that list in or brings up the error panel. Rows and popup hold bare pointers
 * into the list, so the list's shared pointer has to stay held while a message is in use. The
 * popup sends a copy of the record to the server, and the page reads the whole list again once
 * that save has succeeded.
 */
#include "UFrameManageStorePredefinedRiderMessages.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "UStoreListRules.h"
#include "UStorePredefinedRiderMessages.h"
#include "UStores.h"
#include "UUsers.h"

namespace {

using FrameParts::Make;

// Design sizes at 96 DPI.
constexpr int kMessagesSide = 24;
constexpr int kMessagesTop = 20;
constexpr int kMessagesDescHeight = 24;
// 20 + 24 + 16 = 60: the first row starts 16 below the description.
constexpr int kMessagesListTop = kMessagesTop + kMessagesDescHeight + 16;
constexpr int kMessagesRowHeight = 56;
constexpr int kMessagesRowGap = 8;
constexpr int kMessagesModifyWidth = 72;
constexpr int kMessagesErrorTop = 160;

} // namespace

// ---- A row -----------------------------------------------------------------------------------

TFrameManageStorePredefinedRiderMessageItem::TFrameManageStorePredefinedRiderMessageItem(
    QWidget *AParent)
    : TStoreListRow(AParent, "lblMessage", "text.Commons.Modify")
{
    setObjectName(QStringLiteral("FrameManageStorePredefinedRiderMessageItem"));
}

void TFrameManageStorePredefinedRiderMessageItem::RefreshContents(
    TStorePredefinedRiderMessage *AMessage)
{
    // Not owned: the record belongs to the page's list, so the row must be filled again, or
    // cleared with null, whenever that list is replaced.
    FMessage = AMessage;
    lblContent->SetText(AMessage ? AMessage->GetContent() : QString());
}

void TFrameManageStorePredefinedRiderMessageItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int buttonWidth = px(kMessagesModifyWidth);
    // At 96 DPI a row 880 wide and 56 high puts the button at x = 880 - 12 - 72 = 796, 36 high
    // with 10 above and below. It is placed first because the text's right edge, 784 here, is
    // taken from it.
    btnModify->setGeometry(width() - px(12) - buttonWidth, px(10), buttonWidth, height() - px(20));
    PlaceText(px(20), btnModify->x() - px(12));
}

// ---- The page --------------------------------------------------------------------------------

TFrameManageStorePredefinedRiderMessages::TFrameManageStorePredefinedRiderMessages(QWidget *AParent)
    : TFrameStoreListPage(AParent), FMessages(std::make_shared<TStorePredefinedRiderMessages>())
{
    // FMessages starts as an empty list, not null: Messages() and ShowMessages() dereference it
    // without a check, even before the first read has ended.
    setObjectName(QStringLiteral("FrameManageStorePredefinedRiderMessages"));
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblDesc = FrameParts::Label(panelMain, "labels-body1-regular-grey", "lblDesc",
                                "text.Messages.DescManageMessage",
                                "자주 사용하는 라이더 메시지 문구를 관리합니다.");
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // A sibling of panelMain that covers the same area; ShowMessages and ShowError each show one
    // of the two and hide the other.
    panelError = Make<TFendixPanel>(this, "panels-background", "panelError");
    panelError->setWindowTitle(QStringLiteral("라이더 메시지 오류 프레임"));
    lblErrorDesc01 = FrameParts::Label(panelError, "labels-subtitle1", "lblErrorDesc01",
                                       "text.Stores.Commons.TryRefreshDesc01", "문제가 생겼어요");
    lblErrorDesc01->SetAlignment(TAlignment::taCenter);
    lblErrorDesc02 =
        FrameParts::Label(panelError, "labels-body1-regular-grey", "lblErrorDesc02",
                          "text.Stores.Commons.TryRefreshDesc02", "화면을 다시 새로고침 해주세요");
    lblErrorDesc02->SetAlignment(TAlignment::taCenter);
    btnRefresh = StoreListParts::Button(panelError, "buttons-outlined-medium-primary", "btnRefresh",
                                        "text.Commons.Refresh", "새로고침");
    connect(btnRefresh, &TFendixButton::Clicked, this, [this] { RefreshContents(); });
    panelError->hide();
}

TFrameManageStorePredefinedRiderMessages::~TFrameManageStorePredefinedRiderMessages() = default;

void TFrameManageStorePredefinedRiderMessages::RefreshStore(TStore *)
{
    // The store passed in is not used: the read takes its id from CurrentUser(), so the current
    // store must already be switched when this is called.
    RefreshContents();
}

void TFrameManageStorePredefinedRiderMessages::RefreshContents()
{
    // Hidden before the read starts, so that no row of the previous list can be clicked meanwhile.
    // The old records stay in FMessages until a read succeeds.
    FFrameList.HideAll();
    // A list of its own for each read: a read still running fills the list it was given.
    auto list = std::make_shared<TStorePredefinedRiderMessages>();
    // With two refreshes in a row the reads get 1 and 2; when read 1 answers, 1 != 2 and its
    // result is dropped, whichever order the answers come in.
    const std::uint64_t read = ++FReadSerial;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The one ending for all outcomes; a null key means success. Its copy of the shared pointer
    // keeps the list alive for the request, which is itself given only the raw pointer.
    const auto ended = [this, alive, list, read](const char *AErrorKey) {
        if (!alive.IsAlive())
            return;
        // Counted before the serial is compared, so a read that was overtaken counts as ended too.
        ReadEnded();
        // A later read was begun meanwhile (another store, or the page shown again).
        if (read != FReadSerial)
            return;
        if (AErrorKey != nullptr) {
            ShowError(AErrorKey);
            return;
        }
        // This may free the old list while the rows still point into it; ShowMessages must follow
        // at once, since it fills or clears every row.
        FMessages = list;
        ShowMessages();
    };
    // The two failure callbacks differ only in the toast they lead to; both end in the same error
    // panel.
    TStorePredefinedRiderMessageHelper::MigrateLocalToServer(
        list.get(), CurrentUser()->CurrentStoreId(), [ended](TObject *) { ended(nullptr); },
        [ended](TObject *, int, const TGqlErrors &, const QString &) {
            ended("text.Stores.storePredefinedRiderMessages."
                  "errorCannotReadPredefinedRiderMessages");
        },
        [ended](TObject *, int, const TGqlErrors &, const QString &) {
            ended("text.Stores.storePredefinedRiderMessages."
                  "errorCannotMigratePredefinedRiderMessages");
        });
}

void TFrameManageStorePredefinedRiderMessages::ShowMessages()
{
    panelError->hide();
    panelMain->show();
    const auto make = [this] {
        auto *row = new TFrameManageStorePredefinedRiderMessageItem(panelMain);
        row->InitializeForm();
        // Connected once, when the row is made, though the row serves other records after later
        // reads. The message is therefore looked up at the click and not captured here.
        connect(row->ModifyButton(), &TFendixButton::Clicked, this, [this, row] {
            if (row->Message() != nullptr)
                Modify(row->Message());
        });
        return row;
    };
    FFrameList.Show(FMessages->Count(), make,
                    [this](TFrameManageStorePredefinedRiderMessageItem *ARow, int AIndex) {
                        // Index -1 marks a spare row: with five rows made and three messages, the
                        // last two are given null and keep no pointer into a replaced list.
                        ARow->RefreshContents(AIndex >= 0 ? FMessages->GetItem(AIndex) : nullptr);
                    });
    // Has to come after Show, which sets the number of rows that Place positions; rows made just
    // now have no place before this.
    LayOut();
}

void TFrameManageStorePredefinedRiderMessages::ShowError(const char *AToastKey)
{
    StoreListParts::ShowToast(QLatin1String(AToastKey), TToastType::totWarning);
    panelMain->hide();
    panelError->show();
    panelError->raise();
    LayOut();
}

void TFrameManageStorePredefinedRiderMessages::Modify(TStorePredefinedRiderMessage *AMessage)
{
    // The list stays this page's until the popup ends: a refresh meanwhile replaces the list,
    // which the popup's message then outlives.
    const std::shared_ptr<TStorePredefinedRiderMessages> keep = FMessages;
    // Only mrOk, set after a successful save, reads the list again; a cancelled popup leaves the
    // rows as they are.
    if (TFrmModifyStorePredefinedRiderMessage::Execute(AMessage))
        RefreshContents();
}

std::vector<TFrameManageStorePredefinedRiderMessageItem *>
TFrameManageStorePredefinedRiderMessages::Rows() const
{
    return FFrameList.Shown();
}

void TFrameManageStorePredefinedRiderMessages::resizeEvent(QResizeEvent *AEvent)
{
    TFrameStoreListPage::resizeEvent(AEvent);
    LayOut();
}

void TFrameManageStorePredefinedRiderMessages::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    panelError->setGeometry(rect());
    // A page 1000 wide at 96 DPI leaves 952 between the margins, capped to 880; one 700 wide gives
    // 652. The content keeps to the left margin and is not centred.
    const int inner = std::min(width() - 2 * px(kMessagesSide), px(kContentMaxWidth));
    lblDesc->setGeometry(px(kMessagesSide), px(kMessagesTop), inner, px(kMessagesDescHeight));
    // The step is 56 + 8 = 64, so at 96 DPI the rows start at 60, 124, 188 and so on.
    FFrameList.Place(px(kMessagesSide), px(kMessagesListTop), inner, px(kMessagesRowHeight),
                     px(kMessagesRowHeight + kMessagesRowGap));
    const int line = px(32);
    // At 96 DPI the two lines start at 160 and 196 and the button at 160 + 64 + 20 = 244.
    lblErrorDesc01->setGeometry(0, px(kMessagesErrorTop), width(), line);
    lblErrorDesc02->setGeometry(0, px(kMessagesErrorTop) + line + px(4), width(), line);
    btnRefresh->setGeometry((width() - px(120)) / 2, px(kMessagesErrorTop) + 2 * line + px(20),
                            px(120), px(44));
}

// ---- The modify popup ------------------------------------------------------------------------

namespace {

// ExtraHeight is left at 0, so the buttons follow directly below the line with the error and the
// counter.
TFrmStoreListTextPopup::TLook MessageLook()
{
    TFrmStoreListTextPopup::TLook look;
    look.Width = 440;
    look.BoxHeight = 48;
    look.TitleKey = QStringLiteral("text.Messages.ModifyMessage");
    look.DescKey = QStringLiteral("text.Messages.DescModifyMessage");
    look.ErrorKey = QStringLiteral("text.Messages.ErrorOver15");
    look.ConfirmName = "btnModify";
    look.ConfirmKey = QStringLiteral("text.Messages.Modify");
    return look;
}

} // namespace

TFrmModifyStorePredefinedRiderMessage::TFrmModifyStorePredefinedRiderMessage(
    const TCreateArgs &AArgs, TStorePredefinedRiderMessage *AMessage)
    : TFrmStoreListTextPopup(AArgs, MessageLook()), FMessage(AMessage)
{
    setObjectName(QStringLiteral("FrmModifyStorePredefinedRiderMessage"));
    edtRiderMessage = FrameParts::Edit(panelMain, "edtRiderMessage");
    edtRiderMessage->SetShowTitleLabel(false);
    edtRiderMessage->SetShowHintLabel(false);
    edtRiderMessage->setGeometry(BoxRect());
    edtRiderMessage->SetText(FMessage ? FMessage->GetContent() : QString());
    // Sets the first counter and button state. The base constructor cannot do it: the edit does
    // not exist yet and TextChanged is still pure there.
    TextChanged();
    connect(edtRiderMessage, &TFendixEdit::Changed, this, [this] { TextChanged(); });
}

bool TFrmModifyStorePredefinedRiderMessage::Execute(TStorePredefinedRiderMessage *AMessage)
{
    // ExecuteMade gets a factory because the popup's constructor needs the creation arguments that
    // are handed to it there.
    return ExecuteMade(MainForm(), nullptr, {},
                       [AMessage](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmModifyStorePredefinedRiderMessage(AArgs, AMessage);
                       })
           == ModalResults::mrOk;
}

QWidget *TFrmModifyStorePredefinedRiderMessage::TypingTarget() const
{
    return edtRiderMessage->InnerEdit();
}

void TFrmModifyStorePredefinedRiderMessage::TextChanged()
{
    const StoreLists::TTextCheck check = StoreLists::CheckRiderMessageText(edtRiderMessage->Text());
    // Only a text that is too long brings the red error; one refused for another reason merely
    // leaves the confirm button disabled.
    ShowCheck(check, check.Over);
}

void TFrmModifyStorePredefinedRiderMessage::ConfirmClicked()
{
    const StoreLists::TTextCheck check = StoreLists::CheckRiderMessageText(edtRiderMessage->Text());
    // Checked here again, not left to the button's state. A popup made without a message shows an
    // empty box and never gets past this line.
    if (IsUpdating() || FMessage == nullptr || !check.CanConfirm)
        return;
    // A record of the request's own: it must outlive the request, the popup may not.
    auto record = std::make_shared<TStorePredefinedRiderMessage>();
    record->FromModel(*FMessage, TAssignOp::aoCopy);
    // Blanks at both ends are cut here, so "  hello " is sent as "hello", while the box keeps what
    // was typed.
    const QString text = edtRiderMessage->Text().trimmed();
    Save(
        [record, text](const TSaveEnded &AEnded) {
            // The id comes from the copy and the new text goes separately; the list's own record
            // is not changed here and the new wording shows after the page's next read.
            record->UpdateStorePredefinedRiderMessageAsync(
                CurrentUser()->CurrentStoreId(), record->GetStorePredefinedRiderMessageId(), text,
                [AEnded, record](TObject *) { AEnded(true); },
                [AEnded, record](TObject *, int, const TGqlErrors &, const QString &) {
                    // The error's details stop here: Save learns only that it failed and shows the
                    // toast of the failure key given below.
                    AEnded(false);
                });
        },
        QStringLiteral("text.Stores.storePredefinedRiderMessages."
                       "errorCannotUpdatePredefinedRiderMessages"),
        QStringLiteral("text.Stores.storePredefinedRiderMessages."
                       "successUpdatePredefinedRiderMessages"));
}
