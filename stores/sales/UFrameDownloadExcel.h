#pragma once

// The Excel download of the completed-orders page: the control in the page's title row and its
// confirmation popup. The server prepares the file: the control asks for it (the reply names the
// file), tells the main window which file it waits for (UmSetDownloadFile) and shows "preparing"
// until the main window has fetched the announced file (UmExcelDownloadFinished), the staff stop
// it, or five minutes pass. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Messages.h"

#include <cstdint>
#include <memory>

class TDownloadOrder;
class TDueTimer;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFrameCompletedOrdersMain;

class TFrameDownloadExcel final : public TFendixFormBase
{
    Q_OBJECT
public:
    // How long the control waits for the prepared file.
    static constexpr qint64 kExpiryMs = 5 * 60 * 1000;
    // The width of its widest face ("preparing" with the stop button), in design pixels.
    static constexpr int kWidestDesignWidth = 205;

    TFrameDownloadExcel(QWidget *AParent, TFrameCompletedOrdersMain *AOwnerForm);
    ~TFrameDownloadExcel() override;
    [[nodiscard]] static TFrameDownloadExcel *Attach(QWidget *AParent,
                                                     TFrameCompletedOrdersMain *AOwnerForm);

    // The handle the main window answers to: compared, never turned back into a pointer.
    [[nodiscard]] std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
    void SetCanDownload();
    void SetDownloading();
    [[nodiscard]] bool IsDownloading() const;
    // The conditions the popup shows and the request sends, from the page.
    [[nodiscard]] TDownloadOrderContidions Conditions() const;

    void actDownloadExcelExecute();
    void actAbortDownloadExecute();
    // The main window fetched (or failed to fetch) the announced file.
    void ExcelDownloadFinished(const TDownloadExcelParams &AParams);

    [[nodiscard]] TFendixButton *DownloadButton() const { return btnDownloadExcel; }
    [[nodiscard]] TFendixButton *AbortButton() const { return btnAbort; }
    [[nodiscard]] TDownloadOrder &Download() const { return *FDownload; }
    [[nodiscard]] TDueTimer &ExpiryTimer() const { return *tmrExpired; }

    // Lays the frame out as wide as its visible face.
    void FitToFace();

private:
    void Expired();

    TFrameCompletedOrdersMain *FOwnerForm;
    std::unique_ptr<TDownloadOrder> FDownload;
    std::unique_ptr<TDueTimer> tmrExpired;
    TFendixPanel *panelDownload;
    TFendixButton *btnDownloadExcel;
    TFendixPanel *panelDownloading;
    TFendixLabel *lblDownloading;
    TFendixButton *btnAbort;
};

// The confirmation of the download: the period, statuses, sort, delivery and payment kinds and
// the count that the file will hold. Download closes it with mrOk (both buttons disabled from
// then), cancel with mrCancel. GUI thread only.
class TFrmDownloadExcel final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmDownloadExcel(const TCreateArgs &AArgs, const TDownloadOrderContidions &AConditions);

    [[nodiscard]] static TModalResult Execute(TFendixFormAnalytic *ACaller,
                                              const TDownloadOrderContidions &AConditions);

    [[nodiscard]] TFendixLabel *ValueLabel(const char *AName) const;
    [[nodiscard]] TFendixButton *DownloadButton() const { return btnDownload; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool IsUpdating() const { return FUpdating; }

    // The texts of the value rows (tested without the popup).
    [[nodiscard]] static QString StatusesText(const TOrdersStatuses &AStatuses);
    [[nodiscard]] static QString OrderOptionText(bool AAscend);
    [[nodiscard]] static QString DeliveryTypeText(TDeliveriesDeliveryType AType);
    [[nodiscard]] static QString PaymentTypeText(TPaymentType AType);

private:
    TDownloadOrderContidions FConditions;
    bool FUpdating = false;
    TFendixButton *btnCancel;
    TFendixButton *btnDownload;
};
