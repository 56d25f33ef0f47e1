/*
 * Shows the floating widget's settings as four toggles and carries a change through to the
 * settings file and to the widget. The use toggle rules the other three, which are enabled only
 * while it is on. The handlers save before they tell the widget. SaveSettings writes the toggles
 * as they stand, which is why switching the widget off clears the look toggles first.
 */
#include "UFrameSettingsWidget.h"

#include "UAppSettings.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixToggleSwitches.h"
#include "UFrmWidget.h"
#include "UStores.h"
#include "UUsers.h"

#include <algorithm>

namespace {

// The style names as stored. Reading compares with kDarkStyle alone; another name shows as the
// black theme being off, and the next save writes kDefaultStyle over it.
const QString kDarkStyle = QStringLiteral("dark");
const QString kDefaultStyle = QStringLiteral("default");

} // namespace

TFrameSettingsWidget::TFrameSettingsWidget(QWidget *AParent) : TFrameSettingsTab(AParent)
{
    setObjectName(QStringLiteral("FrameSettingsWidget"));
    using namespace SettingsParts;
    // Makes a line with its toggle, hands the toggle back through AOut and adds the line to
    // FColumn, so the order of the calls below is the order on the page.
    const auto line = [this](const char *AName, const char *AToggle, const char *ATitleKey,
                             const char *ATitle, const char *ADescKey, const char *ADesc,
                             TFendixToggleSwitch *&AOut) {
        auto *made = new TSettingLine(this, AName, ATitleKey, ATitle, ADescKey, ADesc);
        AOut = Toggle(this, AToggle);
        made->SetControl(AOut, kToggleWidth, kToggleHeight);
        FColumn.Add(made, TSettingLine::kHeight);
        return made;
    };
    lineUseWidget =
        line("lineUseWidget", "tgUseWidget", "text.Settings.SettingsWidget.TitleUseWidget",
             "위젯 사용", "text.Settings.SettingsWidget.DescUseWidget",
             "프로그램이 가려지면 작은 위젯으로 배달 상황을 보여줍니다.", tgUseWidget);
    lineCurrentStatus = line("lineCurrentStatus", "tgCurrentStatus",
                             "text.Settings.SettingsWidget.TitleCurrentStatus", "진행상황 보기",
                             "text.Settings.SettingsWidget.DescCurrentStatus",
                             "위젯에 주문 진행 건수를 함께 보여줍니다.", tgCurrentStatus);
    lineAlways = line("lineAlways", "tgAlways", "text.Settings.SettingsWidget.TitleAlways",
                      "항상 보이기", "text.Settings.SettingsWidget.DescAlways",
                      "프로그램이 앞에 있을 때도 위젯을 띄워둡니다.", tgAlways);
    lineBlackThema =
        line("lineBlackThema", "tgBlackThema", "text.Settings.SettingsWidget.TitleBlackThema",
             "블랙 테마", "text.Settings.SettingsWidget.DescBlackThema",
             "위젯을 어두운 색으로 보여줍니다.", tgBlackThema);
    lineBlackThema->SetRuleVisible(false);

    connect(tgUseWidget, &TFendixControl::Clicked, this, &TFrameSettingsWidget::UseWidgetClicked);
    for (TFendixToggleSwitch *look : {tgCurrentStatus, tgAlways, tgBlackThema})
        connect(look, &TFendixControl::Clicked, this, &TFrameSettingsWidget::LookClicked);
}

int TFrameSettingsWidget::LayOut()
{
    using namespace SettingsParts;
    return FColumn.Place(*this, Px(kTabTop), Px(kTabSide), std::max(0, width() - 2 * Px(kTabSide)))
           + Px(kTabTop);
}

void TFrameSettingsWidget::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool use = settings.UseWidget();
    tgUseWidget->SetChecked(use);
    // A widget switched off has no look: its toggles read off whatever the file holds.
    tgCurrentStatus->SetChecked(use && settings.WidgetType() == TWidgetType::wtDetail);
    tgAlways->SetChecked(use && settings.AlwaysWidget());
    tgBlackThema->SetChecked(use && settings.WidgetStyleName() == kDarkStyle);
    for (TFendixToggleSwitch *look : {tgCurrentStatus, tgAlways, tgBlackThema})
        look->setEnabled(use);
}

// Takes the values from the toggles, so with the widget off the three looks are stored as off too,
// whatever the file held before.
void TFrameSettingsWidget::SaveSettings()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseWidget(tgUseWidget->Checked());
    settings.SetWidgetType(tgCurrentStatus->Checked() ? TWidgetType::wtDetail
                                                      : TWidgetType::wtNormal);
    settings.SetAlwaysWidget(tgAlways->Checked());
    settings.SetWidgetStyleName(tgBlackThema->Checked() ? kDarkStyle : kDefaultStyle);
    settings.SaveSettingFile();
}

void TFrameSettingsWidget::UseWidgetClicked()
{
    FEdited = true;
    if (tgUseWidget->Checked()) {
        SaveSettings();
        // The looks read off while the widget was off, so it comes back plain until staff choose
        // again.
        for (TFendixToggleSwitch *look : {tgCurrentStatus, tgAlways, tgBlackThema})
            look->setEnabled(true);
        FrmWidget().ActivateWidget();
        // Staff are on the settings page: the main window is in front.
        RefreshWidget(true);
        return;
    }
    // Cleared before SaveSettings, which reads them.
    for (TFendixToggleSwitch *look : {tgCurrentStatus, tgAlways, tgBlackThema}) {
        look->SetChecked(false);
        look->setEnabled(false);
    }
    SaveSettings();
    // Asking Instance() first avoids calling FrmWidget() when there is no widget to switch off.
    if (TFrmWidget::Instance() != nullptr)
        FrmWidget().DeactivateWidget();
}

void TFrameSettingsWidget::LookClicked()
{
    FEdited = true;
    // The look of a widget switched off stays off.
    if (!tgUseWidget->Checked()) {
        // Puts the pressed toggle back from the settings; nothing is saved.
        RefreshSettings(false);
        return;
    }
    SaveSettings();
    RefreshWidget(FrmWidget().IsMainFormForeground());
}

void TFrameSettingsWidget::RefreshWidget(bool AIsShowMainApplication)
{
    // Without a user, a store or an active agency no condition is passed on, but the widget is
    // still redrawn.
    TFrmWidget &widget = FrmWidget();
    const TUser *user = CurrentUser();
    const TStore *store = user != nullptr ? user->CurrentStore() : nullptr;
    if (const TDeliveryAgencyStore *active = store ? store->ActiveDeliveryAgencyStore() : nullptr)
        widget.SyncDeliveryCondition(&active->DeliveryCondition());
    widget.RefreshWidget(AIsShowMainApplication);
}
