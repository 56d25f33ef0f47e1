/*
 * Lets the user pick a monitor by a radio button, while a small window on each offered monitor
 * shows that monitor's number. Button i, number window i and screen i belong together by one
 * zero-based index: the captions show i + 1, the settings store i. The number windows live only
 * while the popup is shown: showEvent makes them, hideEvent and the destructor close them. Confirm
 * turns the checked button back into its index and saves it before the popup ends.
 */
#include "UFrmSelectMonitor.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScreens.h"
#include "UGeneralSettingRules.h"
#include "USettingsParts.h"

#include <algorithm>

namespace {

// Design sizes.
constexpr int kMonitorPopupWidth = GeneralSettings::kMonitorRoomWidth + 2 * TSettingsPopup::kSide;
// Side of the square window; panel and label fill it whole, so centring the text in the label
// centres it in the window.
constexpr int kNumberWindowSize = 120;
constexpr int kMonitorGroup = 7;

} // namespace

TFrmMonitorNumber::TFrmMonitorNumber(int ANumber) : TFendixFormBase(nullptr)
{
    // Together with WA_ShowWithoutActivating this keeps the focus where it is: neither showing a
    // number window nor clicking it takes the focus from the popup.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() also deletes the window, which is why its holder keeps a QPointer and no plain
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kNumberWindowSize, kNumberWindowSize);
    panelNumber = new TFendixPanel(this);
    panelNumber->setObjectName(QStringLiteral("panelNumber"));
    panelNumber->SetStyleId(QStringLiteral("panel-monitor-number"));
    panelNumber->setGeometry(0, 0, kNumberWindowSize, kNumberWindowSize);
    lblNumber = new TFendixLabel(panelNumber);
    lblNumber->setObjectName(QStringLiteral("lblNumber"));
    lblNumber->SetStyleId(QStringLiteral("labels-monitor-number"));
    lblNumber->SetAlignment(TAlignment::taCenter);
    lblNumber->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblNumber->SetText(QString::number(ANumber));
    lblNumber->setGeometry(0, 0, kNumberWindowSize, kNumberWindowSize);
}

TFrmSelectMonitor::TFrmSelectMonitor(const TCreateArgs &AArgs)
    : TSettingsPopup(AArgs, "FrmSelectMonitor", kMonitorPopupWidth,
                     GeneralSettings::kMonitorRoomHeight,
                     "text.Settings.SettingsGeneral.TitleSelectMonitor", "모니터 선택")
{
    panelMonitors = new TFendixPanel(panelContent);
    panelMonitors->setObjectName(QStringLiteral("panelMonitors"));
    panelMonitors->SetStyleId(QStringLiteral("panels-background"));
    panelMonitors->setGeometry(0, 0, GeneralSettings::kMonitorRoomWidth,
                               GeneralSettings::kMonitorRoomHeight);
    // Monitors past the limit get no button and, since showEvent counts the buttons, no number
    // window either.
    const int count = std::min(KitScreens().Count(), GeneralSettings::kMaxMonitors);
    const int stored = AppSettings().Default().MonitorIndex();
    for (int i = 0; i < count; ++i) {
        const GeneralSettings::TMonitorButtonPlace place =
            GeneralSettings::MonitorButtonPlace(count, i);
        auto *button = new TFendixButton(panelMonitors);
        button->setObjectName(QStringLiteral("btnMonitor%1").arg(i + 1));
        button->SetStyleId(place.SmallFont ? QStringLiteral("buttons-select-monitor-font-mini-size")
                                           : QStringLiteral("buttons-select-monitor"));
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(kMonitorGroup);
        button->SetText(QString::number(i + 1));
        button->setGeometry(place.Rect);
        // A stored index without a button, such as 2 on a machine with two monitors, leaves the
        // buttons unchecked; Confirm then waits for a choice.
        button->SetChecked(i == stored);
        FButtons.push_back(button);
    }
    btnCancel = AddButton("btnClose", "text.Commons.Close", "닫기", false);
    btnConfirm =
        AddButton("btnConfirm", "text.Settings.SettingsGeneral.SelectCompleted", "선택 완료", true);
    connect(btnCancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this, &TFrmSelectMonitor::Confirm);
}

TFrmSelectMonitor::~TFrmSelectMonitor()
{
    // Covers a popup destroyed without a hide event; after a hide the list is empty and this does
    // nothing.
    CloseNumbers();
}

bool TFrmSelectMonitor::Execute(TFendixFormAnalytic *ACaller)
{
    return TFendixPopupForm::Execute<TFrmSelectMonitor>(SettingsParts::PopupParent(), ACaller);
}

void TFrmSelectMonitor::showEvent(QShowEvent *AEvent)
{
    TSettingsPopup::showEvent(AEvent);
    // A further show without a hide in between keeps the windows already made and adds no second
    // set.
    if (!FNumbers.empty())
        return;
    for (int i = 0; i < static_cast<int>(FButtons.size()); ++i) {
        const QRect monitor = KitScreens().Screen(i).WorkArea;
        // Has to be read before CreateForm: afterwards it could no longer be told whether the
        // number window itself had become the main form.
        const bool hadMain = MainForm() != nullptr;
        auto *number = CreateForm<TFrmMonitorNumber>(i + 1);
        // A number window is never the program's main form, even when it is made before it.
        if (!hadMain && MainForm() == number)
            SetMainForm(nullptr);
        number->move(GeneralSettings::MonitorNumberPlace(monitor));
        number->show();
        FNumbers.emplace_back(number);
    }
}

void TFrmSelectMonitor::hideEvent(QHideEvent *AEvent)
{
    CloseNumbers();
    TSettingsPopup::hideEvent(AEvent);
}

void TFrmSelectMonitor::CloseNumbers()
{
    // A number window may have been closed and deleted on its own; its QPointer is then null and
    // is skipped.
    for (const QPointer<TFrmMonitorNumber> &number : FNumbers)
        if (number)
            number->close();
    // Emptied so that the next show makes a new set; showEvent goes by this list.
    FNumbers.clear();
}

void TFrmSelectMonitor::Confirm()
{
    const auto checked =
        std::find_if(FButtons.begin(), FButtons.end(),
                     [](const TFendixButton *AButton) { return AButton->Checked(); });
    // Without a choice the popup stays open and nothing is stored.
    if (checked == FButtons.end())
        return;
    TDefaultAppSetting &settings = AppSettings().Default();
    // The position in FButtons is the monitor's index: the button captioned 3 stores 2.
    settings.SetMonitorIndex(static_cast<int>(checked - FButtons.begin()));
    settings.SaveSettingFile();
    End(ModalResults::mrOk);
}
