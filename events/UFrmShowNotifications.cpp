/*
 * Hosts three lists under tabs (notices, order notifications, rider messages) and a notice page
 * laid over the whole window. The opening request travels as a positional list from DataOf to the
 * constructor, waits in FOpening and is carried out at the first show. A click on a tab and
 * SetActiveTabIndex both go through TabChanged, which has ShowOnly leave one list visible and then
 * refreshes it where needed. Closing takes two passes: the first close event is refused while the
 * newest notice number is dealt with, and the end of that step closes the window.
 */
#include "UFrmShowNotifications.h"

#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixTabControls.h"
#include "UFrameShowNotices.h"
#include "UFrameShowRiderMessages.h"
#include "UFrameShowStatusHistories.h"
#include "UGuiThreadCalls.h"
#include "ULocales.h"
#include "UNotices.h"
#include "UPressSettles.h"
#include "UWindowMessageQueue.h"

#include <QCloseEvent>

namespace {

// Design pixels.
constexpr int kNotificationsTitleTop = 16;
constexpr int kNotificationsTitleHeight = 32;
constexpr int kNotificationsSide = 24;
constexpr int kNotificationsCloseSide = 32;
constexpr int kNotificationsTabsTop = 64;
constexpr int kNotificationsTabsHeight = 48;
// 64 + 48 = 112, which leaves 650 - 112 = 538 for the lists.
constexpr int kNotificationsContentsTop = kNotificationsTabsTop + kNotificationsTabsHeight;

// The order has to match TTab, since a key's position is its tab index; the length also sets the
// upper limit in SetActiveTabIndex.
constexpr const char *kNotificationsTabKeys[] = {"text.Notices.Commons.Notices",
                                                 "text.Notices.Commons.OrderNotifications",
                                                 "text.Messages.RiderMessage"};

} // namespace

TFrmShowNotifications::TFrmShowNotifications(const TCreateArgs &AArgs,
                                             std::vector<double> *ANewRiderMessages)
    : TFendixPopupForm(AArgs), FNewRiderMessages(ANewRiderMessages)
{
    setObjectName(QStringLiteral("FrmShowNotifications"));
    setWindowTitle(QStringLiteral("알림"));
    panelMain = AddPopupPanel(this, kWidth, kHeight);
    lblTitle = AddPopupLabel(
        panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
        QStringLiteral("text.Notices.Commons.Notifications"),
        QRect(kNotificationsSide, kNotificationsTitleTop, 400, kNotificationsTitleHeight),
        TAlignment::taLeftJustify, false, this);
    btnClose = AddPopupCloseButton(panelMain, "btnClose",
                                   QRect(kWidth - kNotificationsSide - kNotificationsCloseSide,
                                         kNotificationsTitleTop, kNotificationsCloseSide,
                                         kNotificationsCloseSide));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });

    tabNotices = new TFendixTabHeader(panelMain);
    tabNotices->setObjectName(QStringLiteral("tabNotices"));
    tabNotices->SetStyleId(QStringLiteral("tabs-sub-navigation"));
    // Three tabs of 262 fill the window's 786 exactly, so another tab needs a new width.
    tabNotices->SetTabSize(kTabWidth);
    tabNotices->SetPageButtonSize(0);
    for (const char *key : kNotificationsTabKeys) {
        TTabHeaderItem *tab = tabNotices->Tabs().Add();
        tab->SetTextLocaleId(QLatin1String(key));
        tab->SetText(LocaleText(QLatin1String(key)));
        tab->SetSize(kTabWidth);
    }
    tabNotices->setGeometry(0, kNotificationsTabsTop, kWidth, kNotificationsTabsHeight);
    // The first tab is chosen before the frames exist, and TabChanged would use them. The flag
    // marks a change made by code, which the handler connected below ignores.
    FSwitchingTab = true;
    tabNotices->SetActiveTabIndex(ttNotices);
    FSwitchingTab = false;
    connect(tabNotices, &TFendixTabHeader::TabChanged, this, [this] {
        if (!FSwitchingTab)
            TabChanged();
    });

    panelContents = new TFendixPanel(panelMain);
    panelContents->setObjectName(QStringLiteral("panelContents"));
    panelContents->SetStyleId(QStringLiteral("panels-background"));
    panelContents->setGeometry(0, kNotificationsContentsTop, kWidth,
                               kHeight - kNotificationsContentsTop);
    // The three lists lie on top of each other in the same rectangle, all hidden; ShowOnly brings
    // out one.
    FFrameShowNotices = CreateForm<TFrameShowNotices>(panelContents);
    FFrameShowStatusHistories = CreateForm<TFrameShowStatusHistories>(panelContents);
    FFrameShowRiderMessages = CreateForm<TFrameShowRiderMessages>(panelContents);
    for (QWidget *frame : std::initializer_list<QWidget *>{
             FFrameShowNotices, FFrameShowStatusHistories, FFrameShowRiderMessages}) {
        frame->setGeometry(panelContents->rect());
        frame->hide();
    }
    // The notice's page covers the whole window, title and tabs too.
    FFrameShowNoticeDetail = CreateForm<TFrameShowNoticeDetail>(this);
    FFrameShowNoticeDetail->setGeometry(0, 0, kWidth, kHeight);
    FFrameShowNoticeDetail->hide();

    FFrameShowNotices->OnOpenNotice = [this](const TNoticeDetailArgs &AArgs) {
        ShowNoticeDetail(AArgs);
    };
    // Only the way back marks the notice as read in the list, and only when its arguments ask for
    // it; a banner notice opened at the start does not.
    connect(FFrameShowNoticeDetail, &TFrameShowNoticeDetail::BackClicked, this, [this] {
        if (FFrameShowNoticeDetail->Args().MarkAsRead)
            SetNoticeRead(FFrameShowNoticeDetail->Args().NoticeId);
        ShowNoticeList();
    });
    connect(FFrameShowNoticeDetail, &TFrameShowNoticeDetail::CloseClicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    // A row opens its page only when the window closes: never under a window that stays.
    const auto closeForRow = [this] {
        // The answer false tells the row that the window stays, so the row has to leave its page
        // unopened.
        if (!CanClose())
            return false;
        SetModalResult(ModalResults::mrOk);
        return true;
    };
    FFrameShowStatusHistories->OnCloseWindow = closeForRow;
    FFrameShowStatusHistories->OnSwitchTab = [this](int ATab) { SetActiveTabIndex(ATab); };
    FFrameShowRiderMessages->OnCloseWindow = closeForRow;

    // The positions are those DataOf writes: 0 to 7 describe the notice, 8 is the tab. A shorter
    // list leaves the notice at its defaults, and a missing tab becomes -1, which opens the
    // notices.
    if (AArgs.Data.size() >= 8) {
        FOpening.NoticeId = AArgs.Data.value(0).toInt();
        FOpening.NoticeType = static_cast<TNoticesType>(AArgs.Data.value(1).toInt());
        FOpening.Title = AArgs.Data.value(2).toString();
        FOpening.CreatedAt = AArgs.Data.value(3).toDouble();
        FOpening.IsBannerNotice = AArgs.Data.value(4).toBool();
        FOpening.PublisherType = static_cast<TNoticePublisherType>(AArgs.Data.value(5).toInt());
        FOpening.PublisherName = AArgs.Data.value(6).toString();
        FOpening.ContentsHtml = AArgs.Data.value(7).toString();
    }
    FOpening.TabIndex = AArgs.Data.size() >= 9 ? AArgs.Data.value(8).toInt() : -1;
}

TFrmShowNotifications::~TFrmShowNotifications() = default;

// Flattens the parameters into the list the constructor reads by position, with the enums as
// integers. A field added here has to keep the order and be read there too.
QVariantList TFrmShowNotifications::DataOf(const TNoticeParams *AParams)
{
    if (!AParams)
        return {0, 0, QString(), 0.0, false, 0, QString(), QString(), -1};
    return {AParams->NoticeId,       static_cast<int>(AParams->NoticeType),
            AParams->Title,          AParams->CreatedAt,
            AParams->IsBannerNotice, static_cast<int>(AParams->PublisherType),
            AParams->PublisherName,  AParams->ContentsHtml,
            AParams->TabIndex};
}

TModalResult TFrmShowNotifications::Execute(QWidget *AParentForm, const TNoticeParams *AParams,
                                            std::vector<double> *ANewRiderMessages)
{
    // The maker only passes the pointer on: the window reads the rider message list anew at each
    // visit to that tab, so the list has to outlive it.
    return ExecuteMade(AParentForm, nullptr, DataOf(AParams),
                       [ANewRiderMessages](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowNotifications(AArgs, ANewRiderMessages);
                       });
}

void TFrmShowNotifications::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // Later show events keep the page the user is on; the opening request counts once.
    if (FOpened)
        return;
    FOpened = true;
    // A notice goes before a tab: with notice 15 and tab 2 the page of notice 15 opens.
    if (FOpening.NoticeId > 0) {
        TNoticeDetailArgs args;
        args.NoticeId = FOpening.NoticeId;
        args.NoticeType = FOpening.NoticeType;
        args.ContentsHtml = FOpening.ContentsHtml;
        args.PublisherName = FOpening.PublisherName;
        args.PublisherType = FOpening.PublisherType;
        args.MarkAsRead = !FOpening.IsBannerNotice;
        args.NoticedAt = FOpening.CreatedAt;
        args.Title = FOpening.Title;
        ShowNoticeDetail(args);
        return;
    }
    if (FOpening.TabIndex < 0)
        ShowNoticeList();
    else
        SetActiveTabIndex(FOpening.TabIndex);
}

int TFrmShowNotifications::ActiveTabIndex() const
{
    return tabNotices->ActiveTabIndex();
}

bool TFrmShowNotifications::IsDetailShown() const
{
    // Reads the page's own hidden flag, so the answer does not depend on whether the window itself
    // is on the screen.
    return !FFrameShowNoticeDetail->isHidden();
}

void TFrmShowNotifications::SetActiveTabIndex(int AIndex)
{
    // An index out of range goes to the nearest tab: -1 becomes 0 and 7 becomes 2.
    const int index = std::clamp(AIndex, 0, static_cast<int>(std::size(kNotificationsTabKeys)) - 1);
    FSwitchingTab = true;
    tabNotices->SetActiveTabIndex(index);
    FSwitchingTab = false;
    // Called directly with the signal muted, so the contents are refreshed exactly once, even if
    // the tab was already the active one.
    TabChanged();
}

void TFrmShowNotifications::ShowOnly(QWidget *AFrame)
{
    // Both flags have to be read before the widgets below change, or the old state is lost.
    // Choosing the list that already shows counts as no replacement.
    const bool fromNotice = !FFrameShowNoticeDetail->isHidden();
    const bool replaced = fromNotice || AFrame->isHidden();
    FFrameShowNoticeDetail->hide();
    panelMain->show();
    for (QWidget *frame : std::initializer_list<QWidget *>{
             FFrameShowNotices, FFrameShowStatusHistories, FFrameShowRiderMessages})
        frame->setVisible(frame == AFrame);
    // What shows now came under the press that led here (back from a notice: the whole window;
    // another tab: its list).
    if (replaced && isVisible()) {
        TPressSettle::Came(fromNotice ? panelMain : AFrame);
        TPressSettle::CameUnderLastPress();
    }
}

void TFrmShowNotifications::TabChanged()
{
    switch (tabNotices->ActiveTabIndex()) {
    case ttOrderNotifications:
        ShowOnly(FFrameShowStatusHistories);
        FFrameShowStatusHistories->RefreshContents();
        break;
    case ttRiderMessages:
        ShowOnly(FFrameShowRiderMessages);
        // Without a list from the caller the frame gets an empty one, meaning no new messages to
        // point out.
        FFrameShowRiderMessages->RefreshContents(FNewRiderMessages ? *FNewRiderMessages
                                                                   : std::vector<double>());
        break;
    default:
        ShowNoticeList();
        break;
    }
}

void TFrmShowNotifications::ShowNoticeList()
{
    // Reached from the notice page too, so the header is brought in line first, muted because
    // TabChanged would call back into this method.
    if (tabNotices->ActiveTabIndex() != ttNotices) {
        FSwitchingTab = true;
        tabNotices->SetActiveTabIndex(ttNotices);
        FSwitchingTab = false;
    }
    ShowOnly(FFrameShowNotices);
    // Loads only while no last notice number is known and no read runs, so coming back from a
    // notice keeps the loaded list.
    if (FFrameShowNotices->LastNoticeId() == 0 && !FFrameShowNotices->IsLoading())
        FFrameShowNotices->RefreshContents(true);
    // The user is looking at the notices: the bell shows nothing new any more.
    UmSetNotificationIcon icon;
    icon.Index = 0;
    WindowMessages::Send(icon);
}

void TFrmShowNotifications::ShowNoticeDetail(const TNoticeDetailArgs &AArgs)
{
    // Title and tabs go with panelMain; ShowOnly is the way back and shows them again.
    panelMain->hide();
    FFrameShowNoticeDetail->show();
    FFrameShowNoticeDetail->raise();
    FFrameShowNoticeDetail->RefreshContent(AArgs);
    // The notice's page replaced the list under the press that opened it: the second press of a
    // double press on a row lands on the notice's text, and selects nothing there.
    if (isVisible())
        TPressSettle::Came(FFrameShowNoticeDetail);
}

void TFrmShowNotifications::SetNoticeRead(int ANoticeId)
{
    FFrameShowNotices->SetNoticeRead(ANoticeId);
}

// The first close with no read running gets as far as UpdateLastNoticeId and is refused. When that
// step has ended, FUpdated is set and the window is closed anew; that second event passes both
// tests and reaches the base class.
void TFrmShowNotifications::closeEvent(QCloseEvent *AEvent)
{
    // Nothing closes the window while a read runs; after the newest notice was sent it closes.
    if (!CanClose()) {
        AEvent->ignore();
        return;
    }
    if (!FUpdated) {
        AEvent->ignore();
        UpdateLastNoticeId();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

bool TFrmShowNotifications::CanClose() const
{
    return !FFrameShowNotices->IsLoading() && !FFrameShowRiderMessages->IsReading();
}

void TFrmShowNotifications::UpdateLastNoticeId()
{
    // Further clicks on the close button while the call runs must not send the number again.
    if (FUpdating)
        return;
    FUpdating = true;
    const int newest = FFrameShowNotices->HighestLoadedNoticeId();
    // Runs after success and failure alike, so a server that cannot be reached does not keep the
    // window open.
    auto ended = [this] {
        FUpdated = true;
        FUpdating = false;
        SetModalResult(ModalResults::mrOk);
    };
    // Without a notice loaded there is nothing to tell: sending 0 would make every notice new
    // again for the user. Nor is there when the server has this one or a newer one already (the
    // user read further in another store's notices): an older one would undo that.
    if (newest <= 0 || newest <= FFrameShowNotices->LastNoticeId()) {
        // Put off until the running close event has returned, because it closes the window again
        // and would otherwise run inside the event that was just refused.
        CallLater(this, ended);
        return;
    }
    // Kept in a member because the call ends after this method has returned.
    FUpdateCall = std::make_unique<TNoticeList>();
    FUpdateCall->UpdateUserLastNoticeIdAsync(
        newest, [ended](TObject *) { ended(); },
        [ended](TObject *, int, const TGqlErrors &, const QString &) { ended(); });
}
