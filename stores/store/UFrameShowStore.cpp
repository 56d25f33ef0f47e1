/*
 * Shows the current store's data with a notice while the store or the user's link to it is not in
 * order, and offers editing, withdrawal and logging out. RefreshStore is the way in: it empties
 * the page, takes the store and the user's link, lets StoreRules decide on buttons, notice and
 * texts, and ends with LayOut. LayOut reads the result back from the controls' hidden state and
 * texts, so it has to run after they are set; a resize runs it alone. The buttons' work is handed
 * on to the edit popup, the withdrawal chain and the window messages.
 */
#include "UFrameShowStore.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixStyleApply.h"
#include "UFrmEditStore.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStorePictures.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"
#include "UWithdrawChain.h"

namespace {

// Design sizes.
constexpr int kShowColumnWidth = 440;
constexpr int kShowTop = 16;
constexpr int kShowNoticeWidth = 260;
constexpr int kShowNoticeHeight = 152;
// A notice above the data lays its picture beside its texts.
constexpr int kShowCompactNoticeHeight = 48;
constexpr int kShowPictureSize = 72;
constexpr int kShowRowHeight = 24;
// Taken from the column's 440, so the values have 300 at full width.
constexpr int kShowTitleWidth = 140;
constexpr int kShowButtonHeight = 36;
constexpr int kShowButtonGap = 12;
// The space between the notice and the data: beside it, and above it.
constexpr int kShowMarginWithNotice = 28;

// The order is shared with the arrays of value labels in the constructor and in LayOut. Moving an
// entry here alone would put a title beside another field's value.
const char *const kShowTitleKeys[] = {
    "text.Stores.StoreInfos.StoreBusinessNumber", "text.Stores.StoreInfos.StoreAddress",
    "text.Stores.StoreInfos.StorePhoneNumber",    "text.Stores.StoreInfos.StoreOwnerName",
    "text.Stores.StoreInfos.StoreOwnerContract",  "text.Stores.StoreInfos.StoreProductPrepareTime"};

} // namespace

// Builds all controls once, with empty rectangles; LayOut places them later. Nothing is created or
// deleted when the store changes.
TFrameShowStore::TFrameShowStore(QWidget *AParent) : TFendixContentFrame(AParent)
{
    setObjectName(QStringLiteral("FrameShowStore"));
    // Parent of the pictures and texts of the notice, so hiding it hides them all, and their
    // positions are counted from its corner.
    panelStoreApproveInfo =
        MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"), QRect());
    panelStoreApproveInfo->setObjectName(QStringLiteral("panelStoreApproveInfo"));
    // The kind given here is just a start; ShowNotice sets the fitting one for each notice.
    imgNonApprovedLogo =
        new TStorePicture(panelStoreApproveInfo, TStorePictureKind::spkStoreWaiting);
    imgNonApprovedLogo->setObjectName(QStringLiteral("imgNonApprovedLogo"));
    imgAlert = new TStorePicture(panelStoreApproveInfo, TStorePictureKind::spkAlert);
    imgAlert->setObjectName(QStringLiteral("imgAlert"));
    lblApproveDesc =
        MakeTextLabel(panelStoreApproveInfo, QStringLiteral("labels-captions-medium-black"), {},
                      QRect(), TAlignment::taCenter);
    lblApproveDesc->setObjectName(QStringLiteral("lblApproveDesc"));
    lblNonApprovedDesc01 =
        MakeTextLabel(panelStoreApproveInfo, QStringLiteral("labels-captions-regular-grey"), {},
                      QRect(), TAlignment::taCenter);
    lblNonApprovedDesc02 =
        MakeTextLabel(panelStoreApproveInfo, QStringLiteral("labels-captions-regular-grey"), {},
                      QRect(), TAlignment::taCenter);
    // Addresses of the members, so that the loop can create each label and store it in its field.
    // The names beside them must keep the same order.
    TFendixLabel **values[] = {&lblBizNum,    &lblStoreAddress, &lblStorePhone,
                               &lblOwnerName, &lblOwnerPhone,   &lblStoreProductPrepareTime};
    const char *const names[] = {"lblBizNum",    "lblStoreAddress", "lblStorePhone",
                                 "lblOwnerName", "lblOwnerPhone",   "lblStoreProductPrepareTime"};
    for (int i = 0; i < 6; ++i) {
        TFendixLabel *title = MakeTextLabel(this, QStringLiteral("labels-captions-regular-grey"),
                                            QLatin1String(kShowTitleKeys[i]), QRect());
        title->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        // LayOut pairs the titles with the values by this index.
        FTitles.append(title);
        *values[i] = MakeTextLabel(this, QStringLiteral("labels-body2-medium-black"), {}, QRect());
        (*values[i])->setObjectName(QLatin1String(names[i]));
        (*values[i])->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    }
    lblDepositGuideText =
        MakeWrappedLabel(this, QStringLiteral("labels-captions-regular-grey"),
                         QStringLiteral("text.Stores.StoreInfos.DepositGuideText"), QRect());
    btnChangeStoreInfo =
        MakeTextButton(this, QStringLiteral("buttons-outlined-medium-primary"),
                       QStringLiteral("text.Stores.StoreInfos.EditStoreInfo"), QRect());
    btnChangeStoreInfo->setObjectName(QStringLiteral("btnChangeStoreInfo"));
    btnRequestWithdrawal =
        MakeTextButton(this, QStringLiteral("buttons-outlined-medium-primary"),
                       QStringLiteral("text.Stores.Commons.requestWithdraw"), QRect());
    btnRequestWithdrawal->setObjectName(QStringLiteral("btnRequestWithdrawal"));
    btnLogOut = MakeTextButton(this, QStringLiteral("buttons-outlined-medium-black"),
                               QStringLiteral("text.Commons.Logout"), QRect());
    btnLogOut->setObjectName(QStringLiteral("btnLogOut"));
    connect(btnChangeStoreInfo, &TFendixControl::Clicked, this, [this] { ChangeStoreInfo(); });
    connect(btnRequestWithdrawal, &TFendixControl::Clicked, this, [this] { RequestWithdrawal(); });
    connect(btnLogOut, &TFendixControl::Clicked, this, [this] { LogOut(); });
    // Comes after all controls are made, because it uses the labels and buttons without checking
    // them.
    ClearEditors();
    panelStoreApproveInfo->hide();
}

// Fills the parent once. Later changes of the parent's size are not followed here, and without a
// parent the page keeps its default geometry.
TFrameShowStore *TFrameShowStore::Attach(QWidget *AParent)
{
    auto *page = new TFrameShowStore(AParent);
    if (AParent != nullptr)
        page->setGeometry(AParent->rect());
    return page;
}

// Leaves btnLogOut alone, so staff can log out even when there is no store to show. The alert must
// be hidden here because ShowNotice shows it for a rejected or ended store but does not hide it
// for a waiting one.
void TFrameShowStore::ClearEditors()
{
    imgAlert->hide();
    btnRequestWithdrawal->hide();
    btnChangeStoreInfo->hide();
    for (TFendixLabel *label : {lblBizNum, lblStoreAddress, lblStorePhone, lblOwnerName,
                                lblOwnerPhone, lblStoreProductPrepareTime})
        label->SetText({});
}

// May be called with null, which leaves an empty page. The store and the link are kept as plain
// pointers and used again by the buttons, so they must stay valid until the next call.
void TFrameShowStore::RefreshStore(TStore *AStore)
{
    ClearEditors();
    FStore = AStore;
    FStoreUser =
        AStore ? CurrentUser()->StoreUserList().GetStoreUser(AStore->GetStoreId()) : nullptr;
    // A store without the user's link is treated like no store, since each rule below needs the
    // status of both.
    if (FStore == nullptr || FStoreUser == nullptr) {
        panelStoreApproveInfo->hide();
        return;
    }
    const TStoresStatus store = FStore->GetStatus();
    const TStoreUsersStatus link = FStoreUser->GetStatus();
    btnChangeStoreInfo->setVisible(StoreRules::CanEditStore(store, link));
    btnRequestWithdrawal->setVisible(StoreRules::CanRequestWithdrawal(*FStore, link));
    // A refresh may come while a withdrawal is running; the button may be shown again then, but
    // must not be pressable.
    btnRequestWithdrawal->setEnabled(!FWithdrawalRunning);
    // Decided before ShowNotice, which reads the field, and before ShownStore, which is told
    // whether there is a notice.
    FNotice = StoreRules::ApprovalNoticeOf(store, link);
    ShowNotice();
    const StoreRules::TShownStore shown =
        StoreRules::ShownStore(*FStore, AppSettings().Default().MainAddressType(),
                               FNotice != StoreRules::TApprovalNotice::anNone);
    lblBizNum->SetText(shown.BizNum);
    lblStoreAddress->SetText(shown.Address);
    lblStorePhone->SetText(shown.StorePhone);
    lblOwnerName->SetText(shown.OwnerName);
    lblOwnerPhone->SetText(shown.OwnerPhone);
    lblStoreProductPrepareTime->SetText(shown.PrepareTime);
    // Last, because the place of each part depends on which buttons and which notice are now shown
    // and on the length of the heading.
    LayOut();
}

// Turns FNotice into picture, styles and texts. The controls are reused from store to store, so
// each case sets every text and style it needs instead of relying on what the last notice left.
void TFrameShowStore::ShowNotice()
{
    using StoreRules::TApprovalNotice;
    // Setting the id is followed by applying it, so the font is the new one when LayOut measures
    // the heading.
    const auto style = [](TFendixLabel *ALabel, const QString &AStyle) {
        ALabel->SetStyleId(AStyle);
        ::ApplyStyle(ALabel, {});
    };
    const auto text = [](const char *AKey) { return LocaleText(QLatin1String(AKey)); };
    // The cast holds because the constructor creates this control as a TStorePicture.
    auto *picture = static_cast<TStorePicture *>(imgNonApprovedLogo);
    switch (FNotice) {
    // Returns early, so that the show at the end is not reached.
    case TApprovalNotice::anNone:
        panelStoreApproveInfo->hide();
        return;
    case TApprovalNotice::anRejected:
    // A rejected and an ended store share the picture, the alert and the red heading, and differ
    // in the texts below.
    case TApprovalNotice::anEnded:
        picture->SetKind(TStorePictureKind::spkRejected);
        imgAlert->show();
        style(lblApproveDesc, QStringLiteral("labels-captions-medium-red"));
        lblApproveDesc->SetText(text("text.Stores.StoreInfos.StoreRejected"));
        if (FNotice == TApprovalNotice::anEnded) {
            style(lblNonApprovedDesc01, QStringLiteral("labels-captions-regular-black"));
            lblNonApprovedDesc01->SetText(text("text.Stores.StoreInfos.DescStoreEnd"));
            // The empty second text is also a signal: LayOut then lets the first one wrap over the
            // room of both.
            lblNonApprovedDesc02->SetText({});
        } else {
            style(lblNonApprovedDesc01, QStringLiteral("labels-captions-regular-grey"));
            lblNonApprovedDesc01->SetText(text("text.Stores.StoreInfos.DescStoreRejected01"));
            lblNonApprovedDesc02->SetText(text("text.Stores.StoreInfos.DescStoreRejected02"));
        }
        break;
    // Whether the store or the user's link is waiting changes the picture and the heading; the
    // request to wait is the same.
    case TApprovalNotice::anStoreWaiting:
    case TApprovalNotice::anLinkWaiting: {
        const bool storeWaits = FNotice == TApprovalNotice::anStoreWaiting;
        picture->SetKind(storeWaits ? TStorePictureKind::spkStoreWaiting
                                    : TStorePictureKind::spkLinkWaiting);
        style(lblApproveDesc, QStringLiteral("labels-captions-medium-black"));
        style(lblNonApprovedDesc01, QStringLiteral("labels-captions-regular-grey"));
        lblApproveDesc->SetText(storeWaits ? text("text.Stores.StoreInfos.StoreStatusCreated")
                                           : text("text.Stores.StoreInfos.StoreUserStatusCreated"));
        lblNonApprovedDesc01->SetText(text("text.Stores.StoreInfos.PleaseWaitUntilApprovement01"));
        lblNonApprovedDesc02->SetText(text("text.Stores.StoreInfos.PleaseWaitUntilApprovement02"));
        break;
    }
    }
    panelStoreApproveInfo->show();
}

void TFrameShowStore::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// Places everything from top to bottom, with "top" as the running position. It uses the current
// state alone, so it can be repeated at any time.
void TFrameShowStore::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // page is not on screen yet, and the notice would get no room.
    const bool notice = !panelStoreApproveInfo->isHidden();
    const int noticeWidth = px(kShowNoticeWidth);
    const int gap = px(kShowMarginWithNotice);
    // At most 440, and less on a narrow page: a width of 400 leaves 352 after margins of 24 on
    // both sides.
    int column = std::min(width() - 2 * px(24), px(kShowColumnWidth));
    // A notice stands beside the data where the page is wide enough, else above it.
    const bool beside = notice && width() - 2 * px(24) >= column + noticeWidth + gap;
    // Centres the data, or the notice and data as one block. Unscaled, they stand side by side
    // from a width of 776: 776 - 48 = 728 = 440 + 260 + 28. Then left is (776 - 440 - 288) / 2 =
    // 24.
    int left = (width() - column - (beside ? noticeWidth + gap : 0)) / 2;
    int top = px(kShowTop);
    const QFontMetrics metrics(lblApproveDesc->font());
    // The heading is centred in its label, so its real width is needed to put the alert just
    // before the first letter.
    const int titleWidth = metrics.horizontalAdvance(lblApproveDesc->Text());
    const int alert = px(18);
    // A notice of one text (an ended store's) wraps it over both lines' room.
    const bool oneText = lblNonApprovedDesc02->Text().isEmpty();
    lblNonApprovedDesc01->SetMultiLine(oneText);
    lblNonApprovedDesc01->SetVerticalAlignment(TVerticalAlignment::tlTop);
    if (notice && beside) {
        panelStoreApproveInfo->setGeometry(left, top, noticeWidth, px(kShowNoticeHeight));
        const int picture = px(kShowPictureSize);
        imgNonApprovedLogo->setGeometry((noticeWidth - picture) / 2, 0, picture, picture);
        const int titleTop = picture + px(12);
        // With a heading 100 wide in a notice of 260 the text starts at 80, and the alert at 80 -
        // 18 - 6 = 56.
        imgAlert->setGeometry((noticeWidth - titleWidth) / 2 - alert - px(6),
                              titleTop + (px(24) - alert) / 2, alert, alert);
        // Set on each pass, because a resize can turn the notice from one arrangement to the other
        // and the labels keep their last alignment.
        for (TFendixLabel *label : {lblApproveDesc, lblNonApprovedDesc01, lblNonApprovedDesc02})
            label->SetAlignment(TAlignment::taCenter);
        lblApproveDesc->setGeometry(0, titleTop, noticeWidth, px(24));
        // One text gets 40, the room of two lines of 20. Otherwise it ends at 28 + 20 = 48, where
        // the second line begins.
        lblNonApprovedDesc01->setGeometry(0, titleTop + px(28), noticeWidth, px(oneText ? 40 : 20));
        lblNonApprovedDesc02->setGeometry(0, titleTop + px(48), noticeWidth, px(20));
        // Moves the data to the right of the notice; "top" stays, so both begin at the same
        // height.
        left += noticeWidth + gap;
    } else if (notice) {
        const int height = px(kShowCompactNoticeHeight);
        panelStoreApproveInfo->setGeometry(left, top, column, height);
        imgNonApprovedLogo->setGeometry(0, 0, height, height);
        int textLeft = height + px(12);
        // The heading starts at 48 + 12 = 60, or at 60 + 18 + 6 = 84 when the alert stands before
        // it.
        if (!imgAlert->isHidden()) {
            imgAlert->setGeometry(textLeft, (px(18) - alert) / 2, alert, alert);
            textLeft += alert + px(6);
        }
        for (TFendixLabel *label : {lblApproveDesc, lblNonApprovedDesc01, lblNonApprovedDesc02})
            label->SetAlignment(TAlignment::taLeftJustify);
        lblApproveDesc->setGeometry(textLeft, 0, column - textLeft, px(18));
        // The lines below begin under the alert, not under the heading, which leaves them more
        // width. Heading 18 and two lines of 15 fill the height of 48.
        const int linesLeft = height + px(12);
        lblNonApprovedDesc01->setGeometry(linesLeft, px(18), column - linesLeft,
                                          px(oneText ? 30 : 15));
        lblNonApprovedDesc02->setGeometry(linesLeft, px(33), column - linesLeft, px(15));
        // Here the data moves down instead: its first row starts at 16 + 48 + 12 = 76.
        top += height + px(12);
    }
    const TFendixLabel *values[] = {lblBizNum,    lblStoreAddress, lblStorePhone,
                                    lblOwnerName, lblOwnerPhone,   lblStoreProductPrepareTime};
    const int rowHeight = px(kShowRowHeight);
    // Titles and values are paired by index, so FTitles and this array must both have six entries
    // in the same order.
    for (int i = 0; i < 6; ++i) {
        FTitles[i]->setGeometry(left, top, px(kShowTitleWidth), rowHeight);
        const_cast<TFendixLabel *>(values[i])->setGeometry(left + px(kShowTitleWidth), top,
                                                           column - px(kShowTitleWidth), rowHeight);
        top += rowHeight;
    }
    top += px(6);
    // The guide explains the withdrawal: only beside its button.
    lblDepositGuideText->setVisible(!btnRequestWithdrawal->isHidden());
    if (!lblDepositGuideText->isHidden()) {
        lblDepositGuideText->setGeometry(left, top, column, px(24));
        top += px(24);
    }
    top += px(10);
    QList<TFendixButton *> buttons;
    // Hidden buttons take no part, so the others share the whole width and leave no hole.
    for (TFendixButton *button : {btnChangeStoreInfo, btnRequestWithdrawal, btnLogOut})
        if (!button->isHidden())
            buttons.append(button);
    const int count = static_cast<int>(buttons.size());
    const int buttonGap = px(kShowButtonGap);
    // One button fills 440, two get 214 each and three get (440 - 24) / 3 = 138, rounded down. The
    // check of the count keeps the division from zero.
    const int buttonWidth = count > 0 ? (column - buttonGap * (count - 1)) / count : column;
    int x = left;
    for (TFendixButton *button : buttons) {
        button->setGeometry(x, top, buttonWidth, px(kShowButtonHeight));
        x += buttonWidth + buttonGap;
    }
}

// Asks for the store to be read again through the signal; the page's own texts change when
// RefreshStore is called.
void TFrameShowStore::ChangeStoreInfo()
{
    if (FStore == nullptr)
        return;
    // Taken before the popup runs, so the signal names the store that was edited even if the page
    // is given another one meanwhile.
    const int storeId = FStore->GetStoreId();
    TFrmEditStore::Execute(window(), this, *FStore);
    // Whatever the popup answered, the store is read again: other PCs may have changed it too.
    emit StoreSwitchAsked(storeId);
}

void TFrameShowStore::RequestWithdrawal()
{
    // The flag is checked besides the disabled button, so a second chain can't start by another
    // way than a click.
    if (FStore == nullptr || FWithdrawalRunning)
        return;
    // Set before the chain starts; set afterwards, it would undo the callback if that came at
    // once, and the button would stay disabled.
    FWithdrawalRunning = true;
    btnRequestWithdrawal->setEnabled(false);
    // The callback has to run however the chain ends, since nothing else here clears the flag. It
    // enables the button but leaves its visibility to RefreshStore.
    TWithdrawChain::Start(this, window(), this, *FStore, [this] {
        FWithdrawalRunning = false;
        btnRequestWithdrawal->setEnabled(true);
    });
}

// Needs a current user, which is used without a check.
void TFrameShowStore::LogOut()
{
    const TUser *user = CurrentUser();
    UmLogOut logOut;
    logOut.UserId = user->GetUserId();
    // The user's current store is named, not the one on this page; 0 stands for none.
    logOut.StoreId = user->CurrentStore() ? user->CurrentStore()->GetStoreId() : 0;
    logOut.ForceLogout = false;
    logOut.ExitAfterLogout = false;
    // The page ends nothing itself: whoever handles the message does the logging out.
    WindowMessages::Post(logOut);
}
