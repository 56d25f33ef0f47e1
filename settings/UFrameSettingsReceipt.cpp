/*
 * Builds the receipt tab of the settings page and the rows of its printers. RefreshSettings reads
 * the stored settings into the controls, makes a new row per configured printer and then asks for
 * a new layout; the click handlers go the other way, writing to the settings file and refreshing
 * where the view depends on the change. A row keeps its own copy of its printer's setting beside
 * its index in the stored list, so a changed receipt kind has to reach both. Spooler checks and
 * test prints answer later, when a refresh may already have replaced the row, so their callbacks
 * allow for that.
 */
#include "UFrameSettingsReceipt.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFendixStyleApply.h"
#include "UFendixToggleSwitches.h"
#include "UFrmSetPrinters.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UPrinterSettingRules.h"
#include "UReceiptPrinterHelpers.h"
#include "USpoolReceiptPrinters.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes.
constexpr int kReceiptCheckHeight = 40;
constexpr int kReceiptSectionGap = 16;
constexpr int kReceiptRowGap = 8;
constexpr int kReceiptButtonWidth = 120;
// Size of a kind's panel. The second panel starts kKindWidth + 8 after the first, so at scale 1
// its left edge is 16 + 128 = 144.
constexpr int kKindWidth = 120;
constexpr int kKindHeight = 40;

const QString kKindPlain = QStringLiteral("panels-store-product-item");
const QString kKindChosen = QStringLiteral("panels-store-product-item-focused");

// The platforms whose orders print no receipt when the store does not want them.
const QStringList kOrderAppIds = {QStringLiteral("halvo_delivery"),
                                  QStringLiteral("yogiyo_delivery")};

// A receipt kind: a panel holding its check box with the kind's caption.
TFendixCheckBox *KindBox(TFendixPanel *APanel, const char *AName, const char *AKey,
                         const char *ADesign)
{
    // The panel starts in the plain look and gets the hand cursor because it takes presses itself,
    // beside the box too.
    APanel->SetStyleId(kKindPlain);
    APanel->setCursor(Qt::PointingHandCursor);
    return SettingsParts::CheckBox(APanel, AName, AKey, ADesign);
}

} // namespace

// ---- A printer's row --------------------------------------------------------------------------

TFramePrinterSettingItem::TFramePrinterSettingItem(QWidget *AParent) : TFendixPanel(AParent)
{
    setObjectName(QStringLiteral("FramePrinterSettingItem"));
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    lblPrinterName = SettingsParts::RowLabel(this, "lblPrinterName", "labels-body2-medium-black");
    lblPrinterStatus =
        SettingsParts::RowLabel(this, "lblPrinterStatus", "labels-captions-regular-black");
    lblPortName = SettingsParts::RowLabel(this, "lblPortName", "labels-captions-regular-grey");
    panelForDeliveryReceipt = new TFendixPanel(this);
    panelForDeliveryReceipt->setObjectName(QStringLiteral("panelForDeliveryReceipt"));
    chkSelectDeliveryReceipt =
        KindBox(panelForDeliveryReceipt, "chkSelectDeliveryReceipt",
                "text.Settings.SettingsReceipts.ForDeliveryReceipt", "고객용");
    panelForKitchenReceipt = new TFendixPanel(this);
    panelForKitchenReceipt->setObjectName(QStringLiteral("panelForKitchenReceipt"));
    chkSelectKitchenReceipt = KindBox(panelForKitchenReceipt, "chkSelectKitchenReceipt",
                                      "text.Settings.SettingsReceipts.ForKitchenReceipt", "주방용");
    btnTestPrint = SettingsParts::LineButton(
        this, "btnTestPrint", "text.Settings.SettingsReceipts.TestPrint", "테스트 출력");
    // ReceiptTypeClicked reads the wanted state from the box, so this counts on the box having
    // flipped before Clicked arrives.
    connect(chkSelectDeliveryReceipt, &TFendixControl::Clicked, this,
            [this] { ReceiptTypeClicked(TReceiptType::rctDelivery, chkSelectDeliveryReceipt); });
    connect(chkSelectKitchenReceipt, &TFendixControl::Clicked, this,
            [this] { ReceiptTypeClicked(TReceiptType::rctKitchen, chkSelectKitchenReceipt); });
    // A press on a kind's panel is a press on its box.
    connect(panelForDeliveryReceipt, &TFendixControl::Clicked, this, [this] {
        // A press on the panel leaves the box as it was, so it is flipped here first; without that
        // the handler would see the old state.
        chkSelectDeliveryReceipt->SetChecked(!chkSelectDeliveryReceipt->Checked());
        ReceiptTypeClicked(TReceiptType::rctDelivery, chkSelectDeliveryReceipt);
    });
    connect(panelForKitchenReceipt, &TFendixControl::Clicked, this, [this] {
        chkSelectKitchenReceipt->SetChecked(!chkSelectKitchenReceipt->Checked());
        ReceiptTypeClicked(TReceiptType::rctKitchen, chkSelectKitchenReceipt);
    });
    connect(btnTestPrint, &TFendixControl::Clicked, this, &TFramePrinterSettingItem::TestPrint);
}

// Writes the red text on any result but success. The callback uses the row without a check of its
// own, so it depends on the lifetime token passed along. FStatusAsk is copied before the question
// goes out: if ask 4 is pending and a refresh raises the count to 5, the answer for 4 no longer
// matches and is dropped.
void TFramePrinterSettingItem::ShowSpoolStatus()
{
    // The spooler is asked off the GUI thread (it may be slow to answer); the answer to an
    // earlier refresh is dropped. A printer that was uninstalled reads 0: no error shows for it.
    const std::uint64_t ask = FStatusAsk;
    TSpoolReceiptPrinter::GetPrinterStatusAsync(
        TLifetimeToken::Of(this), FSetting.PrinterName(),
        [this, ask](TReceiptPrintResultType AStatus) {
            if (ask != FStatusAsk || AStatus == TReceiptPrintResultType::rprtSuccess)
                return;
            lblPrinterStatus->SetStyleId(QStringLiteral("labels-captions-regular-red"));
            ApplyStyle(lblPrinterStatus, {});
            lblPrinterStatus->SetText(
                LocaleText(QStringLiteral("text.Settings.SettingsReceipts.NotConnected")));
        });
}

// Copies the setting, so the row does not hold on to the list's entry. FStatusAsk is raised before
// ShowSpoolStatus reads it; raised afterwards, the new question would carry an outdated number and
// its answer would be dropped.
void TFramePrinterSettingItem::RefreshItem(const TPrinterDeviceSetting &ASetting, int AIndex)
{
    FSetting.FromSetting(ASetting);
    FIndex = AIndex;
    ++FStatusAsk;
    using namespace PrinterSettings;
    lblPrinterName->SetText(PrinterNameText(FSetting.PrinterName()));
    lblPortName->SetText(PortText(FSetting.PrinterType(), FSetting.Port()));
    QString status;
    QString statusStyle = QStringLiteral("labels-captions-regular-black");
    // A serial printer shows its baud rate straight away; a spooled one shows nothing until the
    // spooler answers with an error. Other types leave the status empty.
    switch (FSetting.PrinterType()) {
    case TReceiptPrinterType::rptSerial:
        status = BaudRateText(FSetting.BaudRate());
        break;
    case TReceiptPrinterType::rptSpool:
        ShowSpoolStatus();
        break;
    default:
        break;
    }
    // An earlier answer may have left the label red, so style and text are both set back. For a
    // spooled printer this runs after the question was sent: the red text has to arrive later than
    // this to stay visible.
    lblPrinterStatus->SetStyleId(statusStyle);
    ApplyStyle(lblPrinterStatus, {});
    lblPrinterStatus->SetText(status);
    chkSelectDeliveryReceipt->SetChecked(
        FSetting.ReceiptTypes().Contains(TReceiptType::rctDelivery));
    chkSelectKitchenReceipt->SetChecked(FSetting.ReceiptTypes().Contains(TReceiptType::rctKitchen));
    RestyleKinds();
    // A refresh during a test print must not make the button usable again.
    btnTestPrint->setEnabled(!FPrinting);
}

// The boxes hold the state and the panels' looks follow from them, so call this after SetChecked.
void TFramePrinterSettingItem::RestyleKinds()
{
    panelForDeliveryReceipt->SetStyleId(chkSelectDeliveryReceipt->Checked() ? kKindChosen
                                                                            : kKindPlain);
    panelForKitchenReceipt->SetStyleId(chkSelectKitchenReceipt->Checked() ? kKindChosen
                                                                          : kKindPlain);
    ApplyStyle(panelForDeliveryReceipt, {});
    ApplyStyle(panelForKitchenReceipt, {});
}

// Works out the new set of kinds from the row's copy and the box's present state. With delivery
// and kitchen both set, unchecking kitchen leaves delivery, and that set is stored.
void TFramePrinterSettingItem::ReceiptTypeClicked(TReceiptType AKind, TFendixCheckBox *ABox)
{
    const std::optional<TReceiptTypes> types =
        PrinterSettings::ToggledReceiptTypes(FSetting.ReceiptTypes(), AKind, ABox->Checked());
    if (!types) {
        // No set came back, so the click is refused: the box is checked again, the toast says that
        // one kind has to stay, and nothing is stored.
        ABox->SetChecked(true);
        SettingsParts::ToastKey("text.Settings.SettingsReceipts.MustSelectOneType",
                                TToastType::totWarning);
        return;
    }
    // The copy changes along with the stored entry, because the next toggle starts from it and
    // TestPrint prints with it.
    FSetting.SetReceiptTypes(*types);
    RestyleKinds();
    TDefaultAppSetting &settings = AppSettings().Default();
    // FIndex is -1 until RefreshItem has run, and the list may have become shorter since; an index
    // outside it must not reach GetPrinterDeviceSetting.
    if (FIndex >= 0 && FIndex < settings.PrinterCount()) {
        settings.GetPrinterDeviceSetting(FIndex).SetReceiptTypes(*types);
        settings.SaveSettingFile();
    }
    emit Changed();
}

void TFramePrinterSettingItem::TestPrint()
{
    // FPrinting stays set from the press until the answer, which bars a second print meanwhile.
    if (FPrinting)
        return;
    FPrinting = true;
    btnTestPrint->setEnabled(false);
    ReceiptPrinterHelper().PrintTestReceiptAsync(
        FSetting, [this, alive = TLifetimeToken::Of(this)](TReceiptPrintResultType AResult) {
            // The toast does not need the row, so it comes before the check and staff learn the
            // result even when a refresh has replaced the row. What follows touches members and
            // must stay behind the check.
            TPrinterSetup::ToastTestPrint(AResult);
            if (!alive.IsAlive())
                return;
            FPrinting = false;
            btnTestPrint->setEnabled(true);
        });
}

void TFramePrinterSettingItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(16);
    const int buttonWidth = px(SettingsParts::kLineButtonWidth);
    // The room left of the test button: the width less both side margins, the button and a gap of
    // 8. A narrow row gives 0, not a negative width.
    const int textWidth = std::max(0, width() - 2 * side - buttonWidth - px(8));
    lblPrinterName->setGeometry(side, px(12), textWidth, px(22));
    // The port takes at most 220 and the status gets the rest. At scale 1 a text width of 300
    // leaves the status 300 - 220 - 8 = 72, starting at 244; a text width of 150 goes to the port
    // whole and the status gets 0.
    const int portWidth = std::min(textWidth, px(220));
    lblPortName->setGeometry(side, px(36), portWidth, px(18));
    lblPrinterStatus->setGeometry(side + portWidth + px(8), px(36),
                                  std::max(0, textWidth - portWidth - px(8)), px(18));
    btnTestPrint->setGeometry(width() - side - buttonWidth, px(12), buttonWidth,
                              px(SettingsParts::kLineButtonHeight));
    // The kinds hang from the bottom edge: at kHeight 112 their top is 112 - 12 - 40 = 60, just
    // below the port line, which ends at 36 + 18 = 54. With a height under 106 the two would
    // overlap.
    const int kindTop = height() - px(12) - px(kKindHeight);
    panelForDeliveryReceipt->setGeometry(side, kindTop, px(kKindWidth), px(kKindHeight));
    panelForKitchenReceipt->setGeometry(side + px(kKindWidth + 8), kindTop, px(kKindWidth),
                                        px(kKindHeight));
    for (TFendixCheckBox *box : {chkSelectDeliveryReceipt, chkSelectKitchenReceipt})
        box->setGeometry(px(12), 0, px(kKindWidth - 16), px(kKindHeight));
}

// ---- The tab ----------------------------------------------------------------------------------

TFrameSettingsReceipt::TFrameSettingsReceipt(QWidget *AParent) : TFrameSettingsTab(AParent)
{
    setObjectName(QStringLiteral("FrameSettingsReceipt"));
    using namespace SettingsParts;
    // No locale key for the description: its text depends on the switch and the number of
    // printers, and RefreshSettings sets it.
    lineUsePrinter =
        new TSettingLine(this, "lineUsePrinter", "text.Settings.SettingsReceipts.TitleUsePrinter",
                         "프린터 사용", nullptr, "영수증 프린터를 사용합니다.");
    lineUsePrinter->Desc()->setObjectName(QStringLiteral("lblDescUsePrinter"));
    toggleUsePrinter = Toggle(this, "toggleUsePrinter");
    lineUsePrinter->SetControl(toggleUsePrinter, kToggleWidth, kToggleHeight);

    lineOrigins =
        new TSettingLine(this, "lineOrigins", "text.Settings.SettingsReceipts.TitleOrigins",
                         "원산지 표시", nullptr, "영수증에 원산지를 표시해보세요. ");
    lineOrigins->Desc()->setObjectName(QStringLiteral("lblDescCountyOfOrigin"));
    btnSetOrigins = LineButton(this, "btnSetOrigins", "text.Settings.SettingsReceipts.SetOrigins",
                               "원산지 설정하기");
    lineOrigins->SetControl(btnSetOrigins, kReceiptButtonWidth, kLineButtonHeight);

    chkPrintOrderApp = new TFendixCheckBox(this);
    chkPrintOrderApp->setObjectName(QStringLiteral("chkPrintOrderApp"));
    chkPrintOrderApp->SetStyleId(QStringLiteral("checkboxes"));
    chkPrintOrderApp->SetTextLocaleId(
        QStringLiteral("text.Settings.SettingsReceipts.PrintOrderApp"));
    chkPrintOrderApp->SetText(QStringLiteral("할보 / 요기요 주문 영수증 출력하기"));

    // This line and panelEditSettings take turns: RefreshPrinterList shows this one at zero
    // printers and the other from one printer on.
    panelEmptySetting =
        new TSettingLine(this, "panelEmptySetting", "text.Settings.SettingsReceipts.TitleNoPrinter",
                         "연결된 프린터가 없어요", "text.Settings.SettingsReceipts.DescNoPrinter",
                         "영수증 프린터를 연결해주세요.");
    btnAddPrinter = LineButton(this, "btnAddPrinter",
                               "text.Settings.SettingsReceipts.AddPrinterSettings", "연결하기");
    panelEmptySetting->SetControl(btnAddPrinter, kReceiptButtonWidth, kLineButtonHeight);
    panelEditSettings = new TSettingLine(this, "panelEditSettings",
                                         "text.Settings.SettingsReceipts.ConnectedPrinters",
                                         "연결된 프린터", nullptr, nullptr);
    panelEditSettings->SetRuleVisible(false);
    btnEditPrinters =
        LineButton(this, "btnEditPrinters", "text.Settings.SettingsReceipts.ModifyPrinterSettings",
                   "설정 변경");
    panelEditSettings->SetControl(btnEditPrinters, kReceiptButtonWidth, kLineButtonHeight);

    connect(toggleUsePrinter, &TFendixControl::Clicked, this,
            &TFrameSettingsReceipt::UsePrinterClicked);
    connect(chkPrintOrderApp, &TFendixControl::Clicked, this,
            &TFrameSettingsReceipt::PrintOrderAppClicked);
    connect(btnSetOrigins, &TFendixControl::Clicked, this, [] {
        // The ingredient-origin tab of the store administration page.
        UmShowManageStores show;
        show.MainContentIdentifier = 3;
        WindowMessages::Send(show);
    });
    connect(btnAddPrinter, &TFendixControl::Clicked, this, &TFrameSettingsReceipt::AddPrinters);
    connect(btnEditPrinters, &TFendixControl::Clicked, this, &TFrameSettingsReceipt::AddPrinters);
}

// Builds the column anew on each call, because RefreshPrinterList replaces the rows and a kept
// column would still point to the old ones. The order of the Add calls is the order down the page.
int TFrameSettingsReceipt::LayOut()
{
    using namespace SettingsParts;
    const int left = Px(kTabSide);
    const int width = std::max(0, this->width() - 2 * left);
    TSettingsColumn column;
    column.Add(lineUsePrinter, TSettingLine::kHeight, kReceiptSectionGap);
    column.Add(lineOrigins, TSettingLine::kHeight);
    column.Add(chkPrintOrderApp, kReceiptCheckHeight, kReceiptSectionGap);
    column.Add(panelEmptySetting, TSettingLine::kHeight);
    // The heading has a title but no description, so it is 24 lower than a full line.
    column.Add(panelEditSettings, TSettingLine::kHeight - 24);
    for (TFramePrinterSettingItem *row : FFrameList)
        column.Add(row, TFramePrinterSettingItem::kHeight, kReceiptRowGap);
    return column.Place(*this, Px(kTabTop), left, width) + Px(kTabTop);
}

// Overwrites the controls with the stored settings, so a change made in them has to be saved
// before this is called. The layout comes last, once it is settled which widgets show.
void TFrameSettingsReceipt::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool use = settings.UsePrinter();
    toggleUsePrinter->SetChecked(use);
    lineUsePrinter->Desc()->SetText(
        LocaleText(PrinterSettings::UsePrinterDescKey(use, settings.PrinterCount())));
    const TUser *user = CurrentUser();
    const TStore *store = user != nullptr ? user->CurrentStore() : nullptr;
    if (store != nullptr)
        lineOrigins->Desc()->SetText(LocaleText(
            store->GetCountryOfOrigin().isEmpty()
                ? QStringLiteral("text.Settings.SettingsReceipts.DescAddCountryOfOrigin")
                : QStringLiteral("text.Settings.SettingsReceipts.DescEditCountryOfOrigin")));
    // The settings hold the platforms that do not print, so an empty list reads as a checked box.
    chkPrintOrderApp->SetChecked(settings.NotPrintOrderAgencyIds().isEmpty());
    // With printing on, the printer alarm is withdrawn while staff are on the tab;
    // CheckReceiptAlarm can raise one again when they leave.
    if (use) {
        TAlarmParams alarm;
        alarm.AlarmId = QStringLiteral("ALARMID_PRINTER_NOT_CONNECTED");
        alarm.AlarmType = TAlarmType::atWarning;
        alarm.ActionMessage = UmShowSettingsMenu::Id;
        alarm.Identifier = QStringLiteral("3");
        UmRemoveAlarm remove;
        static_cast<TAlarmParams &>(remove) = alarm;
        WindowMessages::Send(remove);
    }
    RefreshPrinterList();
    // What only shows while printing is on.
    for (QWidget *widget : std::initializer_list<QWidget *>{lineOrigins, chkPrintOrderApp})
        widget->setVisible(use);
    // RefreshPrinterList has just shown the rows and one of the two lines going by the count
    // alone, so the hiding has to follow it; done earlier, it would be undone.
    if (!use) {
        panelEmptySetting->hide();
        panelEditSettings->hide();
        for (TFramePrinterSettingItem *row : FFrameList)
            row->hide();
    }
    Relayout();
}

void TFrameSettingsReceipt::RefreshPrinterList()
{
    // Deletion waits for the event loop, so a row still handling an event stays valid until it is
    // done. Hiding takes it off the page at once.
    for (TFramePrinterSettingItem *row : FFrameList)
        row->deleteLater();
    for (TFramePrinterSettingItem *row : FFrameList)
        row->hide();
    FFrameList.clear();
    TDefaultAppSetting &settings = AppSettings().Default();
    const int count = settings.PrinterCount();
    panelEmptySetting->setVisible(count == 0);
    panelEditSettings->setVisible(count > 0);
    for (int i = 0; i < count; ++i) {
        auto *row = new TFramePrinterSettingItem(this);
        // Object names count from 1 while the index counts from 0: entry 0 is
        // FramePrinterSettingItem1.
        row->setObjectName(QStringLiteral("FramePrinterSettingItem%1").arg(i + 1));
        row->RefreshItem(settings.GetPrinterDeviceSetting(i), i);
        connect(row, &TFramePrinterSettingItem::Changed, this, [this] { FEdited = true; });
        ApplyStyle(row, {});
        row->show();
        FFrameList.push_back(row);
    }
}

// Writes the switch alone; the platform ids and the receipt kinds are stored by their own handlers
// as they change.
void TFrameSettingsReceipt::SaveSettings()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUsePrinter(toggleUsePrinter->Checked());
    settings.SaveSettingFile();
}

void TFrameSettingsReceipt::CheckReceiptAlarm()
{
    // The alarm is about the printers the store uses: with none configured yet the tab itself
    // asks for one, and a set-up left halfway (a test print on a port with nothing attached)
    // leaves no printer to warn about.
    TDefaultAppSetting &settings = AppSettings().Default();
    if (!settings.UsePrinter() || settings.PrinterCount() == 0)
        return;
    // The spooler is asked off the GUI thread. The alarm concerns the program, not this tab: it
    // comes even when the page has gone by the time the spooler answered.
    ReceiptPrinterHelper().IsActiveAllPrinterAsync(TLifetimeToken(), [](bool AAllActive) {
        if (!AAllActive)
            ReceiptPrinterHelper().RaisePrinterOfflineAlarm();
    });
}

// The save has to come first: RefreshSettings sets the toggle from the settings and would
// otherwise put it back to its old position.
void TFrameSettingsReceipt::UsePrinterClicked()
{
    FEdited = true;
    SaveSettings();
    RefreshSettings(false);
}

void TFrameSettingsReceipt::PrintOrderAppClicked()
{
    FEdited = true;
    TDefaultAppSetting &settings = AppSettings().Default();
    // Checked stores an empty list, unchecked stores both ids. Nothing else on the page depends on
    // it, so no refresh follows.
    settings.SetNotPrintOrderAgencyIds(chkPrintOrderApp->Checked() ? QStringList() : kOrderAppIds);
    settings.SaveSettingFile();
}

void TFrameSettingsReceipt::AddPrinters()
{
    if (TPrinterSetup::Run(this)) {
        FEdited = true;
        SaveSettings();
    }
    // Runs after a cancelled set-up too, and rebuilds the rows from the list as it is stored by
    // then.
    RefreshSettings(false);
}
