#include "UFrmSetApplicationScale.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixScaling.h"
#include "UGeneralSettingRules.h"
#include "USettingsParts.h"

namespace {

// Design sizes.
constexpr int kScaleWidth = 472;
constexpr int kScaleDescHeight = 40;
constexpr int kScaleItemHeight = 60;
constexpr int kScaleItemGap = 8;
constexpr int kScaleContent =
    kScaleDescHeight + GeneralSettings::kScaleItemCount * (kScaleItemHeight + kScaleItemGap);

} // namespace

TFrameApplicationScaleItem::TFrameApplicationScaleItem(QWidget *AParent, int AIndex, double AScale,
                                                       const QString &ATitleKey,
                                                       const QString &ADescKey)
    : TSettingChoiceItem(AParent, QStringLiteral("panelScaleItem%1").arg(AIndex + 1),
                         QStringLiteral("applicationScale"), ATitleKey, {ADescKey}),
      FScale(AScale)
{
}

TFrmSetApplicationScale::TFrmSetApplicationScale(const TCreateArgs &AArgs)
    : TSettingsPopup(AArgs, "FrmSetApplicationScale", kScaleWidth, kScaleContent,
                     "text.Settings.SettingsGeneral.TitleProgramSize", "프로그램 화면 크기")
{
    lblDesc = new TFendixLabel(panelContent);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    lblDesc->SetTextLocaleId(QStringLiteral("text.Settings.SettingsGeneral.DescProgramSize"));
    lblDesc->SetText(QStringLiteral("프로그램이 화면에서 차지할 크기를 선택해주세요."));
    lblDesc->setGeometry(0, 0, ContentWidth(), kScaleDescHeight - 12);
    const auto &items = GeneralSettings::ScaleItems();
    for (int i = 0; i < GeneralSettings::kScaleItemCount; ++i) {
        const auto &item = items[static_cast<std::size_t>(i)];
        auto *frame = new TFrameApplicationScaleItem(panelContent, i, item.Scale, item.TitleKey,
                                                     item.DescKey);
        frame->setGeometry(0, kScaleDescHeight + i * (kScaleItemHeight + kScaleItemGap),
                           ContentWidth(), kScaleItemHeight);
        connect(frame, &TSettingChoiceItem::Chosen, this, [this, i] { Select(i); });
        FFrameList.push_back(frame);
    }
    btnCancel = AddButton("btnClose", "text.Commons.Close", "닫기", false);
    btnConfirm =
        AddButton("btnConfirm", "text.Settings.SettingsGeneral.SelectCompleted", "선택 완료", true);
    connect(btnCancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this, &TFrmSetApplicationScale::Confirm);
}

bool TFrmSetApplicationScale::Execute(TFendixFormAnalytic *ACaller)
{
    return TFendixPopupForm::Execute<TFrmSetApplicationScale>(SettingsParts::PopupParent(),
                                                              ACaller);
}

void TFrmSetApplicationScale::showEvent(QShowEvent *AEvent)
{
    TSettingsPopup::showEvent(AEvent);
    if (FChosen)
        return;
    FChosen = true;
    const double stored = AppSettings().Default().ScreenScale();
    FSelectedScale = stored;
    const int index = GeneralSettings::ScaleItemOf(stored);
    if (index >= 0)
        Select(index);
}

void TFrmSetApplicationScale::Select(int AIndex)
{
    for (int i = 0; i < static_cast<int>(FFrameList.size()); ++i) {
        FFrameList[static_cast<std::size_t>(i)]->SetChosen(i == AIndex);
    }
    if (AIndex >= 0 && AIndex < static_cast<int>(FFrameList.size()))
        FSelectedScale = FFrameList[static_cast<std::size_t>(AIndex)]->Scale();
}

void TFrmSetApplicationScale::Confirm()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetScreenScale(FSelectedScale);
    settings.SaveSettingFile();
    End(ModalResults::mrOk);
}
