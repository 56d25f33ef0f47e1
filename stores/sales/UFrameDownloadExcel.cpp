/*
 * Takes the spreadsheet export of completed orders from the click to the end of the wait. The
 * control swaps between two faces, a download button and a "preparing" line with a stop button. A
 * click copies the page's filters, has the popup confirm them and sends the request; the reply
 * switches the face and starts the expiry timer. Stopping, a failed request and expiry all go
 * through actAbortDownloadExecute, while ExcelDownloadFinished ends a normal run, and both return
 * to SetCanDownload. Messages to the main window carry the control's Handle, and the file name
 * once the reply has given it.
 */
#include "UFrameDownloadExcel.h"

#include "UCompletedOrderRules.h"
#include "UDownloadOrders.h"
#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameParts.h"
#include "UFrmPopupMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <algorithm>

namespace {

// Design sizes at 96 DPI.
constexpr int kExcelWidth = TFrameDownloadExcel::kWidestDesignWidth;
constexpr int kExcelHeight = 40;
// The preparing face gives the stop button 64 and a gap of 8, which leaves its label 205 - 64 - 8
// = 133 pixels at scale 1.
constexpr int kExcelAbortWidth = 64;
constexpr int kExcelButtonWidth = 120;

// The value column holds the period ("2026-12-01 00:00 ~ 2026-12-16 00:00") whole, with room to
// spare for the rounding of the scaled fonts.
constexpr int kExcelPopupWidth = 480;
constexpr int kExcelPopupSide = 24;
constexpr int kExcelRowHeight = 28;
constexpr int kExcelRowsTop = 132;
constexpr int kExcelTitleWidth = 96;
constexpr int kExcelButtonHeight = 56;

// One line of the popup's table. The value texts sit in a separate array in the popup's
// constructor and are matched by position.
struct TValueRow
{
    // Object name of the value label, the one ValueLabel looks up; the title label gets the same
    // name with "Title" appended.
    const char *Name;
    const char *TitleKey;
};

// The order here is the order on screen and must match the values array in the popup's
// constructor. An entry added here without its text there would make the loop read past the end of
// that array.
constexpr TValueRow kValueRows[] = {
    {"lblDate", "text.Orders.CompletedOrders.TitleDownloadDate"},
    {"lblOrderStatuses", "text.Orders.CompletedOrders.TitleOrderStatuses"},
    {"lblOrderOption", "text.Orders.CompletedOrders.TitleOrderOption"},
    {"lblDeliveryType", "text.Orders.CompletedOrders.TitleDeliveryType"},
    {"lblPaymentType", "text.Orders.CompletedOrders.titlePaymentType"},
    {"lblCount", "text.Orders.CompletedOrders.TitleOrderCount"},
};

// Shared by a failed request and by expiry.
void ShowDownloadFailed()
{
    TFrmPopupMessage::ShowPopup(
        TFendixFormBase::MainForm(), nullptr,
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.TitleDownloadExcelFailed")),
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.DescDownloadExcelFailed")),
        TPopupMsgType::pmtInfo);
}

} // namespace

// ---- The control ------------------------------------------------------------------------------

TFrameDownloadExcel::TFrameDownloadExcel(QWidget *AParent, TFrameCompletedOrdersMain *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm),
      FDownload(std::make_unique<TDownloadOrder>()),
      tmrExpired(std::make_unique<TDueTimer>([this] { Expired(); }))
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameDownloadExcel"));
    resize(kExcelWidth, kExcelHeight);
    panelDownload = Make<TFendixPanel>(this, "panels-background", "panelDownload");
    panelDownload->setGeometry(0, 0, kExcelWidth, kExcelHeight);
    // Framed grey rather than white in the dark set: it stands among the filter boxes.
    btnDownloadExcel =
        Make<TFendixButton>(panelDownload, "buttons-outlined-small-download", "btnDownloadExcel");
    btnDownloadExcel->SetTextLocaleId(QStringLiteral("text.Orders.CompletedOrders.DownloadExcel"));
    btnDownloadExcel->SetText(QStringLiteral("엑셀 다운로드"));
    // These bounds are provisional: SetCanDownload at the end of the constructor runs FitToFace,
    // which sets the bounds of both panels, both buttons and the label again from the current
    // scale.
    btnDownloadExcel->setGeometry(kExcelWidth - 120, 4, 120, kExcelHeight - 8);
    panelDownloading = Make<TFendixPanel>(this, "panels-background", "panelDownloading");
    panelDownloading->setGeometry(0, 0, kExcelWidth, kExcelHeight);
    lblDownloading = FrameParts::Label(panelDownloading, "labels-captions-regular-grey",
                                       "lblDownloading", nullptr, "파일 준비중..");
    lblDownloading->SetAlignment(TAlignment::taRightJustify);
    lblDownloading->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblDownloading->setGeometry(0, 0, kExcelWidth - kExcelAbortWidth - 8, kExcelHeight);
    btnAbort = Make<TFendixButton>(panelDownloading, "buttons-outlined-small-negative", "btnAbort");
    btnAbort->SetTextLocaleId(QStringLiteral("text.Orders.CompletedOrders.AbortDownload"));
    btnAbort->SetText(QStringLiteral("중지"));
    btnAbort->setGeometry(kExcelWidth - kExcelAbortWidth, 4, kExcelAbortWidth, kExcelHeight - 8);
    connect(btnDownloadExcel, &TFendixButton::Clicked, this, [this] { actDownloadExcelExecute(); });
    connect(btnAbort, &TFendixButton::Clicked, this, [this] { actAbortDownloadExecute(); });
    // Comes last because it hides one face and runs FitToFace, which touches both panels, both
    // buttons and the label, so all of them must exist by now.
    SetCanDownload();
}

// Defined here rather than in the header because the unique_ptr members need the complete
// TDownloadOrder and TDueTimer to delete them, and the header only declares those classes.
TFrameDownloadExcel::~TFrameDownloadExcel() = default;

TFrameDownloadExcel *TFrameDownloadExcel::Attach(QWidget *AParent,
                                                 TFrameCompletedOrdersMain *AOwnerForm)
{
    auto *frame = CreateForm<TFrameDownloadExcel>(AParent, AOwnerForm);
    frame->show();
    return frame;
}

// Returns to the idle face. Stopping the timer here means that no way back to the download button
// leaves an expiry running.
void TFrameDownloadExcel::SetCanDownload()
{
    tmrExpired->Stop();
    panelDownloading->hide();
    panelDownload->show();
    FitToFace();
}

// Changes the face only; the caller starts the expiry timer.
void TFrameDownloadExcel::SetDownloading()
{
    panelDownload->hide();
    panelDownloading->show();
    FitToFace();
}

// Reads which face is shown from panelDownload, so the panels must be switched before the call, as
// SetCanDownload and SetDownloading do. The height is left alone.
void TFrameDownloadExcel::FitToFace()
{
    // As wide as the face shown; the right edge stays where the page put it.
    const double scale = ScaleFactorOf(this);
    // At scale 1.5 the download face is 120 * 1.5 = 180 wide and the preparing face 205 * 1.5 =
    // 307.5, rounded to 308.
    const int width = qRound((panelDownload->isHidden() ? kExcelWidth : kExcelButtonWidth) * scale);
    // Taken before setGeometry changes the width. A frame at x 500 and 205 wide has its right edge
    // at 705, so the 120 wide face moves to x 585.
    const int right = x() + this->width();
    setGeometry(right - width, y(), width, height());
    panelDownload->setGeometry(0, 0, width, height());
    panelDownloading->setGeometry(0, 0, width, height());
    btnDownloadExcel->setGeometry(0, qRound(4 * scale), width, height() - qRound(8 * scale));
    const int abortWidth = qRound(kExcelAbortWidth * scale);
    btnAbort->setGeometry(width - abortWidth, qRound(4 * scale), abortWidth,
                          height() - qRound(8 * scale));
    lblDownloading->setGeometry(0, 0, std::max(0, width - abortWidth - qRound(8 * scale)),
                                height());
}

// Asks isHidden, not isVisible: the answer then follows the explicit hide and show calls even
// while the page around the control is itself not shown.
bool TFrameDownloadExcel::IsDownloading() const
{
    return !panelDownloading->isHidden();
}

// A copy of the page's filters at the moment of the call. The popup and the request work from the
// same copy, so what was confirmed is what is sent.
TDownloadOrderContidions TFrameDownloadExcel::Conditions() const
{
    TDownloadOrderContidions conditions;
    if (FOwnerForm == nullptr)
        return conditions;
    // Without a current store the id keeps its initial value; actDownloadExcelExecute gives up on
    // an id of 0.
    if (const TStore *store = CurrentUser()->CurrentStore())
        conditions.StoreId = store->GetStoreId();
    conditions.OrderStatuses = FOwnerForm->GetOrderStatuses();
    conditions.FromDate = FOwnerForm->FFromDate;
    conditions.ToDate = FOwnerForm->FToDate;
    conditions.DeliveryType = FOwnerForm->FDeliveryType;
    conditions.PaymentType = FOwnerForm->FPaymentType;
    conditions.Ascend = FOwnerForm->FAscend;
    // This count is for the popup's last row; the request below does not pass it on.
    conditions.OrderCount = static_cast<int>(FOwnerForm->CheckedCount());
    return conditions;
}

// Confirms, announces and sends, in that order. The preparing face appears only when the reply has
// named the file, not at the click.
void TFrameDownloadExcel::actDownloadExcelExecute()
{
    if (FOwnerForm == nullptr)
        return;
    const TDownloadOrderContidions conditions = Conditions();
    if (conditions.StoreId == 0)
        return;
    FDownload->SetRequestedHandle(Handle());
    // Any result other than mrOk ends here, before the main window has been told of a download or
    // a request has gone out.
    if (TFrmDownloadExcel::Execute(FOwnerForm, conditions) != ModalResults::mrOk)
        return;
    // The main window keeps what the server announces before its reply to this request is read.
    UmSetDownloadFile asked;
    asked.RequestedHandle = Handle();
    WindowMessages::Send(asked);
    // The reply can come after the page and this control are gone. Both callbacks capture the
    // token and test it before they touch a member through this.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FDownload->DownloadOrdersAsync(
        conditions.StoreId, conditions.OrderStatuses, conditions.FromDate, conditions.ToDate,
        conditions.PaymentType, conditions.DeliveryType, {QStringLiteral("createdAt")},
        {conditions.Ascend},
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // The second message under the same handle, now with the file name that the reply
            // supplied.
            UmSetDownloadFile expected;
            expected.DownloadFileName = FDownload->GetDownloadFileName();
            expected.RequestedHandle = Handle();
            WindowMessages::Send(expected);
            SetDownloading();
            // The five minutes count from the reply, so the time the request itself took is not
            // part of them.
            tmrExpired->Start(kExpiryMs);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // Puts the control back to its idle face before the failure popup opens.
            actAbortDownloadExecute();
            ShowDownloadFailed();
        });
}

// The common way out for the stop button, a failed request and expiry. It withdraws the wait at
// the main window as well as resetting the control.
void TFrameDownloadExcel::actAbortDownloadExecute()
{
    UmAbortDownload abort;
    // Read before Clear below, so that the message still has the name of the file being given up.
    abort.DownloadFileName = FDownload->GetDownloadFileName();
    abort.RequestedHandle = Handle();
    WindowMessages::Send(abort);
    FDownload->Clear();
    SetCanDownload();
}

// Success and failure of the fetch end alike here, which is why the parameters are ignored. No
// UmAbortDownload is sent, since the main window itself reports the end.
void TFrameDownloadExcel::ExcelDownloadFinished(const TDownloadExcelParams &AParams)
{
    Q_UNUSED(AParams);
    tmrExpired->Stop();
    FDownload->Clear();
    SetCanDownload();
}

// Reached when neither the main window nor the staff ended the wait within kExpiryMs, 5 * 60 *
// 1000 = 300000 ms. The timer is stopped before the popup opens.
void TFrameDownloadExcel::Expired()
{
    tmrExpired->Stop();
    ShowDownloadFailed();
    actAbortDownloadExecute();
}

// ---- The popup --------------------------------------------------------------------------------

TFrmDownloadExcel::TFrmDownloadExcel(const TCreateArgs &AArgs,
                                     const TDownloadOrderContidions &AConditions)
    : TFendixPopupForm(AArgs), FConditions(AConditions)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrmDownloadExcel"));
    // The popup's height follows from the table: 6 rows * 28 = 168, buttons at 132 + 168 + 24 =
    // 324, height 324 + 56 + 16 = 396. A further row moves the buttons down by itself.
    const int rowsHeight = kExcelRowHeight * int(std::size(kValueRows));
    const int buttonsTop = kExcelRowsTop + rowsHeight + 24;
    const int height = buttonsTop + kExcelButtonHeight + 16;
    resize(kExcelPopupWidth, height);
    auto *panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelMain->setGeometry(0, 0, kExcelPopupWidth, height);
    const int inner = kExcelPopupWidth - 2 * kExcelPopupSide;
    auto *lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                       "text.Orders.CompletedOrders.TitleDownloadExcel");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->setGeometry(kExcelPopupSide, 28, inner, 28);
    auto *lblDesc01 = FrameParts::Label(panelMain, "labels-captions-regular-black", "lblDesc01",
                                        "text.Orders.CompletedOrders.DescDownloadExcel01");
    lblDesc01->SetAlignment(TAlignment::taCenter);
    lblDesc01->setGeometry(kExcelPopupSide, 64, inner, 22);
    auto *lblDesc02 = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblDesc02",
                                        "text.Orders.CompletedOrders.DescDownloadExcel02");
    lblDesc02->SetAlignment(TAlignment::taCenter);
    lblDesc02->setGeometry(kExcelPopupSide, 88, inner, 22);
    auto *panelRows = Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelRows");
    // Starts 8 above the rows and is 16 taller than them, which gives the grey box an 8 pixel
    // margin at top and bottom.
    panelRows->setGeometry(kExcelPopupSide, kExcelRowsTop - 8, inner, rowsHeight + 16);

    // One text per entry of kValueRows, in the same order.
    const QString values[] = {
        CompletedOrders::PeriodText(FConditions.FromDate, FConditions.ToDate),
        StatusesText(FConditions.OrderStatuses),
        OrderOptionText(FConditions.Ascend),
        DeliveryTypeText(FConditions.DeliveryType),
        PaymentTypeText(FConditions.PaymentType),
        FormatLocaleTexts(LocaleText(QStringLiteral("formats.cases")),
                          {QString::number(FConditions.OrderCount)}),
    };
    for (std::size_t i = 0; i < std::size(kValueRows); ++i) {
        const int top = 8 + int(i) * kExcelRowHeight;
        // The "Title" suffix keeps the two labels of a row apart, so that a search for "lblCount"
        // finds the value and not its title.
        auto *title = FrameParts::Label(panelRows, "labels-captions-regular-grey",
                                        (QByteArray(kValueRows[i].Name) + "Title").constData(),
                                        kValueRows[i].TitleKey);
        title->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        title->setGeometry(16, top, kExcelTitleWidth, kExcelRowHeight);
        auto *value =
            FrameParts::Label(panelRows, "labels-captions-medium-black", kValueRows[i].Name);
        value->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        value->SetAlignment(TAlignment::taRightJustify);
        // The value has 432 - 32 - 96 = 304 pixels; a longer text is cut with an ellipsis.
        value->SetEllipsis(true);
        value->SetText(values[i]);
        value->setGeometry(16 + kExcelTitleWidth, top, inner - 32 - kExcelTitleWidth,
                           kExcelRowHeight);
    }
    // Two equal buttons with a gap of 8: (432 - 8) / 2 = 212 each. The second starts at 24 + 212 +
    // 8 = 244 and ends at 456, the same 24 from the edge as the first.
    const int buttonWidth = (inner - 8) / 2;
    btnCancel = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnCancel");
    btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
    btnCancel->setGeometry(kExcelPopupSide, buttonsTop, buttonWidth, kExcelButtonHeight);
    btnDownload = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnDownload");
    btnDownload->SetTextLocaleId(QStringLiteral("text.Commons.Download"));
    btnDownload->setGeometry(kExcelPopupSide + buttonWidth + 8, buttonsTop, buttonWidth,
                             kExcelButtonHeight);
    connect(btnCancel, &TFendixButton::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    connect(btnDownload, &TFendixButton::Clicked, this, [this] {
        if (FUpdating)
            return;
        // Set before the popup closes, so a further click on either button cannot replace the
        // result with mrCancel or confirm twice.
        FUpdating = true;
        btnCancel->setEnabled(false);
        btnDownload->setEnabled(false);
        SetModalResult(ModalResults::mrOk);
    });
    EnableDragBy(panelMain);
}

TModalResult TFrmDownloadExcel::Execute(TFendixFormAnalytic *ACaller,
                                        const TDownloadOrderContidions &AConditions)
{
    return ExecuteMade(MainForm(), ACaller, {},
                       [&AConditions](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmDownloadExcel(AArgs, AConditions);
                       });
}

// Searches the nested panels too and gives null for a name that no label has.
TFendixLabel *TFrmDownloadExcel::ValueLabel(const char *AName) const
{
    return findChild<TFendixLabel *>(QLatin1String(AName));
}

// Both statuses and neither read the same: a set of only osFinished gives the finished text, while
// an empty set or one with both gives the text for all orders.
QString TFrmDownloadExcel::StatusesText(const TOrdersStatuses &AStatuses)
{
    const bool finished = AStatuses.Contains(TOrdersStatus::osFinished);
    const bool canceled = AStatuses.Contains(TOrdersStatus::osCanceled);
    if (finished && !canceled)
        return LocaleText(QStringLiteral("text.Orders.CompletedOrders.FinishedTypeOrders"));
    if (canceled && !finished)
        return LocaleText(QStringLiteral("text.Orders.CompletedOrders.CanceledTypeOrders"));
    return LocaleText(QStringLiteral("text.Orders.CompletedOrders.AllTypeOrders"));
}

QString TFrmDownloadExcel::OrderOptionText(bool AAscend)
{
    return LocaleText(AAscend ? QStringLiteral("text.Orders.CompletedOrders.LastestOrder")
                              : QStringLiteral("text.Orders.CompletedOrders.LatestOrder"));
}

QString TFrmDownloadExcel::DeliveryTypeText(TDeliveriesDeliveryType AType)
{
    switch (AType) {
    case TDeliveriesDeliveryType::ddtSelf:
        return LocaleText(QStringLiteral("text.Orders.CompletedOrders.DeliveryType.Self"));
    case TDeliveriesDeliveryType::ddtAgency:
        return LocaleText(
            QStringLiteral("text.Orders.CompletedOrders.DeliveryType.DeliveryAgnecy"));
    // No delivery filter: leaves the switch for the text after it, which also serves a value
    // without a case of its own.
    case TDeliveriesDeliveryType::ddtNone:
        break;
    }
    return LocaleText(QStringLiteral("text.Orders.CompletedOrders.DeliveryType.None"));
}

// pytNone means no payment filter here, so it reads as "all" and is not passed to the shared text
// function.
QString TFrmDownloadExcel::PaymentTypeText(TPaymentType AType)
{
    if (AType == TPaymentType::pytNone)
        return LocaleText(QStringLiteral("text.Commons.PaymentTypeAll"));
    return CompletedOrders::PaymentTypeText(AType);
}
