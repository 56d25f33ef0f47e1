/*
 * Holds the smaller popups of the withdrawal: the choice of an agency and the notices that end a
 * run. In the choice popup each row reports its selection by signal, and the form clears the other
 * rows and passes the chosen agency on as a modal result. The notices share one base, which adds a
 * single button under the message layout; each constructor then writes its own title and text.
 * What they show travels through the data and object lists that the static Execute methods fill,
 * so those lists and the constructors must agree on positions.
 */
#include "UWithdrawPopups.h"

#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixRadio.h"
#include "UFendixStyleApply.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UWithdrawRules.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// Design sizes.
constexpr int kNoticeWidth = 400;
constexpr int kNoticeSide = 24;
constexpr int kNoticeTitleTop = 40;
constexpr int kNoticeButtonHeight = 48;
constexpr int kNoticeBottom = 24;
constexpr int kAgencyItemHeight = 56;
constexpr int kAgencyItemGap = 8;
constexpr int kAgencyListTop = 96;
constexpr int kResultRowHeight = 28;
constexpr int kResultRowsTop = 92;
constexpr int kResultRows = 5;

// Styles of a row's panel: the first while its radio is checked, the second otherwise.
const QString kFocusedItem = QStringLiteral("panels-store-product-item-focused");
const QString kItem = QStringLiteral("panels-outlined-dark");

} // namespace

// ---- Agency choice ----------------------------------------------------------------------------

TFrameSelectDeliveryAgencyForWithdrawItem::TFrameSelectDeliveryAgencyForWithdrawItem(
    QWidget *AParent, const QString &AAgencyId, const QString &AName)
    : QWidget(AParent), FDeliveryAgencyId(AAgencyId)
{
    // The agency id is part of the name, so rows of different agencies can be told apart by it.
    setObjectName(QStringLiteral("FrameSelectDeliveryAgencyForWithdrawItem_") + AAgencyId);
    panelItem = MakeControl<TFendixPanel>(this, kItem, QRect());
    // The panel and the name let presses through to the row, so a press beside the radio reaches
    // mousePressEvent and selects too.
    panelItem->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblDeliveryAgencyName = MakeTextLabel(this, QStringLiteral("labels-body1-regular-black"), {},
                                          QRect(), TAlignment::taLeftJustify);
    lblDeliveryAgencyName->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblDeliveryAgencyName->SetText(AName);
    lblDeliveryAgencyName->setAttribute(Qt::WA_TransparentForMouseEvents);
    rdSelect = MakeControl<TFendixRadio>(this, QStringLiteral("radio"), QRect());
    rdSelect->setObjectName(QStringLiteral("rdSelect"));
    rdSelect->SetShowText(false);
    rdSelect->SetGroup(QStringLiteral("withdrawAgency"));
    // A press on the row and a change of the radio itself both end up here. Unchecking restores
    // the plain style but emits nothing, so when AgencySelected clears the other rows it is not
    // called again by them.
    connect(rdSelect, &TFendixRadio::CheckChanged, this, [this] {
        panelItem->SetStyleId(rdSelect->Checked() ? kFocusedItem : kItem);
        ApplyStyle(panelItem, {});
        if (rdSelect->Checked())
            emit Selected(FDeliveryAgencyId);
    });
}

void TFrameSelectDeliveryAgencyForWithdrawItem::SetChecked(bool AChecked)
{
    rdSelect->SetChecked(AChecked);
}

void TFrameSelectDeliveryAgencyForWithdrawItem::mousePressEvent(QMouseEvent *AEvent)
{
    // A press can check the row but not uncheck it, so pressing the chosen agency again keeps the
    // choice.
    if (AEvent->button() == Qt::LeftButton)
        SetChecked(true);
    QWidget::mousePressEvent(AEvent);
}

void TFrameSelectDeliveryAgencyForWithdrawItem::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // The controls were created with empty rectangles and get their places here, all derived from
    // the height. At 352 x 56 the radio is 28 wide at x 18, and the name starts at 60 and is 268
    // wide, which leaves 24 free on the right.
    const int h = height();
    panelItem->setGeometry(rect());
    const int radio = h / 2;
    rdSelect->setGeometry(h / 3, (h - radio) / 2, radio, radio);
    lblDeliveryAgencyName->setGeometry(h / 3 + radio + h / 4, 0, width() - h - radio, h);
}

TFrmSelectDeliveryAgencyForWithdraw::TFrmSelectDeliveryAgencyForWithdraw(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs)
{
    QStringList agencies;
    for (const QVariant &value : Data())
        agencies.append(value.toString());
    // The popup grows by 64 for each agency and does not scroll. Two agencies give a list of 128
    // and a height of 96 + 128 + 16 + 48 + 24 = 312.
    const int listHeight = static_cast<int>(agencies.size()) * (kAgencyItemHeight + kAgencyItemGap);
    const int height = kAgencyListTop + listHeight + 16 + kNoticeButtonHeight + kNoticeBottom;
    auto *panel = AddPopupPanel(this, kNoticeWidth, height);
    const int width = kNoticeWidth - 2 * kNoticeSide;
    MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                  QStringLiteral("text.Withdraw.TitleSelectDeliveryAgency"),
                  QRect(kNoticeSide, 32, width, 28), TAlignment::taCenter);
    MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                  QStringLiteral("text.Withdraw.SubTitleSelectDeliveryAgency"),
                  QRect(kNoticeSide, 62, width, 20), TAlignment::taCenter);
    int top = kAgencyListTop;
    for (const QString &id : agencies) {
        const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(id);
        // An agency that is not in the list, or has no name there, is shown by its id, so its row
        // is still readable.
        const QString name = agency && !agency->AgencyName().isEmpty() ? agency->AgencyName() : id;
        auto *item = new TFrameSelectDeliveryAgencyForWithdrawItem(panel, id, name);
        item->setGeometry(kNoticeSide, top, width, kAgencyItemHeight);
        connect(item, &TFrameSelectDeliveryAgencyForWithdrawItem::Selected, this,
                [this](const QString &AId) { AgencySelected(AId); });
        FFrameList.append(item);
        top += kAgencyItemHeight + kAgencyItemGap;
    }
    const TPopupButtonPair buttons =
        AddPopupButtonPair(panel,
                           QRect(kNoticeSide, height - kNoticeBottom - kNoticeButtonHeight, width,
                                 kNoticeButtonHeight),
                           12, "btnCancel", QStringLiteral("text.Commons.Cancel"), "btnSelect",
                           QStringLiteral("text.Orders.CreateOrders.SelectFinish"));
    btnCancel = buttons.Second;
    btnSelect = buttons.Main;
    // Stays off until a row reports a selection; AgencySelected turns it on.
    btnSelect->setEnabled(false);
    connect(btnCancel, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    connect(btnSelect, &TFendixControl::Clicked, this, [this] {
        // The choice leaves the popup as a modal result, which the chain translates back into the
        // id. An agency without a result of its own gives mrNone, and the popup stays open.
        const TModalResult result = Withdraw::ResultOfAgency(FSelectedDeliveryAgency);
        if (result != ModalResults::mrNone)
            SetModalResult(result);
    });
}

TModalResult TFrmSelectDeliveryAgencyForWithdraw::Execute(QWidget *AParentForm,
                                                          TFendixFormAnalytic *ACaller,
                                                          const QStringList &AAgencyIds)
{
    // The ids go in as they come, and the constructor creates the rows in the same order.
    QVariantList data;
    for (const QString &id : AAgencyIds)
        data.append(id);
    return ExecuteWith<TFrmSelectDeliveryAgencyForWithdraw>(AParentForm, ACaller, data);
}

void TFrmSelectDeliveryAgencyForWithdraw::AgencySelected(const QString &AAgencyId)
{
    // The choice is stored before the other rows are cleared. Clearing changes their radios, but
    // an unchecked row does not emit Selected, so the stored id stays as it is.
    FSelectedDeliveryAgency = AAgencyId;
    for (TFrameSelectDeliveryAgencyForWithdrawItem *item : FFrameList)
        if (item->DeliveryAgencyId() != AAgencyId)
            item->SetChecked(false);
    btnSelect->setEnabled(!FSelectedDeliveryAgency.isEmpty());
}

// ---- Notices ----------------------------------------------------------------------------------

TWithdrawNoticeForm::TWithdrawNoticeForm(const TCreateArgs &AArgs, int AHeight,
                                         const QString &AButtonKey)
    : TMessagePopupForm(AArgs, kNoticeWidth, AHeight, kNoticeTitleTop,
                        AHeight - kNoticeBottom - kNoticeButtonHeight - 12)
{
    // The button hangs from the bottom edge. With a height of 240 its top is at 168, and the limit
    // passed to the base above is 156, which keeps 12 pixels between the message and the button.
    btnConfirm =
        MakeTextButton(panelMain, QStringLiteral("buttons-outlined-large-primary"), AButtonKey,
                       QRect(kNoticeSide, AHeight - kNoticeBottom - kNoticeButtonHeight,
                             kNoticeWidth - 2 * kNoticeSide, kNoticeButtonHeight));
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    connect(btnConfirm, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
}

TFrmResultWithdraw::TFrmResultWithdraw(const TCreateArgs &AArgs)
    : TWithdrawNoticeForm(AArgs, kResultRowsTop + kResultRows * kResultRowHeight + 96,
                          QStringLiteral("text.Commons.Confirm"))
{
    lblTitle->SetTextLocaleId(QStringLiteral("text.Withdraw.TitleResultWithdraw"));
    // The five rows take the place of the base's description.
    lblDesc->hide();
    // The order of these keys is also the order of FValues, which is filled by index at the end of
    // the constructor. A new row needs a new kResultRows, its key here and its value there. The
    // popup's height follows from the count: 92 + 5 * 28 + 96 = 328.
    const char *const keys[kResultRows] = {
        "text.Withdraw.ResultBankAccount", "text.Withdraw.ResultRequestedAmount",
        "text.Withdraw.ResultFee", "text.Withdraw.ResultExpectedDeposit",
        "text.Withdraw.ResultRemainingDeposit"};
    const int width = kNoticeWidth - 2 * kNoticeSide;
    for (int i = 0; i < kResultRows; ++i) {
        // The caption and its value share this rectangle, one aligned to the left and the other to
        // the right, so a long value such as the bank account has the full width less the caption.
        const QRect row(kNoticeSide, kResultRowsTop + i * kResultRowHeight, width,
                        kResultRowHeight);
        MakeTextLabel(panelMain, QStringLiteral("labels-captions-regular-grey"),
                      QLatin1String(keys[i]), row)
            ->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        TFendixLabel *value =
            MakeTextLabel(panelMain,
                          i == 3 ? QStringLiteral("labels-captions-medium-primary")
                                 : QStringLiteral("labels-captions-regular-black"),
                          {}, row, TAlignment::taRightJustify);
        value->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        FValues.append(value);
    }
    const auto *account =
        TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount>::Of(Objects().value(0));
    // Without a record the captions stay and the values remain blank.
    if (account == nullptr)
        return;
    const TWithdrawalAccount &bank = account->WithdrawalAccount();
    // The amount is the one stored by the request popup before it sent the request. With 10,000
    // and a fee of 300 the rows show 10,000, -300 and 9,700.
    const double amount = account->WithdrawalAmount();
    const double fee = account->GetWithdrawalFee();
    FValues[0]->SetText(bank.GetBank() + QLatin1Char(' ') + bank.GetAccountNumber()
                        + QStringLiteral(", ") + bank.GetDepositor());
    FValues[1]->SetText(Withdraw::WonText(amount));
    FValues[2]->SetText(QStringLiteral("-") + Withdraw::WonText(fee));
    FValues[3]->SetText(Withdraw::WonText(amount - fee));
    FValues[4]->SetText(Withdraw::WonText(account->GetDeposit()));
}

TModalResult TFrmResultWithdraw::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                         TDeliveryAgencyStoreWithdrawalAccount &AAccount)
{
    // The holder has to outlive the popup, which reads the record through it; it does, because
    // ExecuteWith returns the popup's result before this frame ends.
    TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount> holder(&AAccount);
    return ExecuteWith<TFrmResultWithdraw>(AParentForm, ACaller, {}, {&holder});
}

QStringList TFrmResultWithdraw::Values() const
{
    // The texts come out in row order: account, amount, fee, expected deposit, remaining deposit.
    QStringList values;
    for (const TFendixLabel *label : FValues)
        values.append(label->Text());
    return values;
}

TFrmBankInspectionTime::TFrmBankInspectionTime(const TCreateArgs &AArgs)
    : TWithdrawNoticeForm(AArgs, 240, QStringLiteral("text.Commons.Close"))
{
    lblTitle->SetTextLocaleId(QStringLiteral("text.Withdraw.TitleBankInspectionTime"));
    const auto *account =
        TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount>::Of(Objects().value(0));
    // The account may be missing, as when the owner's record could not be read. An empty window,
    // from either cause, is replaced by the general sentence.
    const QString window =
        account ? Withdraw::MaintenanceWindowText(account->GetBankMaintenance().Start,
                                                  account->GetBankMaintenance().End)
                : QString();
    lblDesc->SetText(
        (window.isEmpty() ? LocaleText(QStringLiteral("text.Withdraw.BankInspectionTime")) : window)
        + QLatin1Char('\n') + LocaleText(QStringLiteral("text.Withdraw.TryAgainLater")));
}

TModalResult TFrmBankInspectionTime::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                             const TDeliveryAgencyStoreWithdrawalAccount *AAccount)
{
    // The holder takes a pointer to a mutable record, so the const is cast away here. The popup's
    // constructor reads through a const pointer and changes nothing.
    TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount> holder(
        const_cast<TDeliveryAgencyStoreWithdrawalAccount *>(AAccount));
    // Without an account the list stays empty, so the constructor finds no object at all instead
    // of a holder around a null record.
    QList<QObject *> objects;
    if (AAccount != nullptr)
        objects.append(&holder);
    return ExecuteWith<TFrmBankInspectionTime>(AParentForm, ACaller, {}, objects);
}

TFrmStopPhoneAuthentication::TFrmStopPhoneAuthentication(const TCreateArgs &AArgs)
    : TWithdrawNoticeForm(AArgs, 240, QStringLiteral("text.Commons.Close"))
{
    lblTitle->SetTextLocaleId(QStringLiteral("text.MobileAuth.TitleStopPhoneAuth"));
    // The minutes are worked out once from the milliseconds passed in. The text does not count
    // down while the popup is open.
    const int minutes = Withdraw::MinutesLeft(Data().value(0).toLongLong());
    lblDesc->SetText(
        LocaleText(QStringLiteral("text.MobileAuth.SubTitleStopPhoneAuth01")) + QLatin1Char('\n')
        + FormatLocaleTexts(LocaleText(QStringLiteral("text.MobileAuth.SubTitleStopPhoneAuth02")),
                            {QString::number(minutes)}));
}

TModalResult TFrmStopPhoneAuthentication::Execute(QWidget *AParentForm,
                                                  TFendixFormAnalytic *ACaller, qint64 ARemainingMs)
{
    // Milliseconds, not minutes; the constructor reads the value back as a 64-bit number and
    // converts it there.
    return ExecuteWith<TFrmStopPhoneAuthentication>(AParentForm, ACaller,
                                                    {QVariant::fromValue(ARemainingMs)});
}

TFrmWithdrawGuide::TFrmWithdrawGuide(const TCreateArgs &AArgs)
    : TWithdrawNoticeForm(AArgs, 300, QStringLiteral("text.Commons.Confirm"))
{
    FDeliveryAgencyId = Data().value(0).toString();
    lblTitle->SetTextLocaleId(QStringLiteral("text.Withdraw.TitleWithdrawGuide"));
    // The prefix ends in 0 and the loop adds 1 to 3, so the keys end in 01, 02 and 03. An id other
    // than the one tested here gets the second set of texts.
    const QString prefix = FDeliveryAgencyId == Withdraw::kQorvan
                               ? QStringLiteral("text.Withdraw.DescWithdrawGuideQorvan0")
                               : QStringLiteral("text.Withdraw.DescWithdrawGuideMarvento0");
    QStringList lines;
    for (int i = 1; i <= 3; ++i)
        lines.append(LocaleText(prefix + QString::number(i)));
    // Two lines shared by both agencies follow the three of their own, which makes five in all,
    // one per text line.
    lines.append(LocaleText(QStringLiteral("text.Withdraw.DescWithdrawGuideCommon02")));
    lines.append(LocaleText(QStringLiteral("text.Withdraw.DescWithdrawGuideCommon04")));
    lblDesc->SetText(lines.join(QLatin1Char('\n')));
}

TModalResult TFrmWithdrawGuide::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                        const QString &AAgencyId)
{
    return ExecuteWith<TFrmWithdrawGuide>(AParentForm, ACaller, {AAgencyId});
}
