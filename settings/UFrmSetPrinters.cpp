/*
 * Runs the printer set-up as a chain of popups that work on one shared TPrinterSetupState.
 * TPrinterSetup::Run opens a page, gives its result to the step rules to learn the next one, and
 * replaces the stored printers only after an mrOk. On the way a search fills FState.Devices, the
 * chosen devices become records in FState.Settings, and the detail page edits those records one by
 * one. Device rows write into the device list itself, so it must not change under them. Searches,
 * status queries and test prints answer later through callbacks tied to the lifetime of the widget
 * they update.
 */
#include "UFrmSetPrinters.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixStyleApply.h"
#include "UFrmPrinting.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USettingsParts.h"
#include "USpoolReceiptPrinters.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <map>

using PrinterSettings::TPrinterPage;
using PrinterSettings::TPrinterRoad;

namespace {

// Design sizes.
constexpr int kPageWidth = 472;
constexpr int kListHeight = 220;
constexpr int kChoiceHeight = 88;
// The serial panel takes what is left of this height below 156, so a change here changes the room
// for its boxes.
constexpr int kDetailContent = 320;
constexpr int kChoiceBoxHeight = 56;
// A summary row: as high as a serial printer's four lines of 20 with 8 over and under them.
constexpr int kSummaryRowHeight = 98;
constexpr int kSummaryMargin = 12;
// With more records than this the final page stops growing and its list scrolls.
constexpr int kFinalRowsMax = 4;
// A list of rows that scrolls: the margin its rows leave at the right, and the bar in it.
constexpr int kRowsBarMargin = 12;
constexpr int kRowsBarWidth = 8;

QString Text(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// The number of a status label's last ask for a printer's status.
constexpr const char *kStatusAsk = "spoolStatusAsk";

// Empties ALabel and drops the answer it waits for, if any; the number of its next ask.
int ForgetSpoolStatus(TFendixLabel *ALabel)
{
    // A label that was never asked has no such property and reads 0, so its first ask gets number
    // 1.
    const int ask = ALabel->property(kStatusAsk).toInt() + 1;
    ALabel->setProperty(kStatusAsk, ask);
    ALabel->SetText(QString());
    return ask;
}

// The spooler is asked off the GUI thread: the label stays empty until it answered. Only the
// answer to the label's last ask shows: an earlier one arriving later (the same printer asked
// again, or another printer shown meanwhile) is dropped.
void ShowSpoolStatus(TFendixLabel *ALabel, const QString &APrinterName, const char *AOkKey)
{
    const int ask = ForgetSpoolStatus(ALabel);
    // The callback uses ALabel without a check of its own and relies on the token made from that
    // label.
    TSpoolReceiptPrinter::GetPrinterStatusAsync(
        TLifetimeToken::Of(ALabel), APrinterName,
        [ALabel, ask, AOkKey](TReceiptPrintResultType AStatus) {
            // Example: the label asks for printer A (ask 1), then shows printer B (ask 2). When
            // A's answer arrives the label holds 2, so 1 is dropped and B's state is not
            // overwritten.
            if (ALabel->property(kStatusAsk).toInt() != ask)
                return;
            // Each result other than success, whatever its cause, is shown as not connected.
            const bool offline = AStatus != TReceiptPrintResultType::rprtSuccess;
            ALabel->SetStyleId(offline ? QStringLiteral("labels-captions-regular-red")
                                       : QStringLiteral("labels-captions-regular-green"));
            // The answer may come long after the page was styled, so the new style id is applied
            // here at once.
            ApplyStyle(ALabel, {});
            ALabel->SetText(offline ? Text("text.Settings.SettingsReceipts.NotConnected")
                                    : Text(AOkKey));
        });
}

// Whether the wizard printed ADevice's receipts in this run.
bool PrintedInRun(const TPrinterSetupState &AState, const TReceiptPrinterDeviceInfo &ADevice)
{
    // Type and port identify a device, the name does not count. Comparing by value lets an entry
    // still match after a new search has replaced the device list.
    return std::any_of(AState.Printed.begin(), AState.Printed.end(),
                       [&ADevice](const TReceiptPrinterDeviceInfo &APrinted) {
                           return APrinted.FType == ADevice.FType
                                  && APrinted.FPort == ADevice.FPort;
                       });
}

// The records of the selected devices, in list order, first those AFirst accepts.
void TakeSelected(TPrinterSetupState &AState,
                  const std::function<bool(const TReceiptPrinterDeviceInfo &)> &AFirst)
{
    // Drops the records of an earlier pass, so that going back and continuing again does not list
    // a printer twice. Edits made to those records on the detail page go with them.
    AState.Settings.clear();
    // Two passes over the same list: first the devices AFirst accepts, then the others. With spool
    // A, serial B and spool C selected and AFirst accepting non-spool devices, the records come
    // out as B, A, C. An AFirst that accepts everything leaves the second pass without work.
    for (const bool first : {true, false}) {
        for (int i = 0; i < AState.Devices.Count(); ++i) {
            const TReceiptPrinterDeviceInfo &device = AState.Devices.Item(i);
            if (device.FSelected && AFirst(device) == first)
                AState.Settings.push_back(PrinterSettings::RecordOfDevice(
                    device.FType, device.FName, device.FPort, device.FBaudRate));
        }
    }
}

TFendixDropDownItemBox *ChoiceBox(QWidget *AParent, const char *AName, const QString &ATitle,
                                  const QList<PrinterSettings::TChoice> &AChoices)
{
    auto *box = new TFendixDropDownItemBox(AParent);
    box->setObjectName(QLatin1String(AName));
    box->SetStyleId(QStringLiteral("dropdownboxes"));
    box->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    box->SetTitleLabel(ATitle);
    box->SetShowHintLabel(false);
    // Items are added in the order of AChoices, and each carries its value as data, so the text
    // can be translated without changing what is stored.
    for (const PrinterSettings::TChoice &choice : AChoices) {
        TDropDownCollectionItem *item = box->Items().Add();
        item->SetText(choice.Text);
        item->SetData(choice.Value);
    }
    return box;
}

// AChoices must be the list ABox was filled from: the index is looked up in the list and then used
// in the box.
void SelectValue(TFendixDropDownItemBox *ABox, const QList<PrinterSettings::TChoice> &AChoices,
                 int AValue, int AFallback)
{
    ABox->SetSelectedIndex(PrinterSettings::ChoiceIndexOf(AChoices, AValue, AFallback));
}

// The chosen item's value (never its text), or nothing without a choice.
std::optional<int> ChosenValue(const TFendixDropDownItemBox *ABox)
{
    const TDropDownCollectionItem *item = ABox->SelectedItem();
    if (item == nullptr)
        return std::nullopt;
    return item->Data().toInt();
}

// A printer row's name and port labels for ADevice, and its status label, still empty.
void MakePrinterLabels(QWidget *ARow, const TReceiptPrinterDeviceInfo &ADevice,
                       TFendixLabel *&AName, TFendixLabel *&APort, TFendixLabel *&AStatus)
{
    // The three labels are handed back through the reference parameters, which the calling rows
    // bind to their own members. Their places are set later, in the row's resizeEvent.
    AName = SettingsParts::RowLabel(ARow, "lblPrinterName", "labels-body2-medium-black");
    // A spool printer shows the very name the spooler is asked with; the names of the other types
    // go through PrinterNameText first.
    AName->SetText(ADevice.FType == TReceiptPrinterType::rptSpool
                       ? ADevice.FName
                       : PrinterSettings::PrinterNameText(ADevice.FName));
    APort = SettingsParts::RowLabel(ARow, "lblPortName", "labels-captions-regular-grey");
    APort->SetText(PrinterSettings::PortText(ADevice.FType, ADevice.FPort));
    AStatus = SettingsParts::RowLabel(ARow, "lblPrinterStatus", "labels-captions-regular-black");
}

} // namespace

// ---- The run ----------------------------------------------------------------------------------

bool TPrinterSetup::Run(TFendixFormAnalytic *ACaller)
{
    // One state for the whole run, handed to each page by reference. What a page finds, selects or
    // edits is there for the next one, and all of it is gone when the run ends without mrOk.
    TPrinterSetupState state;
    PrinterSettings::TPrinterSetupSteps steps;
    std::optional<TPrinterPage> page = TPrinterPage::ppFirst;
    TModalResult result = ModalResults::mrCancel;
    while (page) {
        // Set anew before each page, since the last step may have changed both; the detail page
        // reads them to pick its record and its wording.
        state.Road = steps.Road();
        state.Index = steps.Index();
        result = TPrinterSetupPage::Open(*page, state, ACaller);
        // The records are counted after the page has closed, because the page may have rebuilt the
        // list. An empty page from Next ends the loop, and result then holds what the last page
        // returned.
        page = steps.Next(result, static_cast<int>(state.Settings.size()));
    }
    // Until this point the stored settings have not been touched, so a cancelled run leaves them
    // as they were.
    if (result != ModalResults::mrOk)
        return false;
    // The new list replaces the old one whole, in one safe write of the settings file.
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.ClearPrinterSettings();
    for (int i = 0; i < static_cast<int>(state.Settings.size()); ++i)
        settings.GetPrinterDeviceSetting(i).FromSetting(
            state.Settings[static_cast<std::size_t>(i)]);
    settings.SaveSettingFile();
    return true;
}

void TPrinterSetup::ToastTestPrint(TReceiptPrintResultType AResult)
{
    // The staff gets one of two messages; the kinds of failure are not told apart.
    if (AResult == TReceiptPrintResultType::rprtSuccess)
        SettingsParts::ToastKey("text.Settings.SettingsReceipts.TestReceiptPrinted",
                                TToastType::totInfo);
    else
        SettingsParts::ToastKey("text.Settings.SettingsReceipts.TestReceiptPrintFailed",
                                TToastType::totWarning);
}

// ---- The page base ----------------------------------------------------------------------------

TPrinterSetupPage::TPrinterSetupPage(const TCreateArgs &AArgs, TPrinterSetupState &AState,
                                     const char *AName, int AContentHeight, const char *ATitleKey,
                                     const char *ATitleDesign)
    : TSettingsPopup(AArgs, AName, kPageWidth, AContentHeight, ATitleKey, ATitleDesign, true),
      FState(AState)
{
}

void TPrinterSetupPage::showEvent(QShowEvent *AEvent)
{
    // The base goes first: Place measures the boxes, so they must have their final scale by then.
    TSettingsPopup::showEvent(AEvent);
    for (const TPrinterDeviceRows &rows : FRowLists)
        rows.Place();
}

void TPrinterSetupPage::ScaleArranged()
{
    // After the base has arranged the page, the lists are stacked again, since their gaps, margins
    // and bar widths are computed from the box's scale.
    TSettingsPopup::ScaleArranged();
    // At creation the lists are placed once the page shows.
    if (isVisible())
        for (const TPrinterDeviceRows &rows : FRowLists)
            rows.Place();
}

// Makes a list across the whole content width, ATop and AHeight being design sizes. Callers keep
// the returned reference inside their search callbacks, so the element must stay in place in
// FRowLists until the answer has come.
TPrinterDeviceRows &TPrinterSetupPage::AddRowList(const char *AName, int ATop, int AHeight)
{
    return FRowLists.emplace_back(panelContent, AName, ATop, ContentWidth(), AHeight);
}

// Starts the search for devices and leaves the rest to the callback. AFound runs once
// FState.Devices holds the result, so it can build rows straight from the list.
void TPrinterSetupPage::FindDevices(std::function<void()> AFound)
{
    // Rows refer to the items of this list, so it may only be emptied while the page has no rows;
    // both pages that search do so from their constructor. Selection marks from an earlier visit
    // are lost here.
    FState.Devices.ClearList();
    FFinding = true;
    ReceiptPrinterHelper().CheckAvailableDevicesAsync(
        TLifetimeToken::Of(this),
        [this, AFound = std::move(AFound)](TReceiptPrinterDeviceList ADevices) {
            // The list has to be in the state before AFound runs, because the rows bind to the
            // items stored there and not to the list passed in.
            FState.Devices = std::move(ADevices);
            FFinding = false;
            AFound();
            // Rows added after the page was shown have missed the placing in showEvent. If the
            // page is not visible yet, showEvent will do it.
            if (isVisible())
                for (const TPrinterDeviceRows &rows : FRowLists)
                    rows.Place();
        });
}

TModalResult TPrinterSetupPage::Open(TPrinterPage APage, TPrinterSetupState &AState,
                                     TFendixFormAnalytic *ACaller)
{
    using TMaker = std::function<TFendixPopupForm *(const TCreateArgs &, TPrinterSetupState &)>;
    // Each page by its code.
    static const std::map<TPrinterPage, TMaker> kPages = {
        {TPrinterPage::ppFirst, &MakeWith<TFrmSetPrinterFirst, TPrinterSetupState>},
        {TPrinterPage::ppManual, &MakeWith<TFrmSetPrinterManual01, TPrinterSetupState>},
        {TPrinterPage::ppWizard01, &MakeWith<TFrmSetPrinterWizard01, TPrinterSetupState>},
        {TPrinterPage::ppWizard02, &MakeWith<TFrmSetPrinterWizard02, TPrinterSetupState>},
        {TPrinterPage::ppWizard03, &MakeWith<TFrmSetPrinterWizard03, TPrinterSetupState>},
        {TPrinterPage::ppDetail, &MakeWith<TFrmSetPrinterDetail, TPrinterSetupState>},
        {TPrinterPage::ppFinal, &MakeWith<TFrmSetPrinterFinal, TPrinterSetupState>},
    };
    const auto found = kPages.find(APage);
    // A code that is not in the table counts as a cancelled page.
    if (found == kPages.end())
        return ModalResults::mrCancel;
    const TMaker &make = found->second;
    // Both captured references outlast the popup: make lies in the static table, AState with the
    // caller.
    return TSettingsPopup::Open(
        ACaller, [&make, &AState](const TCreateArgs &AArgs) { return make(AArgs, AState); });
}

// Adds the two buttons at the foot of a page. A page overrides Back and Continue to check or save
// its input; returning false keeps it open, which the detail page also uses to move between its
// records.
void TPrinterSetupPage::AddBackAndContinue(TModalResult AContinueResult, const char *AKey,
                                           const char *ADesign)
{
    btnBack = AddButton("btnBack", "text.Commons.Back", "뒤로 가기", false);
    btnContinue = AddButton("btnContinue", AKey, ADesign, true);
    // While the page is busy, with a test print for example, the click is ignored and Back is not
    // called.
    connect(btnBack, &TFendixControl::Clicked, this, [this] {
        if (!Busy() && Back())
            End(PrinterSettings::kPageBack);
    });
    // Continue stands last in the condition because it may write to the state: it must run only
    // when the page is idle and its button enabled.
    connect(btnContinue, &TFendixControl::Clicked, this, [this, AContinueResult] {
        if (!Busy() && btnContinue->isEnabled() && Continue())
            End(AContinueResult);
    });
}

// ---- 600 --------------------------------------------------------------------------------------

TFrmSetPrinterFirst::TFrmSetPrinterFirst(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterFirst", 2 * kChoiceHeight + 12,
                        "text.Settings.SettingsReceipts.AddPrinterSettings", "연결하기")
{
    // Builds one large clickable panel with a title and a description; a click ends the page with
    // AResult.
    const auto choice = [this](const char *AName, int ATop, const char *ATitleKey,
                               const char *ATitle, const char *ADescKey, const char *ADesc,
                               TModalResult AResult) {
        auto *panel = new TFendixPanel(panelContent);
        panel->setObjectName(QLatin1String(AName));
        panel->SetStyleId(QStringLiteral("panels-outlined-dark"));
        panel->setCursor(Qt::PointingHandCursor);
        panel->setGeometry(0, ATop, ContentWidth(), kChoiceHeight);
        TFendixLabel *title =
            AddPopupLabel(panel, "lblTitle", QStringLiteral("labels-body2-medium-black"),
                          QLatin1String(ATitleKey), QRect(20, 18, ContentWidth() - 40, 24),
                          TAlignment::taLeftJustify);
        title->SetText(QString::fromUtf8(ATitle));
        TFendixLabel *desc =
            AddPopupLabel(panel, "lblDesc", QStringLiteral("labels-captions-regular-grey"),
                          QLatin1String(ADescKey), QRect(20, 48, ContentWidth() - 40, 22),
                          TAlignment::taLeftJustify);
        desc->SetText(QString::fromUtf8(ADesc));
        connect(panel, &TFendixControl::Clicked, this, [this, AResult] { End(AResult); });
        // The labels lie over the panel and have click signals of their own, so they are connected
        // too; otherwise a click on the text might not choose.
        for (TFendixLabel *label : {title, desc})
            connect(label, &TFendixLabel::Clicked, this, [this, AResult] { End(AResult); });
        return panel;
    };
    // The code of the page to open serves as the modal result, which Run passes on to the step
    // rules.
    panelManual = choice("panelManual", 0, "text.Settings.SettingsReceipts.ManualSetting",
                         "수동 설정", "text.Settings.SettingsReceipts.DescManualSetting",
                         "어떤 프린터를 연결할지 알고 계신가요?",
                         static_cast<TModalResult>(TPrinterPage::ppManual));
    // Starts at 100, 12 below the end of the first panel at 88, and ends at 188, the content
    // height given to the base.
    panelWizard = choice(
        "panelWizard", kChoiceHeight + 12, "text.Settings.SettingsReceipts.SettingWizard",
        "설정 도우미", "text.Settings.SettingsReceipts.DescSettingWizard",
        "프린터 설정에 도움이 필요하신가요?", static_cast<TModalResult>(TPrinterPage::ppWizard01));
}

// ---- Device rows ------------------------------------------------------------------------------

TFrameSelectPrinterDeviceItem::TFrameSelectPrinterDeviceItem(QWidget *AParent,
                                                             TReceiptPrinterDeviceInfo &ADevice)
    : TFendixPanel(AParent), FDevice(ADevice)
{
    // FDevice refers to the entry in the page's device list. A click therefore marks the device in
    // the shared state at once, and nothing has to be collected when the page is left.
    setObjectName(QStringLiteral("FrameSelectPrinterDeviceItem"));
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    setCursor(Qt::PointingHandCursor);
    chkSelect = new TFendixCheckBox(this);
    chkSelect->setObjectName(QStringLiteral("chkSelect"));
    chkSelect->SetStyleId(QStringLiteral("checkboxes"));
    chkSelect->SetText(QString());
    MakePrinterLabels(this, ADevice, lblPrinterName, lblPortName, lblPrinterStatus);
    // Only a spool printer has a state to ask for; for the other types the status label stays
    // empty.
    if (ADevice.FType == TReceiptPrinterType::rptSpool)
        ShowSpoolStatus(lblPrinterStatus, ADevice.FName,
                        "text.Settings.SettingsReceipts.PrinterStatusNormal");
    chkSelect->SetChecked(ADevice.FSelected);
    // Here the box has already changed by itself and is merely copied to the device. A click
    // elsewhere on the row goes through SetChecked, which changes both.
    connect(chkSelect, &TFendixControl::Clicked, this, [this] {
        FDevice.FSelected = chkSelect->Checked();
        emit SelectionChanged();
    });
    connect(this, &TFendixControl::Clicked, this, [this] { SetChecked(!FDevice.FSelected); });
    for (TFendixLabel *label : {lblPrinterName, lblPortName})
        connect(label, &TFendixLabel::Clicked, this, [this] { SetChecked(!FDevice.FSelected); });
}

// The device is changed before the signal goes out, because the pages answer it by counting the
// selected devices.
void TFrameSelectPrinterDeviceItem::SetChecked(bool AValue)
{
    chkSelect->SetChecked(AValue);
    FDevice.FSelected = AValue;
    emit SelectionChanged();
}

void TFrameSelectPrinterDeviceItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    chkSelect->setGeometry(px(12), (height() - px(28)) / 2, px(28), px(28));
    const int left = px(48);
    // Kept at zero or more, so that a row not yet laid out does not give its labels a negative
    // width.
    const int rest = std::max(0, width() - left - px(12));
    // The rest is shared 5 : 3 : 2 between name, port and status. At scale one a row 460 wide
    // leaves 400: the name gets 200 from 48, the port 120 from 248 and the status 80 from 368,
    // ending 12 before the edge.
    lblPrinterName->setGeometry(left, 0, rest * 5 / 10, height());
    lblPortName->setGeometry(left + rest * 5 / 10, 0, rest * 3 / 10, height());
    lblPrinterStatus->setGeometry(left + rest * 8 / 10, 0, rest * 2 / 10, height());
}

TPrinterDeviceRows::TPrinterDeviceRows(QWidget *AParent, const char *AName, int ATop, int AWidth,
                                       int AHeight)
    : FBox(new TFendixScrollBox(AParent)),
      FBar(MakeScrollBar(AParent, (QByteArray(AName) + "Bar").constData())), FBody(new QWidget())
{
    // The box and its bar are siblings under AParent, the rows go into the body inside the box.
    // That is why the bar has to be placed by itself.
    FBox->setObjectName(QLatin1String(AName));
    FBox->setGeometry(0, ATop, AWidth, AHeight);
    FBody->setObjectName(QLatin1String(AName) + QStringLiteral("Body"));
    // Without rows the body has no height; Stack gives it one as rows are added.
    FBody->resize(AWidth, 0);
    SetScrollContent(FBox, FBody);
    // The kit's bar, in the style set's colours, in the rows' right margin; its range follows
    // the box's, and the page places it once it is scaled (Place).
    PairScrollBar(FBox, FBar);
}

// Appends a row under the ones already there. ADesignHeight is unscaled, and the width is
// provisional: Place narrows the row if the list turns out to need its bar.
void TPrinterDeviceRows::Add(QWidget *ARow, int ADesignHeight)
{
    ARow->setParent(FBody);
    // At the box's scale and in the page's style: rows added once the page is shown (found
    // after it opened) stand and look as those the page's showing scaled and styled. The row
    // takes the list's scale before it is sized, so that it is not scaled once more when it
    // adopts its parent's scale as it shows.
    AdoptScaleFactor(ARow, EffectiveScaleFactor(FBody), 1000);
    ARow->setGeometry(0, 0, FBox->width(), ScaledPixels(FBox, ADesignHeight));
    Stack();
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    ARow->show();
    if (FBox->isVisible())
        ApplyStyle(ARow, {});
}

void TPrinterDeviceRows::Stack() const
{
    // Each row under the one before it with a gap of 8 at the list's scale, the body as high as
    // the rows: rows rescaled one by one (each rounded) never reach past the body nor overlap.
    const int gap = ScaledPixels(FBox, 8);
    int bottom = 0;
    // The children come in the order they were added, which makes it the order on the screen.
    // Three rows of 56 at scale one stand at 0, 64 and 128 and give a body of 184.
    for (QWidget *row : FBody->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A bottom of 0 marks the first row, which gets no gap above it.
        const int top = bottom == 0 ? 0 : bottom + gap;
        row->move(0, top);
        bottom = top + row->height();
    }
    FBody->resize(FBody->width() > 0 ? FBody->width() : FBox->width(), bottom);
}

// Decides whether the list scrolls and fits rows and bar to that. It can be called again at any
// time, as it works everything out from the present sizes.
void TPrinterDeviceRows::Place() const
{
    // Must come first: the height of the stacked rows tells whether the bar is needed. The steps
    // after it change widths only, so no second stacking follows.
    Stack();
    const int margin = ScaledPixels(FBox, kRowsBarMargin);
    // At scale one, in a box 400 wide and 220 high, rows reaching 230 get a width of 388 and leave
    // 12 for the bar. Rows reaching 220 or less get the full 400.
    const int width = FBody->height() > FBox->height() ? FBox->width() - margin : FBox->width();
    for (QWidget *row : FBody->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        row->resize(width, row->height());
    // The body keeps the full width; only the rows make room for the bar.
    FBody->resize(FBox->width(), FBody->height());
    PlaceScrollBar(FBar, FBox, margin, ScaledPixels(FBox, kRowsBarWidth));
}

// ---- 610 --------------------------------------------------------------------------------------

TFrmSetPrinterManual01::TFrmSetPrinterManual01(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterManual01", 52 + kListHeight,
                        "text.Settings.SettingsReceipts.ManualSetting", "수동 설정")
{
    AddText("lblSelectPrinters", "text.Settings.SettingsReceipts.SelectPrinters",
            "연결할 프린터 선택", 0, 22, "labels-body2-medium-black");
    AddText("lblChoosePrinters", "text.Settings.SettingsReceipts.ChoosePrinters",
            "다음의 프린터를 찾았어요. 연결할 프린터를 선택해주세요.", 24, 20);
    TPrinterDeviceRows &rows = AddRowList("sbPrinters", 52, kListHeight);
    AddBackAndContinue(static_cast<TModalResult>(TPrinterPage::ppDetail));
    // Stays disabled until a row reports a selection; before the search has answered there is
    // nothing to choose.
    btnContinue->setEnabled(false);
    // The reference to rows stays good for as long as the page does, since the list belongs to the
    // page and the search is tied to the page's lifetime.
    FindDevices([this, &rows] {
        for (int i = 0; i < FState.Devices.Count(); ++i) {
            // Bound to the item inside FState.Devices, not to a copy, so that the selected count
            // below sees the row's clicks.
            auto *row = new TFrameSelectPrinterDeviceItem(rows.Body(), FState.Devices.Item(i));
            rows.Add(row, TFrameSelectPrinterDeviceItem::kHeight);
            connect(row, &TFrameSelectPrinterDeviceItem::SelectionChanged, this,
                    [this] { btnContinue->setEnabled(FState.Devices.GetSelectedCount() > 0); });
            FRows.push_back(row);
        }
    });
}

bool TFrmSetPrinterManual01::Continue()
{
    // Asked again here, so that the detail page is not opened without a record.
    if (FState.Devices.GetSelectedCount() == 0)
        return false;
    // Accepts all devices in the first pass, so the records keep the order of the list.
    TakeSelected(FState, [](const TReceiptPrinterDeviceInfo &) { return true; });
    return true;
}

// ---- 620 --------------------------------------------------------------------------------------

TFrmSetPrinterWizard01::TFrmSetPrinterWizard01(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterWizard01", 150,
                        "text.Settings.SettingsReceipts.SettingWizard", "설정 도우미")
{
    // This page is text only: it explains what the wizard will do, and changes nothing in the
    // state.
    AddText("lblQuestion", "text.Settings.SettingsReceipts.AreYouWorriedAboutWhichPrinterToChoose",
            "어떤 프린터기를 선택해야 할 지 고민이신가요?", 0, 24, "labels-body2-medium-black");
    AddText("lblDesc", "text.Settings.SettingsReceipts.YouCanFindPrintersByCommandAllPortsAndSpeed",
            "모든 프린터, 모든 속도로 영수증을 출력해 연결할 수 있는 프린터를 찾아보세요.", 28, 44);
    AddText("lblAlert01", "text.Settings.SettingsReceipts.WizardAlert01",
            "설정 도우미를 실행한 이후에는 오류를 방지하기 위해 모든 프린터기의 전원을", 90, 20,
            "labels-captions-regular-red");
    AddText("lblAlert02", "text.Settings.SettingsReceipts.WizardAlert02", "껐다 켜주셔야 합니다.",
            112, 20, "labels-captions-regular-red");
    AddBackAndContinue(static_cast<TModalResult>(TPrinterPage::ppWizard02));
}

// ---- 621 --------------------------------------------------------------------------------------

TFramePrinterTestItem::TFramePrinterTestItem(QWidget *AParent,
                                             const TReceiptPrinterDeviceInfo &ADevice)
    : TFendixPanel(AParent), FDevice(ADevice)
{
    setObjectName(QStringLiteral("FramePrinterTestItem"));
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    MakePrinterLabels(this, ADevice, lblPrinterName, lblPortName, lblPrinterStatus);
    // A spool printer shows its state, the other types get a button to print a test receipt.
    // TestButton() is therefore null on spool rows and has to be checked by its users.
    if (ADevice.FType == TReceiptPrinterType::rptSpool) {
        ShowSpoolStatus(lblPrinterStatus, ADevice.FName,
                        "text.Settings.SettingsReceipts.PrinterStatusConnect");
    } else {
        btnTestPrint = SettingsParts::LineButton(
            this, "btnTestPrint", "text.Settings.SettingsReceipts.TestPrint", "테스트 출력");
    }
}

void TFramePrinterTestItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(12);
    const int button = px(SettingsParts::kLineButtonWidth);
    // The width left of the right-hand column, which is as wide as the button, with 12 at either
    // side and 8 between.
    const int rest = std::max(0, width() - 2 * side - button - px(8));
    lblPrinterName->setGeometry(side, 0, rest / 2, height());
    lblPortName->setGeometry(side + rest / 2, 0, rest / 2, height());
    if (btnTestPrint != nullptr)
        btnTestPrint->setGeometry(width() - side - button,
                                  (height() - px(SettingsParts::kLineButtonHeight)) / 2, button,
                                  px(SettingsParts::kLineButtonHeight));
    // Uses the same column as the button, since a row fills only one of the two. On a row with a
    // button this label is empty and, being made earlier, lies beneath the button.
    lblPrinterStatus->setGeometry(width() - side - button, 0, button, height());
}

TFrmSetPrinterWizard02::TFrmSetPrinterWizard02(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterWizard02", 32 + kListHeight + 198,
                        "text.Settings.SettingsReceipts.SettingWizard", "설정 도우미")
{
    AddText("lblHeading", "text.Settings.SettingsReceipts.TitleSetPrinterWizard02",
            "먼저 영수증을 출력해보고 선택하세요.", 0, 24, "labels-body2-medium-black");
    TPrinterDeviceRows &rows = AddRowList("sbPrinters", 32, kListHeight);
    // Runs down the page: the printing line at 264, the help title at 288, the hints from 312.
    // After the hints it is 398, which puts the alerts at 402 and 422; they end at 442 of the 450
    // given to the base.
    int top = 32 + kListHeight + 12;
    lblPrinting = AddText("lblPrinting", "text.Settings.SettingsReceipts.Printing",
                          "테스트 출력 중입니다. 조금만 기다려주세요.", top, 20,
                          "labels-captions-medium-black");
    // Its place stays reserved while it is hidden, so the texts below do not move when a print
    // starts.
    lblPrinting->hide();
    top += 24;
    AddText("lblHelpTitle", "text.Settings.SettingsReceipts.IsntTheReceiptPrinted",
            "영수증 출력이 되지 않나요?", top, 20, "labels-captions-medium-black");
    // Each hint is joined from several translated pieces, so no single text key fits; the labels
    // below are made without one.
    const QString hints[] = {
        QStringLiteral("1. ") + Text("text.Settings.SettingsReceipts.PrinterPower")
            + Text("text.Settings.SettingsReceipts.ConfirmTurnOn"),
        QStringLiteral("2. ") + Text("text.Settings.SettingsReceipts.PrinterCable")
            + Text("text.Settings.SettingsReceipts.ConfirmConnectedProperly"),
        QStringLiteral("3. ") + Text("text.Settings.SettingsReceipts.PosProgram")
            + Text("text.Settings.SettingsReceipts.Or")
            + Text("text.Settings.SettingsReceipts.OtherDeliveryProgram")
            + Text("text.Settings.SettingsReceipts.MayNotBeDetectedSoContactProgramVendor01") + u' '
            + Text("text.Settings.SettingsReceipts.MayNotBeDetectedSoContactProgramVendor02"),
    };
    top += 24;
    const int heights[] = {20, 20, 40};
    for (int i = 0; i < 3; ++i) {
        TFendixLabel *hint =
            AddText("lblHint", nullptr, nullptr, top, heights[i], "labels-captions-regular-grey");
        // The three labels are made under the same name and get distinct ones here, lblHint1 to
        // lblHint3.
        hint->setObjectName(QStringLiteral("lblHint%1").arg(i + 1));
        hint->SetText(hints[i]);
        top += heights[i] + 2;
    }
    AddText("lblAlert01", "text.Settings.SettingsReceipts.WizardAlert01",
            "설정 도우미를 실행한 이후에는 오류를 방지하기 위해 모든 프린터기의 전원을", top + 4,
            20, "labels-captions-regular-red");
    AddText("lblAlert02", "text.Settings.SettingsReceipts.WizardAlert02", "껐다 켜주셔야 합니다.",
            top + 24, 20, "labels-captions-regular-red");
    AddBackAndContinue(static_cast<TModalResult>(TPrinterPage::ppWizard03));
    // The next page chooses among the printers found here.
    btnContinue->setEnabled(false);
    FindDevices([this, &rows] {
        for (int i = 0; i < FState.Devices.Count(); ++i) {
            auto *row = new TFramePrinterTestItem(rows.Body(), FState.Devices.Item(i));
            rows.Add(row, TFramePrinterTestItem::kHeight);
            if (row->TestButton() != nullptr)
                connect(row->TestButton(), &TFendixControl::Clicked, this,
                        [this, row] { TestPrint(row); });
            FRows.push_back(row);
        }
        // Enabled once the search has answered, whether or not a printer was found or has printed;
        // a spool printer needs no test to be offered on the next page.
        btnContinue->setEnabled(true);
    });
}

// Switches the page between idle and printing. Busy makes Back, Continue and TestPrint ignore
// clicks, and the test buttons are disabled so that the rows show it as well.
void TFrmSetPrinterWizard02::SetPrinting(bool AValue)
{
    SetBusy(AValue);
    lblPrinting->setVisible(AValue);
    for (TFramePrinterTestItem *row : FRows) {
        if (row->TestButton() != nullptr)
            row->TestButton()->setEnabled(!AValue);
    }
}

void TFrmSetPrinterWizard02::TestPrint(TFramePrinterTestItem *ARow)
{
    // One test print at a time: the popup is a single one and its closing belongs to the print
    // that opened it.
    if (Busy())
        return;
    // Set before the print is started, so that the answer finds the busy state it has to undo.
    SetPrinting(true);
    TFrmPrinting::Execute(this);
    // The device is copied into the callback, so noting it later does not depend on the row. The
    // page may be gone by then too, hence the token.
    ReceiptPrinterHelper().PrintTestValueReceiptAsync(
        ARow->Device(), [this, alive = TLifetimeToken::Of(this),
                         device = ARow->Device()](TReceiptPrintResultType AResult) {
            // Comes before the check of the page: the popup is reached through a static method and
            // has to close even if the page no longer exists.
            TFrmPrinting::CloseForm();
            if (!alive.IsAlive())
                return;
            // A device is noted once, however often it prints. A failed print removes nothing, so
            // an earlier success still counts on the next page.
            if (AResult == TReceiptPrintResultType::rprtSuccess && !PrintedInRun(FState, device))
                FState.Printed.push_back(device);
            SetPrinting(false);
        });
}

// ---- 622 --------------------------------------------------------------------------------------

TFrmSetPrinterWizard03::TFrmSetPrinterWizard03(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterWizard03", 2 * (70 + 140) + 12 + 24,
                        "text.Settings.SettingsReceipts.SettingWizard", "설정 도우미")
{
    // Has to happen before the rows are made, because a row takes its first check mark from the
    // device. Coming back to this page therefore starts with nothing selected.
    FState.Devices.UnselectAll();
    // Builds one heading with two lines of text and a list below them. ASpool says which half of
    // the devices the list takes, so a device appears in at most one of the two lists.
    const auto section = [this](int ATop, const char *AHeadKey, const char *AHead,
                                const char *ALine1Key, const char *ALine1, const char *ALine2Key,
                                const char *ALine2, bool ASpool) {
        AddText("lblHeading", AHeadKey, AHead, ATop, 22, "labels-body2-medium-black");
        AddText("lblLine1", ALine1Key, ALine1, ATop + 24, 20);
        AddText("lblLine2", ALine2Key, ALine2, ATop + 44, 20, "labels-captions-regular-grey");
        TPrinterDeviceRows &rows =
            AddRowList(ASpool ? "sbSpoolPrinters" : "sbPortPrinters", ATop + 70, 140);
        for (int i = 0; i < FState.Devices.Count(); ++i) {
            TReceiptPrinterDeviceInfo &device = FState.Devices.Item(i);
            // Skips the devices of the other half: a serial printer gives false, which differs
            // from ASpool only in the spool section, so it is skipped there.
            if ((device.FType == TReceiptPrinterType::rptSpool) != ASpool)
                continue;
            // Only the serial and parallel printers whose receipts the wizard printed.
            if (!ASpool && !PrintedInRun(FState, device))
                continue;
            auto *row = new TFrameSelectPrinterDeviceItem(rows.Body(), device);
            rows.Add(row, TFrameSelectPrinterDeviceItem::kHeight);
            connect(row, &TFrameSelectPrinterDeviceItem::SelectionChanged, this,
                    &TFrmSetPrinterWizard03::SelectionChanged);
            FRows.push_back(row);
        }
    };
    section(0, "text.Settings.SettingsReceipts.ChooseFromThePrinterYouVePrinted",
            "출력한 프린터에서 선택",
            "text.Settings.SettingsReceipts.DoYouHaveAnyPrintersWithAProperlyPrintedReceipt",
            "영수증이 제대로 출력된 프린터 중 사용할 프린터가 있나요?",
            "text.Settings.SettingsReceipts.ChoosePrinterByPrintedReceiptComNumber",
            "사용할 프린터에서 나온 영수증의 'COM 번호' 항목을 보고 선택해주세요.", false);
    // The first section ends at 210 and this one starts at 222; its list ends at 432. The count
    // line then takes 436 to 456, the end of the content height given to the base.
    section(70 + 140 + 12,
            "text.Settings.SettingsReceipts.ChooseFromThePrinterWhichIsCanConnectDirectly",
            "바로 연결할 수 있는 프린터에서 선택",
            "text.Settings.SettingsReceipts.PrintersBelowCanConnectDirectly",
            "아래 프린터는 바로 연결할 수 있습니다.",
            "text.Settings.SettingsReceipts.ChoosePrinterIfYouWantToUse",
            "사용할 프린터가 있다면 선택해주세요.", true);
    // Under the second list, clear of its last row.
    lblSelectedCount = AddText("lblSelectedCount", nullptr, nullptr, 2 * (70 + 140) + 12 + 4, 20,
                               "labels-captions-medium-black");
    AddBackAndContinue(static_cast<TModalResult>(TPrinterPage::ppDetail));
    // Called after the buttons are made, as it sets the state of btnContinue; with nothing
    // selected yet it empties the count and disables the button.
    SelectionChanged();
}

void TFrmSetPrinterWizard03::SelectionChanged()
{
    // Rows of both lists mark the same device list, so this one count covers them together.
    const int count = FState.Devices.GetSelectedCount();
    lblSelectedCount->SetText(
        count == 0 ? QString()
                   : FormatLocaleTexts(Text("text.Settings.SettingsReceipts.SelectedPrintCount"),
                                       {QString::number(count)}));
    btnContinue->setEnabled(count > 0);
}

bool TFrmSetPrinterWizard03::Continue()
{
    if (FState.Devices.GetSelectedCount() == 0)
        return false;
    // Puts serial and parallel printers before spool printers, the same order as the two lists on
    // this page.
    TakeSelected(FState, [](const TReceiptPrinterDeviceInfo &ADevice) {
        return ADevice.FType != TReceiptPrinterType::rptSpool;
    });
    return true;
}

// ---- 630 --------------------------------------------------------------------------------------

TFrmSetPrinterDetail::TFrmSetPrinterDetail(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterDetail", kDetailContent,
                        "text.Settings.SettingsReceipts.SetPrinterTitle", "프린터 설정하기")
{
    // One page serves all records: the widgets are made once here, and ShowRecord fills them anew
    // for each record.
    auto *line = new TFendixPanel(panelContent);
    line->setObjectName(QStringLiteral("panelPrinter"));
    line->SetStyleId(QStringLiteral("panels-outlined-dark"));
    line->setGeometry(0, 0, ContentWidth(), 56);
    lblPrinterName = SettingsParts::RowLabel(line, "lblPrinterName", "labels-body2-medium-black");
    lblPrinterName->setGeometry(12, 6, ContentWidth() - 24 - SettingsParts::kLineButtonWidth, 22);
    lblPortName = SettingsParts::RowLabel(line, "lblPortName", "labels-captions-regular-grey");
    lblPortName->setGeometry(12, 30, 160, 20);
    lblPrinterStatus =
        SettingsParts::RowLabel(line, "lblPrinterStatus", "labels-captions-regular-black");
    lblPrinterStatus->setGeometry(176, 30, 120, 20);
    btnTestPrint = SettingsParts::LineButton(
        line, "btnTestPrint", "text.Settings.SettingsReceipts.TestPrint", "테스트 출력");
    btnTestPrint->setGeometry(ContentWidth() - 12 - SettingsParts::kLineButtonWidth, 10,
                              SettingsParts::kLineButtonWidth, SettingsParts::kLineButtonHeight);
    lblManualHint =
        AddText("lblManualHint", nullptr, nullptr, 60, 20, "labels-captions-regular-grey");
    AddText("lblSelectReceiptTypes", "text.Settings.SettingsReceipts.SelectReceiptTypes",
            "출력 영수증 종류 선택", 88, 22, "labels-body2-medium-black");
    const auto kind = [this](const char *AName, const char *AKey, const char *ADesign, int ALeft) {
        auto *box = new TFendixCheckBox(panelContent);
        box->setObjectName(QLatin1String(AName));
        box->SetStyleId(QStringLiteral("checkboxes"));
        box->SetTextLocaleId(QLatin1String(AKey));
        box->SetText(QString::fromUtf8(ADesign));
        box->setGeometry(ALeft, 114, 140, 32);
        return box;
    };
    chkDeliveryReceipt = kind("chkDeliveryReceipt",
                              "text.Settings.SettingsReceipts.ForDeliveryReceipt", "고객용", 0);
    chkKitchenReceipt = kind("chkKitchenReceipt",
                             "text.Settings.SettingsReceipts.ForKitchenReceipt", "주방용", 150);
    // The click has already changed the box; KindClicked decides whether the change stands.
    connect(chkDeliveryReceipt, &TFendixControl::Clicked, this,
            [this] { KindClicked(TReceiptType::rctDelivery, chkDeliveryReceipt); });
    connect(chkKitchenReceipt, &TFendixControl::Clicked, this,
            [this] { KindClicked(TReceiptType::rctKitchen, chkKitchenReceipt); });

    panelSerial = new TFendixPanel(panelContent);
    panelSerial->setObjectName(QStringLiteral("panelSerial"));
    panelSerial->SetStyleId(QStringLiteral("panels-background"));
    // 164 high. The two rows of boxes below take 32 + 56 + 12 + 56 = 156 of it.
    panelSerial->setGeometry(0, 156, ContentWidth(), kDetailContent - 156);
    TFendixLabel *serialTitle = AddPopupLabel(
        panelSerial, "lblTitlePrinterDetailSetting", QStringLiteral("labels-body2-medium-black"),
        QStringLiteral("text.Settings.SettingsReceipts.TitlePrinterDetailSetting"),
        QRect(0, 0, ContentWidth(), 22), TAlignment::taLeftJustify);
    serialTitle->SetText(QStringLiteral("영수증 상세 설정"));
    const int half = (ContentWidth() - 12) / 2;
    using namespace PrinterSettings;
    // Made without a title, since ShowRecord sets one that depends on the road taken.
    dropBaudRate = ChoiceBox(panelSerial, "dropBaudRate", QString(), BaudRateChoices());
    dropBaudRate->setGeometry(0, 32, half, kChoiceBoxHeight);
    dropDataBit = ChoiceBox(panelSerial, "dropDataBit",
                            Text("text.Settings.SettingsReceipts.DataBits"), DataBitChoices());
    dropDataBit->setGeometry(half + 12, 32, half, kChoiceBoxHeight);
    dropParityBit = ChoiceBox(panelSerial, "dropParityBit",
                              Text("text.Settings.SettingsReceipts.ParityBits"), ParityChoices());
    dropParityBit->setGeometry(0, 32 + kChoiceBoxHeight + 12, half, kChoiceBoxHeight);
    dropStopBit = ChoiceBox(panelSerial, "dropStopBit",
                            Text("text.Settings.SettingsReceipts.StopBits"), StopBitChoices());
    dropStopBit->setGeometry(half + 12, 32 + kChoiceBoxHeight + 12, half, kChoiceBoxHeight);
    connect(btnTestPrint, &TFendixControl::Clicked, this, &TFrmSetPrinterDetail::TestPrint);
    AddBackAndContinue(static_cast<TModalResult>(TPrinterPage::ppFinal));
    // Must be the last step, as it fills the widgets made above. The index is held within the
    // list: 5 with three records becomes 2, and an empty list gives 0 because the upper bound is
    // not allowed below 0.
    ShowRecord(
        std::clamp(FState.Index, 0, std::max(0, static_cast<int>(FState.Settings.size()) - 1)));
}

// Makes AIndex the current record and fills the page from it. It does not save the record shown
// before; Continue and Back call Apply first for that.
void TFrmSetPrinterDetail::ShowRecord(int AIndex)
{
    FIndex = AIndex;
    const int count = static_cast<int>(FState.Settings.size());
    // The title counts the records: no fixed text of its own.
    lblTitle->SetTextLocaleId(QString());
    lblTitle->SetText(FormatLocaleTexts(Text("text.Settings.SettingsReceipts.SetPrinters"),
                                        {QString::number(AIndex + 1), QString::number(count)}));
    // Without a record only the title is set; the lines below need an entry to read.
    if (count == 0)
        return;
    TPrinterDeviceSetting &record = FState.Settings[static_cast<std::size_t>(AIndex)];
    const bool serial = record.PrinterType() == TReceiptPrinterType::rptSerial;
    const bool spool = record.PrinterType() == TReceiptPrinterType::rptSpool;
    lblPrinterName->SetText(spool ? record.PrinterName()
                                  : PrinterSettings::PrinterNameText(record.PrinterName()));
    lblPortName->SetText(PrinterSettings::PortText(record.PrinterType(), record.Port()));
    // Done for every type: an answer still on its way for the previous spool printer would
    // otherwise appear on a serial record, which starts no ask of its own.
    ForgetSpoolStatus(lblPrinterStatus);
    if (spool)
        ShowSpoolStatus(lblPrinterStatus, record.PrinterName(),
                        "text.Settings.SettingsReceipts.PrinterStatusNormal");
    // The hint is for a serial printer set up by hand; in the other cases the line is emptied,
    // since it may still hold the text of the previous record.
    lblManualHint->SetText(serial && FState.Road == TPrinterRoad::prManual
                               ? Text("text.Settings.SettingsReceipts.HintManualSetting")
                               : QString());
    // The page works on its own copy of the receipt types; the record gets them back in Apply.
    FKinds = record.ReceiptTypes();
    chkDeliveryReceipt->SetChecked(FKinds.Contains(TReceiptType::rctDelivery));
    chkKitchenReceipt->SetChecked(FKinds.Contains(TReceiptType::rctKitchen));
    panelSerial->setVisible(serial);
    // The boxes of the hidden panel keep their old values, which does no harm because Apply reads
    // them for serial printers only.
    if (!serial)
        return;
    // A rate of 0 is replaced in the record itself, so the record is complete even before Apply.
    if (record.BaudRate() == 0)
        record.SetBaudRate(9600);
    dropBaudRate->SetTitleLabel(Text(FState.Road == TPrinterRoad::prWizard
                                         ? "text.Settings.SettingsReceipts.BaudRateWithHint"
                                         : "text.Settings.SettingsReceipts.BaudRate"));
    using namespace PrinterSettings;
    // Each box gets the record's value and, for a value its list does not have, a fallback: 9600,
    // 8 data bits, no parity, 1 stop bit.
    SelectValue(dropBaudRate, BaudRateChoices(), record.BaudRate(), 9600);
    SelectValue(dropDataBit, DataBitChoices(), record.DataBit(), 8);
    SelectValue(dropParityBit, ParityChoices(), static_cast<int>(record.ParityBitType()),
                static_cast<int>(TParityBitType::pbtNone));
    SelectValue(dropStopBit, StopBitChoices(), record.StopBit(), 1);
}

void TFrmSetPrinterDetail::KindClicked(TReceiptType AKind, TFendixCheckBox *ABox)
{
    // An empty result means that no receipt type would be left.
    const std::optional<TReceiptTypes> kinds =
        PrinterSettings::ToggledReceiptTypes(FKinds, AKind, ABox->Checked());
    if (!kinds) {
        // Example: only the delivery type is set and its box is clicked. The box has already
        // cleared itself, so it is checked again here, and FKinds keeps the delivery type.
        ABox->SetChecked(true);
        SettingsParts::ToastKey("text.Settings.SettingsReceipts.MustSelectOneType",
                                TToastType::totWarning);
        return;
    }
    FKinds = *kinds;
}

// Writes what the page shows into the current record. Returns false when there is no record or
// when a serial printer lacks one of its four choices.
bool TFrmSetPrinterDetail::Apply()
{
    if (FState.Settings.empty())
        return false;
    TPrinterDeviceSetting &record = FState.Settings[static_cast<std::size_t>(FIndex)];
    if (record.PrinterType() == TReceiptPrinterType::rptSerial) {
        // All four choices are read before the first is written, so a refused page leaves the
        // record unchanged and not half updated.
        const std::optional<int> rate = ChosenValue(dropBaudRate);
        const std::optional<int> dataBits = ChosenValue(dropDataBit);
        const std::optional<int> parity = ChosenValue(dropParityBit);
        const std::optional<int> stopBits = ChosenValue(dropStopBit);
        if (!rate || !dataBits || !parity || !stopBits)
            return false;
        record.SetBaudRate(*rate);
        record.SetDataBit(*dataBits);
        // The items carry the number of the enum value, the same number ShowRecord looks up, so
        // the cast gives back the type that was chosen.
        record.SetParityBitType(static_cast<TParityBitType>(*parity));
        record.SetStopBit(*stopBits);
    }
    record.SetReceiptTypes(FKinds);
    return true;
}

// Saves the current record and goes to the next one. With three records the first two calls show
// records 1 and 2 (counted from 0) and return false; the third returns true and lets the page end.
bool TFrmSetPrinterDetail::Continue()
{
    if (!Apply()) {
        SettingsParts::ToastKey("text.Settings.SettingsReceipts.errorInvalidPrinterSetting",
                                TToastType::totWarning);
        return false;
    }
    if (FIndex + 1 < static_cast<int>(FState.Settings.size())) {
        ShowRecord(FIndex + 1);
        return false;
    }
    return true;
}

// The counterpart of Continue. Apply stands first in the condition, so the edits of the first
// record are written to the state too, although the page is then left.
bool TFrmSetPrinterDetail::Back()
{
    if (Apply() && FIndex > 0) {
        ShowRecord(FIndex - 1);
        return false;
    }
    return true;
}

// Only the test button needs to be switched here; Back and Continue look at Busy themselves when
// clicked.
void TFrmSetPrinterDetail::BusyChanged()
{
    btnTestPrint->setEnabled(!Busy());
}

void TFrmSetPrinterDetail::TestPrint()
{
    if (Busy())
        return;
    // The shown values are saved first, because the print takes its port settings and receipt
    // types from the record, not from the boxes.
    if (!Apply()) {
        SettingsParts::ToastKey("text.Settings.SettingsReceipts.errorInvalidPrinterSetting",
                                TToastType::totWarning);
        return;
    }
    SetBusy(true);
    TFrmPrinting::Execute(this);
    ReceiptPrinterHelper().PrintTestReceiptAsync(
        FState.Settings[static_cast<std::size_t>(FIndex)],
        [this, alive = TLifetimeToken::Of(this)](TReceiptPrintResultType AResult) {
            // Popup and toast are static calls and run even when the page is gone, so the staff
            // still learns the result.
            TFrmPrinting::CloseForm();
            TPrinterSetup::ToastTestPrint(AResult);
            // SetBusy touches the page itself and may only run while it exists.
            if (alive.IsAlive())
                SetBusy(false);
        });
}

// ---- 631 --------------------------------------------------------------------------------------

TPrinterSummaryRow::TPrinterSummaryRow(QWidget *AParent, const TPrinterDeviceSetting &ARecord)
    : TFendixPanel(AParent)
{
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    const auto line = [this](const char *AName, const char *AStyle, const QString &AText) {
        TFendixLabel *label = SettingsParts::RowLabel(this, AName, AStyle);
        label->SetText(AText);
        return label;
    };
    const bool spool = ARecord.PrinterType() == TReceiptPrinterType::rptSpool;
    lblPrinterName = line("lblPrinterName", "labels-body2-medium-black",
                          spool ? ARecord.PrinterName()
                                : PrinterSettings::PrinterNameText(ARecord.PrinterName()));
    lblReceiptTypes = line("lblReceiptTypes", "labels-captions-regular-black",
                           PrinterSettings::ReceiptTypesText(ARecord.ReceiptTypes()));
    lblPortName = line("lblPortName", "labels-captions-regular-grey",
                       PrinterSettings::PortText(ARecord.PrinterType(), ARecord.Port()));
    // Stands beside the port and has two uses: the state of a spool printer or the speed of a
    // serial one. For other types it stays empty.
    lblPrinterStatus = line("lblPrinterStatus", "labels-captions-regular-black", {});
    if (spool)
        ShowSpoolStatus(lblPrinterStatus, ARecord.PrinterName(),
                        "text.Settings.SettingsReceipts.PrinterStatusNormal");
    else if (ARecord.PrinterType() == TReceiptPrinterType::rptSerial) {
        lblPrinterStatus->SetText(PrinterSettings::BaudRateText(ARecord.BaudRate()));
        // Made for serial printers only; resizeEvent takes its presence as the sign for a fourth
        // line.
        lblSerialDetail = line("lblSerialDetailSetting", "labels-captions-regular-grey",
                               PrinterSettings::SerialDetailText(
                                   ARecord.DataBit(), ARecord.ParityBitType(), ARecord.StopBit()));
    }
}

void TPrinterSummaryRow::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    // Lines of 20 at 0, 22, 42 and 62 from the block's top; the block stands in the middle of the
    // row, whichever number of lines it has.
    static constexpr int kLineTops[] = {0, 22, 42, 62};
    static constexpr int kLineHeight = 20;
    const int lines = lblSerialDetail != nullptr ? 4 : 3;
    // Four lines are 62 + 20 = 82 high and start at (98 - 82) / 2 = 8; three lines are 62 high and
    // start at 18.
    const int blockTop = (kSummaryRowHeight - (kLineTops[lines - 1] + kLineHeight)) / 2;
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The design position is added up first and scaled once, so rounding errors do not pile up
    // from line to line.
    const auto top = [&](int ALine) { return px(blockTop + kLineTops[ALine]); };
    const int left = px(kSummaryMargin);
    const int right = width() - px(kSummaryMargin);
    const int height = px(kLineHeight);
    lblPrinterName->setGeometry(left, top(0), std::max(0, right - left), height);
    lblReceiptTypes->setGeometry(left, top(1), std::max(0, right - left), height);
    // The port and, beside it, the state or the speed share the third line.
    lblPortName->setGeometry(left, top(2), px(140), height);
    // The port label ends at 12 + 140 = 152, which leaves 4 between the two.
    const int status = px(156);
    lblPrinterStatus->setGeometry(status, top(2), std::max(0, right - status), height);
    if (lblSerialDetail != nullptr)
        lblSerialDetail->setGeometry(left, top(3), std::max(0, right - left), height);
}

namespace {

// A free function, since the height is needed for the base constructor, before the page exists. An
// empty list counts as one row, and more than four records as four.
int FinalContentHeight(const TPrinterSetupState &AState)
{
    const int rows = std::min(kFinalRowsMax, std::max(1, static_cast<int>(AState.Settings.size())));
    // Two records on the manual road give 28 + 2 * 106 = 240; six on the wizard road give 28 + 4 *
    // 106 + 48 = 500. The 48 hold the two alert lines.
    return 28 + rows * (kSummaryRowHeight + 8) + (AState.Road == TPrinterRoad::prWizard ? 48 : 0);
}

} // namespace

TFrmSetPrinterFinal::TFrmSetPrinterFinal(const TCreateArgs &AArgs, TPrinterSetupState &AState)
    : TPrinterSetupPage(AArgs, AState, "FrmSetPrinterFinal", FinalContentHeight(AState),
                        "text.Settings.SettingsReceipts.TitleConfirmPrinterSettings",
                        "영수증 설정 확인")
{
    AddText("lblChangeSettingBelow", "text.Settings.SettingsReceipts.ChangeSettingBelow",
            "영수증 설정을 다음과 같이 변경합니다. ", 0, 22);
    // Must follow the same rule as FinalContentHeight, or list and alerts would not fit the page.
    // Four rows need 4 * 98 + 3 * 8 = 416 of the 424 and show no bar; a fifth brings them to 522
    // and the list scrolls.
    const int rowsHeight =
        std::min(kFinalRowsMax, std::max(1, static_cast<int>(FState.Settings.size())))
        * (kSummaryRowHeight + 8);
    TPrinterDeviceRows &rows = AddRowList("sbSummary", 28, rowsHeight);
    int i = 0;
    for (const TPrinterDeviceSetting &record : FState.Settings) {
        auto *row = new TPrinterSummaryRow(rows.Body(), record);
        row->setObjectName(QStringLiteral("FramePrinterSettingFinalItem%1").arg(++i));
        rows.Add(row, kSummaryRowHeight);
    }
    if (FState.Road == TPrinterRoad::prWizard) {
        AddText("lblAlert01", "text.Settings.SettingsReceipts.WizardAlert01",
                "설정 도우미를 실행한 이후에는 오류를 방지하기 위해 모든 프린터기의 전원을",
                28 + rowsHeight + 4, 20, "labels-captions-regular-red");
        AddText("lblAlert02", "text.Settings.SettingsReceipts.WizardAlert02",
                "껐다 켜주셔야 합니다.", 28 + rowsHeight + 24, 20, "labels-captions-regular-red");
    }
    // The earlier pages continue with the code of another page, this one with mrOk, the result on
    // which Run stores the records. Nothing is saved by the page itself.
    AddBackAndContinue(ModalResults::mrOk, "text.Settings.SettingsReceipts.SaveSettings",
                       "설정 저장하기");
}
