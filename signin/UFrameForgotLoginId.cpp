/*
 * Finds the login IDs registered under a name and mobile number, then lists them with the time
 * each was last used. Both steps point at one ID list. The first step's search runs through the
 * login window, and its answer is judged by how many entries that list then has. The second step
 * draws its rows from the same list, and draws them again once the code popup reports success.
 * Answers arrive asynchronously, so their handlers test a lifetime token before touching the
 * frame.
 */
#include "UFrameForgotLoginId.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UForgotLoginIds.h"
#include "UFrmLoginMain.h"
#include "UFrmMobileAuthentication.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UMobileVerifications.h"
#include "USignInControls.h"
#include "USignInPictures.h"
#include "UStringUtils.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace {

constexpr int kForgotIdFieldMaxLength = 30;
constexpr int kIdRowHeight = 40;
constexpr int kIdRowGap = 16;
constexpr int kIdScrollBarWidth = 8;
constexpr int kIdListTop = 76;
// Four rows fit without scrolling: 4 x 40 plus three gaps of 16 is 208. A fifth makes 264 and
// brings up the scroll bar. The list ends at 76 + 212 = 288, just above the error panel at 296.
constexpr int kIdListHeight = 212;
constexpr int kIdListBottomMargin = 16;

const QString kForgotIdLinkStyle = QStringLiteral("labels-captions-medium-primary-underline");

TFendixLinkLabel *MakeBackLink(QWidget *AFrame, TFrmLoginMain *AOwnerForm, int ATop)
{
    TFendixLinkLabel *link = MakeTextLink(
        AFrame, kForgotIdLinkStyle, QStringLiteral("text.Users.Accounts.MoveLoginPage"),
        QRect(kLoginFrameInset, ATop, kLoginFrameContentWidth, 22));
    // The frame is the context object of the connection, so the link stops calling once the frame
    // is destroyed. The window pointer may be null, and the click then does nothing.
    QObject::connect(link, &TFendixControl::Clicked, AFrame, [AOwnerForm] {
        if (AOwnerForm)
            AOwnerForm->ShowLogin();
    });
    return link;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFrameForgotLoginId01

TFrameForgotLoginId01::TFrameForgotLoginId01(QWidget *AParent, TFrmLoginMain *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    resize(kLoginFrameWidth, kLoginFrameHeight);
    lblTitle = MakeLoginFrameTitle(this, QStringLiteral("text.Users.Accounts.titleFindLoginId"));
    lblDesc = MakeWrappedLabel(this, QStringLiteral("labels-captions-regular-grey"),
                               QStringLiteral("text.Users.Accounts.descFindLoginId"),
                               QRect(kLoginFrameInset, 66, kLoginFrameContentWidth, 38));
    edtUserName = MakeInputBox(this, QStringLiteral("text.Users.Accounts.UserName"),
                               QRect(kLoginFrameInset, 112, kLoginFrameContentWidth, 52),
                               kForgotIdFieldMaxLength);
    // The name box asks for an open IME and the Korean keyboard, so a Korean name can be typed
    // without switching first.
    edtUserName->SetImeMode(TImeMode::imOpen);
    edtUserName->SetKeyboardType(TKeyboardType::ktKorean);
    edtUserPhone = MakeDigitsBox(this, QStringLiteral("text.Users.Accounts.UserPhone"),
                                 QRect(kLoginFrameInset, 186, kLoginFrameContentWidth, 52),
                                 kForgotIdFieldMaxLength);
    lblError = MakeTextLabel(this, QStringLiteral("labels-captions-regular-red"),
                             QStringLiteral("text.Users.Accounts.ErrorFindLoginId"),
                             QRect(kLoginFrameInset, 258, kLoginFrameContentWidth, 20));
    lblError->setVisible(false);
    btnFindLoginId = MakeTextButton(this, QStringLiteral("buttons-depressed-medium-primary"),
                                    QStringLiteral("text.Users.Accounts.ForgotLoginIdTitle"),
                                    QRect(kLoginFrameInset, 284, kLoginFrameContentWidth, 48));
    linkLogin = MakeBackLink(this, AOwnerForm, 348);

    // The rule functions run long after this constructor has returned, so each one keeps its own
    // copy of the texts.
    const TSignInText text = SignInText();
    SetBoxRule(edtUserName,
               [text](const QString &AText) { return SignInRules::CheckForgotName(AText, text); });
    SetBoxRule(edtUserPhone, [text](const QString &AText) {
        return SignInRules::CheckMobileNumber(AText, text);
    });
    for (TFendixEdit *box : {edtUserName, edtUserPhone})
        connect(box, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    // Enter in the phone box calls the search directly and does not look at the button's enabled
    // state. FindLoginId therefore repeats the conditions of UpdateActions.
    OnBoxEnter(edtUserPhone, [this] { FindLoginId(); });
    connect(btnFindLoginId, &TFendixControl::Clicked, this, [this] { FindLoginId(); });
    UpdateActions();
}

void TFrameForgotLoginId01::RefreshInfo(TForgotLoginIdList *ALoginIds)
{
    // Only the pointer is kept. The list must stay alive while this frame can still receive a
    // search answer, because the success handler reads its count.
    FForgotLoginIds = ALoginIds;
}

void TFrameForgotLoginId01::Clear()
{
    for (TFendixEdit *box : {edtUserName, edtUserPhone}) {
        box->SetText(QString());
        // Comes after the text change, so that the emptied box starts out as valid and not as a
        // failed entry.
        box->ForceValidState();
    }
    lblError->setVisible(false);
    FSearching = false;
    UpdateActions();
}

// The button needs two filled boxes and no search under way. Whether the contents are well formed
// is checked later, in FindLoginId, so that a press can show the user what is wrong.
void TFrameForgotLoginId01::UpdateActions()
{
    btnFindLoginId->setEnabled(!FSearching && !edtUserName->Text().isEmpty()
                               && !edtUserPhone->Text().isEmpty());
}

void TFrameForgotLoginId01::FindLoginId()
{
    if (FSearching || edtUserName->Text().isEmpty() || edtUserPhone->Text().isEmpty())
        return;
    // The number is rewritten in its separated form before it is validated. The rule, the search
    // and the second step thus work with the same text that the user now sees in the box.
    edtUserPhone->SetText(StringUtil().AsSeparatedCellNumber(edtUserPhone->Text()));
    // Both results are taken before either is tested. Joined in one && expression, a bad name
    // would skip the phone check and the user would see one error at a time.
    const bool nameValid = edtUserName->Validate();
    const bool phoneValid = edtUserPhone->Validate();
    if (!nameValid || !phoneValid || !FOwnerForm)
        return;
    lblError->setVisible(false);
    // Set before the request goes out, so a second Enter or click returns at the top until one of
    // the two handlers clears it.
    FSearching = true;
    UpdateActions();
    // Copies of what was searched for. The success handler passes these on, so an edit made while
    // waiting does not reach the second step.
    const QString name = edtUserName->Text();
    const QString phone = edtUserPhone->Text();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // This call takes the failure handler first and the success handler second, the reverse of
    // SendVerificationCode further down.
    FOwnerForm->FindMaskedLoginIdListAsync(
        name, phone,
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            FSearching = false;
            UpdateActions();
            // The search did not answer: said plainly, apart from "no such ID" under the boxes.
            ShowSignInToast(
                FOwnerForm, TSignInToastKind::stkWarning,
                LocaleText(AErrors.HasCode(QStringLiteral("REQUEST_FAIL"))
                               ? QStringLiteral("errors.account.networkError")
                               : QStringLiteral("text.Users.Accounts.ErrorFindLoginIdFailed")));
        },
        [this, alive, name, phone](TObject *) {
            if (!alive.IsAlive())
                return;
            FSearching = false;
            UpdateActions();
            // An answer without IDs also arrives here as a success, and shows the red line instead
            // of a toast. ShowLoginId02 takes the phone before the name, while the search takes
            // the name first. Both are strings, so the compiler would not notice a swap.
            if (FForgotLoginIds && FForgotLoginIds->Count() > 0)
                FOwnerForm->ShowLoginId02(phone, name);
            else
                lblError->setVisible(true);
        });
}

// ---------------------------------------------------------------------------------------------
// TFrameLoginIdItem

TFrameLoginIdItem::TFrameLoginIdItem(QWidget *AParent) : TFendixFormBase(AParent)
{
    // The same width as the list panel of the second step: the content width less the scroll bar
    // and a gap of 4.
    resize(kLoginFrameContentWidth - kIdScrollBarWidth - 4, kIdRowHeight);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-rounded-grey"),
                                            QRect(0, 0, width(), kIdRowHeight));
    lblLoginId = MakeTextLabel(panel, QStringLiteral("labels-body2-medium-black"), {},
                               QRect(14, 0, 96, kIdRowHeight));
    lblLoginId->SetEllipsis(true);
    lblLoginId->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // Starts where the ID label ends (14 + 96 = 110). Its width of the row less 122 leaves a
    // margin of 12 at the right edge.
    lblLastLoggedInDateTime =
        MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"), {},
                      QRect(110, 0, width() - 122, kIdRowHeight), TAlignment::taRightJustify);
    lblLastLoggedInDateTime->SetVerticalAlignment(TVerticalAlignment::tlCenter);
}

TFrameLoginIdItem *TFrameLoginIdItem::Attach(QWidget *AParent)
{
    return TFendixFormBase::CreateForm<TFrameLoginIdItem>(AParent);
}

void TFrameLoginIdItem::RefreshInfo(const TForgotLoginId &AForgotLoginId)
{
    lblLoginId->SetText(AForgotLoginId.loginId());
    lblLastLoggedInDateTime->SetText(
        SignInRules::LastLoginText(AForgotLoginId.lastLoginAt(), SignInText()));
}

// ---------------------------------------------------------------------------------------------
// TFrameForgotLoginId02

TFrameForgotLoginId02::TFrameForgotLoginId02(QWidget *AParent, TFrmLoginMain *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    resize(kLoginFrameWidth, kLoginFrameHeight);
    lblTitle = MakeLoginFrameTitle(this, QStringLiteral("text.Users.Accounts.titleFoundLoginIds"));
    panelContent = MakeControl<TFendixPanel>(
        this, QStringLiteral("panel-noborder"),
        QRect(kLoginFrameInset, kIdListTop, kLoginFrameContentWidth, kIdListHeight));
    // Narrower than its parent by 12, which leaves a strip of 8 for the scroll bar and a gap of 4
    // between the two.
    sbList = MakeControl<TFendixPanel>(
        panelContent, QStringLiteral("panel-noborder"),
        QRect(0, 0, kLoginFrameContentWidth - kIdScrollBarWidth - 4, kIdListHeight));
    sbVert = MakeScrollBar(panelContent, "");
    sbVert->setGeometry(kLoginFrameContentWidth - kIdScrollBarWidth, 0, kIdScrollBarWidth,
                        kIdListHeight);
    sbVert->setVisible(false);
    // Covers the whole content area, scroll bar included. RebuildRows lays it over the list while
    // the rows change.
    panelTrick = MakeControl<TFendixPanel>(panelContent, QStringLiteral("panel-noborder"),
                                           QRect(0, 0, kLoginFrameContentWidth, kIdListHeight));
    panelTrick->setVisible(false);

    panelError =
        MakeControl<TFendixPanel>(this, QStringLiteral("panel-noborder"),
                                  QRect(kLoginFrameInset, 296, kLoginFrameContentWidth, 24));
    imgError = new TFendixImage(panelError);
    imgError->setGeometry(0, 2, 20, 20);
    imgError->SetImageCollection(&SignInImages());
    imgError->SetImageIndex(SignInPictures::piError);
    lblError = MakeTextLabel(panelError, QStringLiteral("labels-captions-regular-red"),
                             QStringLiteral("text.Users.Accounts.AuthenticationFailed"),
                             QRect(26, 0, kLoginFrameContentWidth - 26, 24));
    lblError->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnMobileVerification =
        MakeTextButton(this, QStringLiteral("buttons-outlined-medium-primary"),
                       QStringLiteral("text.Users.Accounts.CheckAllLoginIdAfterMobileVerification"),
                       QRect(kLoginFrameInset, 324, kLoginFrameContentWidth, 44));
    btnFindPassword = MakeTextButton(this, QStringLiteral("buttons-depressed-medium-primary"),
                                     QStringLiteral("text.Users.Accounts.SearchPassword"),
                                     QRect(kLoginFrameInset, 376, kLoginFrameContentWidth, 44));
    linkLogin = MakeBackLink(this, AOwnerForm, 430);

    connect(sbVert, &QScrollBar::valueChanged, this, [this](int AValue) { ScrollTo(AValue); });
    connect(btnMobileVerification, &TFendixControl::Clicked, this, [this] { VerifyMobile(); });
    connect(btnFindPassword, &TFendixControl::Clicked, this, [this] {
        if (FOwnerForm)
            FOwnerForm->ShowPassword01(false);
    });
    // Catches the wheel and drags over the gaps between rows. The rows and their child widgets get
    // the same filter when RebuildRows creates them.
    sbList->installEventFilter(this);
}

// Undoes what a successful VerifyMobile changed: the hidden button and error panel, and the taller
// list. It also clears the phone number, so it has to run before RefreshInfo. Run afterwards, it
// would leave VerifyMobile without a number to send the code to.
void TFrameForgotLoginId02::Reset()
{
    sbVert->setVisible(false);
    btnMobileVerification->setVisible(true);
    panelError->setVisible(true);
    ShowVerificationError(false);
    const double scale = EffectiveScaleFactor(this);
    // Sizes set after construction are multiplied by the current scale by hand; at 1.5 the height
    // of 212 becomes 318.
    panelContent->resize(panelContent->width(), qRound(kIdListHeight * scale));
    sbList->resize(sbList->width(), panelContent->height());
    FUserPhone.clear();
}

// Switches the icon and the text but not the panel around them, whose visibility Reset and
// VerifyMobile set separately.
void TFrameForgotLoginId02::ShowVerificationError(bool AShown)
{
    imgError->setVisible(AShown);
    lblError->setVisible(AShown);
}

void TFrameForgotLoginId02::RefreshInfo(TForgotLoginIdList *AForgotLoginIds,
                                        const QString &AUserPhone, const QString &AUserName)
{
    FForgotLoginIdList = AForgotLoginIds;
    FUserPhone = AUserPhone;
    FUserName = AUserName;
    RebuildRows();
}

QList<TFrameLoginIdItem *> TFrameForgotLoginId02::ShownRows() const
{
    QList<TFrameLoginIdItem *> rows;
    // Asks whether the row would show if the list panel did. The answer is therefore right even
    // while the whole frame is hidden, when isVisible would be false for each row.
    for (TFrameLoginIdItem *row : FrameLoinIdItemList)
        if (row->isVisibleTo(sbList))
            rows.append(row);
    return rows;
}

void TFrameForgotLoginId02::RebuildRows()
{
    // Rows are hidden, not deleted, and used again below. If five IDs were listed before and two
    // are now, the last three rows simply stay hidden.
    for (TFrameLoginIdItem *row : FrameLoinIdItemList)
        row->hide();
    panelTrick->show();
    panelTrick->raise();
    // The offset and the bar return to zero together, because the rows below are placed as if
    // unscrolled. An old offset left here would shift them by a wrong amount on the next scroll.
    FPosition = 0;
    {
        const QSignalBlocker quiet(sbVert);
        sbVert->SetPosition(0);
    }
    const double scale = EffectiveScaleFactor(this);
    // Height and gap are rounded separately. At a scale of 1.25 they are 50 and 20, so rows start
    // at 0, 70, 140 and so on.
    const int rowHeight = qRound(kIdRowHeight * scale);
    int y = 0;
    const int count = FForgotLoginIdList ? FForgotLoginIdList->Count() : 0;
    for (int i = 0; i < count; ++i) {
        // The index grows by one each round, so at most one row is missing here and a single
        // append is enough.
        if (i >= FrameLoinIdItemList.size()) {
            TFrameLoginIdItem *row = TFrameLoginIdItem::Attach(sbList);
            row->installEventFilter(this);
            // Mouse and wheel events go first to the widget under the pointer, often a label
            // inside the row. Without the filter on the children, the list would not scroll there.
            for (QWidget *child : row->findChildren<QWidget *>())
                child->installEventFilter(this);
            FrameLoinIdItemList.append(row);
        }
        TFrameLoginIdItem *row = FrameLoinIdItemList[i];
        row->setGeometry(0, y, sbList->width(), rowHeight);
        row->RefreshInfo(*FForgotLoginIdList->Items(i));
        row->show();
        y += rowHeight + qRound(kIdRowGap * scale);
    }
    // The rows end where the last one ends; the gap after it is no content.
    const int total = count > 0 ? y - qRound(kIdRowGap * scale) : 0;
    // At scale 1 in the starting height of 212, four rows total 208 and need no bar, while five
    // total 5 x 56 - 16 = 264 and do.
    sbVert->setVisible(total > sbList->height());
    // The maximum is the full content height, not the last scroll position. ScrollTo takes off the
    // visible height itself.
    sbVert->SetMax(total);
    sbVert->SetPageSize(sbList->height());
    panelTrick->hide();
}

// The one place that moves the rows, for the bar, the wheel and dragging alike. It shifts them by
// the difference from FPosition, so that field must match where the rows really stand.
void TFrameForgotLoginId02::ScrollTo(int APosition)
{
    // A hidden bar means the rows fit, so there is nothing to scroll.
    if (!sbVert->isVisible() || sbVert->Max() <= 0)
        return;
    // With 264 of content in a view of 212 the range is 0 to 52, so a request for 80 gives 52. The
    // inner max keeps the upper bound from falling below zero, which std::clamp does not allow.
    const int position = std::clamp(APosition, 0, std::max(0, sbVert->Max() - sbList->height()));
    const int delta = position - FPosition;
    if (delta == 0)
        return;
    FPosition = position;
    for (TFrameLoginIdItem *row : FrameLoinIdItemList)
        row->move(row->x(), row->y() - delta);
    // The bar has to follow wheel and drag moves too. Its signal is blocked because valueChanged
    // would call this method again.
    const QSignalBlocker quiet(sbVert);
    sbVert->SetPosition(position);
}

bool TFrameForgotLoginId02::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::Wheel:
        // A usual wheel notch reports 120, which gives a step of 20 pixels. Turning the wheel away
        // from the user is positive and moves towards the top.
        ScrollTo(FPosition - static_cast<QWheelEvent *>(AEvent)->angleDelta().y() / 6);
        return true;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->button() == Qt::LeftButton)
            FPrevY = qRound(mouse->globalPosition().y());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->buttons() & Qt::LeftButton) {
            const int y = qRound(mouse->globalPosition().y());
            // Dragging down lowers the position, so the content follows the pointer. FPrevY is
            // renewed on each move, so each step counts from the last one and not from the press.
            ScrollTo(FPosition - (y - FPrevY));
            FPrevY = y;
        }
        break;
    }
    default:
        break;
    }
    return TFendixFormBase::eventFilter(AWatched, AEvent);
}

void TFrameForgotLoginId02::VerifyMobile()
{
    if (FVerifying)
        return;
    FVerifying = true;
    btnMobileVerification->setEnabled(false);
    ShowVerificationError(false);
    panelError->setVisible(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The common end of the paths that get an answer: code not sent, popup closed without success,
    // and code accepted. It tests the token itself, because the frame may have been destroyed
    // while the popup was open.
    const auto ended = [this, alive](bool AVerified) {
        if (!alive.IsAlive())
            return;
        FVerifying = false;
        btnMobileVerification->setEnabled(true);
        if (!AVerified) {
            ShowVerificationError(true);
            return;
        }
        // The full IDs: the verification and its error line go, the list takes their room.
        panelError->setVisible(false);
        btnMobileVerification->setVisible(false);
        const double scale = EffectiveScaleFactor(this);
        // The list now reaches to 16 above the password button. At scale 1 that is 376 - 76 - 16 =
        // 284, room for five rows (264) without scrolling.
        panelContent->resize(panelContent->width(), btnFindPassword->y() - panelContent->y()
                                                        - qRound(kIdListBottomMargin * scale));
        sbList->resize(sbList->width(), panelContent->height());
        sbVert->resize(sbVert->width(), panelContent->height());
        // Must follow the resizing, since it compares the content with the new height to decide on
        // the scroll bar. It reads the same list that was handed to the popup.
        RebuildRows();
    };
    MobileVerificationHandler()->SendVerificationCode(
        FUserPhone,
        [this, alive, ended](TObject *) {
            if (!alive.IsAlive())
                return;
            // The popup is placed over the login window, or over this frame's own top-level window
            // if there is none.
            QWidget *over = FOwnerForm ? static_cast<QWidget *>(FOwnerForm) : window();
            const TModalResult result =
                TFrmMobileAuthentication::Execute(over, FForgotLoginIdList, FUserPhone, FUserName);
            ended(result == ModalResults::mrOk);
        },
        [ended](TObject *, int, const TGqlErrors &, const QString &) { ended(false); });
}
