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
constexpr int kMessagesListTop = kMessagesTop + kMessagesDescHeight + 16;
constexpr int kMessagesRowHeight = 56;
constexpr int kMessagesRowGap = 8;
constexpr int kMessagesMaxWidth = 720;
constexpr int kMessagesModifyWidth = 72;
constexpr int kMessagesErrorTop = 160;

constexpr int kModifyWidth = 440;
constexpr int kModifySide = 24;
constexpr int kModifyEditTop = 112;
constexpr int kModifyEditHeight = 48;
constexpr int kModifyNoteTop = kModifyEditTop + kModifyEditHeight + 6;
constexpr int kModifyNoteHeight = 20;
constexpr int kModifyButtonTop = kModifyNoteTop + kModifyNoteHeight + 24;
constexpr int kModifyButtonHeight = 56;
constexpr int kModifyHeight = kModifyButtonTop + kModifyButtonHeight + kModifySide;

} // namespace

// ---- A row -----------------------------------------------------------------------------------

TFrameManageStorePredefinedRiderMessageItem::TFrameManageStorePredefinedRiderMessageItem(
    QWidget *AParent)
    : TFendixFormBase(AParent)
{
    setObjectName(QStringLiteral("FrameManageStorePredefinedRiderMessageItem"));
    panelItem = Make<TFendixPanel>(this, "panels-rounded-light-grey", "panelItem");
    lblMessage = FrameParts::Label(panelItem, "labels-body1-regular-black", "lblMessage");
    lblMessage->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblMessage->SetEllipsis(true);
    btnModify = StoreListParts::Button(panelItem, "buttons-outlined-small-normal", "btnModify",
                                       "text.Commons.Modify", "수정");
    connect(btnModify, &TFendixButton::Clicked, this, [this] {
        if (FMessage != nullptr)
            emit ModifyClicked(FMessage);
    });
}

void TFrameManageStorePredefinedRiderMessageItem::RefreshContents(
    TStorePredefinedRiderMessage *AMessage)
{
    FMessage = AMessage;
    lblMessage->SetText(AMessage ? AMessage->GetContent() : QString());
}

void TFrameManageStorePredefinedRiderMessageItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelItem->setGeometry(rect());
    const int buttonWidth = px(kMessagesModifyWidth);
    btnModify->setGeometry(width() - px(12) - buttonWidth, px(10), buttonWidth, height() - px(20));
    lblMessage->setGeometry(px(20), 0, std::max(0, btnModify->x() - px(32)), height());
}

// ---- The page --------------------------------------------------------------------------------

TFrameManageStorePredefinedRiderMessages::TFrameManageStorePredefinedRiderMessages(QWidget *AParent)
    : TFrameStoreListPage(AParent), FMessages(std::make_shared<TStorePredefinedRiderMessages>())
{
    setObjectName(QStringLiteral("FrameManageStorePredefinedRiderMessages"));
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblDesc = FrameParts::Label(panelMain, "labels-body1-regular-grey", "lblDesc",
                                "text.Messages.DescManageMessage",
                                "자주 사용하는 라이더 메시지 문구를 관리합니다.");
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);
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
    RefreshContents();
}

void TFrameManageStorePredefinedRiderMessages::RefreshContents()
{
    for (auto *row : FFrameList)
        row->hide();
    FRowCount = 0;
    // A list of its own for each read: a read still running fills the list it was given.
    auto list = std::make_shared<TStorePredefinedRiderMessages>();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const auto ended = [this, alive, list](const char *AErrorKey) {
        if (!alive.IsAlive())
            return;
        ++FReadsEnded;
        if (AErrorKey != nullptr) {
            ShowError(AErrorKey);
            return;
        }
        FMessages = list;
        ShowMessages();
    };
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
    FRowCount = FMessages->Count();
    while (static_cast<int>(FFrameList.size()) < FRowCount) {
        auto *row = new TFrameManageStorePredefinedRiderMessageItem(panelMain);
        row->InitializeForm();
        connect(row, &TFrameManageStorePredefinedRiderMessageItem::ModifyClicked, this,
                [this](TStorePredefinedRiderMessage *AMessage) { Modify(AMessage); });
        FFrameList.push_back(row);
    }
    for (int i = 0; i < static_cast<int>(FFrameList.size()); ++i) {
        TFrameManageStorePredefinedRiderMessageItem *row = FFrameList[static_cast<std::size_t>(i)];
        row->RefreshContents(i < FRowCount ? FMessages->GetItem(i) : nullptr);
        row->setVisible(i < FRowCount);
    }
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
    if (TFrmModifyStorePredefinedRiderMessage::Execute(AMessage))
        RefreshContents();
}

std::vector<TFrameManageStorePredefinedRiderMessageItem *>
TFrameManageStorePredefinedRiderMessages::Rows() const
{
    return {FFrameList.begin(), FFrameList.begin() + FRowCount};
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
    const int inner = std::min(width() - 2 * px(kMessagesSide), px(kMessagesMaxWidth));
    lblDesc->setGeometry(px(kMessagesSide), px(kMessagesTop), inner, px(kMessagesDescHeight));
    int top = px(kMessagesListTop);
    for (int i = 0; i < FRowCount; ++i) {
        FFrameList[static_cast<std::size_t>(i)]->setGeometry(px(kMessagesSide), top, inner,
                                                             px(kMessagesRowHeight));
        top += px(kMessagesRowHeight + kMessagesRowGap);
    }
    const int line = px(32);
    lblErrorDesc01->setGeometry(0, px(kMessagesErrorTop), width(), line);
    lblErrorDesc02->setGeometry(0, px(kMessagesErrorTop) + line + px(4), width(), line);
    btnRefresh->setGeometry((width() - px(120)) / 2, px(kMessagesErrorTop) + 2 * line + px(20),
                            px(120), px(44));
}

// ---- The modify popup ------------------------------------------------------------------------

TFrmModifyStorePredefinedRiderMessage::TFrmModifyStorePredefinedRiderMessage(
    const TCreateArgs &AArgs, TStorePredefinedRiderMessage *AMessage)
    : TFendixPopupForm(AArgs), FMessage(AMessage)
{
    setObjectName(QStringLiteral("FrmModifyStorePredefinedRiderMessage"));
    panelMain = AddPopupPanel(this, kModifyWidth, kModifyHeight);
    constexpr int inner = kModifyWidth - 2 * kModifySide;
    AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-h1"),
                  QStringLiteral("text.Messages.ModifyMessage"), QRect(kModifySide, 28, inner, 32),
                  TAlignment::taCenter, false, this);
    AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-body1-regular-grey"),
                  QStringLiteral("text.Messages.DescModifyMessage"),
                  QRect(kModifySide, 66, inner, 24), TAlignment::taCenter, false, this);
    edtRiderMessage = Make<TFendixEdit>(panelMain, "edits", "edtRiderMessage");
    edtRiderMessage->SetShowTitleLabel(false);
    edtRiderMessage->SetShowHintLabel(false);
    edtRiderMessage->setGeometry(kModifySide, kModifyEditTop, inner, kModifyEditHeight);
    imgError = new TFendixImage(panelMain);
    imgError->setObjectName(QStringLiteral("imgError"));
    imgError->SetImage(StoreListParts::ErrorIcon(16));
    imgError->setGeometry(kModifySide, kModifyNoteTop + 2, 16, 16);
    lblError = AddPopupLabel(panelMain, "lblError", QStringLiteral("labels-captions-regular-red"),
                             QStringLiteral("text.Messages.ErrorOver15"),
                             QRect(kModifySide + 22, kModifyNoteTop, inner - 92, kModifyNoteHeight),
                             TAlignment::taLeftJustify);
    lblCount = AddPopupLabel(panelMain, "lblCount", QStringLiteral("labels-captions-regular-grey"),
                             QString(),
                             QRect(kModifySide + inner - 70, kModifyNoteTop, 70, kModifyNoteHeight),
                             TAlignment::taRightJustify);
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, QRect(kModifySide, kModifyButtonTop, inner, kModifyButtonHeight), 8, "btnCancel",
        QStringLiteral("text.Commons.Cancel"), "btnModify", QStringLiteral("text.Messages.Modify"));
    btnCancel = buttons.Second;
    btnModify = buttons.Main;
    edtRiderMessage->SetText(FMessage ? FMessage->GetContent() : QString());
    imgError->hide();
    lblError->hide();
    TextChanged();
    connect(edtRiderMessage, &TFendixEdit::Changed, this, [this] { TextChanged(); });
    connect(btnCancel, &TFendixButton::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    connect(btnModify, &TFendixButton::Clicked, this, [this] { ModifyClicked(); });
}

bool TFrmModifyStorePredefinedRiderMessage::Execute(TStorePredefinedRiderMessage *AMessage)
{
    return ExecuteMade(MainForm(), nullptr, {},
                       [AMessage](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmModifyStorePredefinedRiderMessage(AArgs, AMessage);
                       })
           == ModalResults::mrOk;
}

void TFrmModifyStorePredefinedRiderMessage::TextChanged()
{
    const StoreLists::TTextCheck check = StoreLists::CheckRiderMessageText(edtRiderMessage->Text());
    lblCount->SetText(check.Counter);
    StoreListParts::Restyle(lblCount, check.Over ? QStringLiteral("labels-captions-regular-red")
                                                 : QStringLiteral("labels-captions-regular-grey"));
    lblError->setVisible(check.Over);
    imgError->setVisible(check.Over);
    btnModify->setEnabled(check.CanConfirm && !FUpdating);
}

void TFrmModifyStorePredefinedRiderMessage::ModifyClicked()
{
    const StoreLists::TTextCheck check = StoreLists::CheckRiderMessageText(edtRiderMessage->Text());
    if (FUpdating || FMessage == nullptr || !check.CanConfirm)
        return;
    FUpdating = true;
    btnModify->setEnabled(false);
    btnCancel->setEnabled(false);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const auto ended = [this, alive](bool ASaved) {
        if (!alive.IsAlive())
            return;
        FUpdating = false;
        btnCancel->setEnabled(true);
        TextChanged();
        if (!ASaved) {
            StoreListParts::ShowToast(QStringLiteral("text.Stores.storePredefinedRiderMessages."
                                                     "errorCannotUpdatePredefinedRiderMessages"),
                                      TToastType::totWarning);
            return;
        }
        SetModalResult(ModalResults::mrOk);
        StoreListParts::ShowToast(QStringLiteral("text.Stores.storePredefinedRiderMessages."
                                                 "successUpdatePredefinedRiderMessages"),
                                  TToastType::totInfo);
    };
    // A record of the request's own: it must outlive the request, the popup may not.
    auto record = std::make_shared<TStorePredefinedRiderMessage>();
    record->FromModel(*FMessage, TAssignOp::aoCopy);
    record->UpdateStorePredefinedRiderMessageAsync(
        CurrentUser()->CurrentStoreId(), record->GetStorePredefinedRiderMessageId(),
        edtRiderMessage->Text().trimmed(), [ended, record](TObject *) { ended(true); },
        [ended, record](TObject *, int, const TGqlErrors &, const QString &) { ended(false); });
}
