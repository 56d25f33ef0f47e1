/*
 * Offers the program sizes as a list of choice items and translates between an item's position and
 * its scale factor. The items come from GeneralSettings::ScaleItems() and FFrameList keeps them in
 * that order, so one index serves both. StoredIndex gives the position of the stored scale, and
 * Store takes a position back and sets the scale of that item.
 */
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
// Each item counts with its gap, the last one too: six items give 40 + 6 * 68 = 448, of which the
// lowest 8 stay empty.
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
    : TSettingChoicePopup(AArgs, "FrmSetApplicationScale", kScaleWidth, kScaleContent,
                          "text.Settings.SettingsGeneral.TitleProgramSize", "프로그램 화면 크기")
{
    lblDesc = new TFendixLabel(panelContent);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    lblDesc->SetTextLocaleId(QStringLiteral("text.Settings.SettingsGeneral.DescProgramSize"));
    lblDesc->SetText(QStringLiteral("프로그램이 화면에서 차지할 크기를 선택해주세요."));
    // 28 high, which leaves 12 free above the first item at 40.
    lblDesc->setGeometry(0, 0, ContentWidth(), kScaleDescHeight - 12);
    const auto &items = GeneralSettings::ScaleItems();
    for (int i = 0; i < GeneralSettings::kScaleItemCount; ++i) {
        const auto &item = items[static_cast<std::size_t>(i)];
        auto *frame = new TFrameApplicationScaleItem(panelContent, i, item.Scale, item.TitleKey,
                                                     item.DescKey);
        // The items stand at 40, 108, 176 and so on, 68 apart.
        AddItem(frame, kScaleDescHeight + i * (kScaleItemHeight + kScaleItemGap), kScaleItemHeight);
        FFrameList.push_back(frame);
    }
    AddChoiceButtons();
}

bool TFrmSetApplicationScale::Execute(TFendixFormAnalytic *ACaller)
{
    return TFendixPopupForm::Execute<TFrmSetApplicationScale>(SettingsParts::PopupParent(),
                                                              ACaller);
}

int TFrmSetApplicationScale::StoredIndex() const
{
    return GeneralSettings::ScaleItemOf(AppSettings().Default().ScreenScale());
}

// Changes the setting in memory and does not write the file here. An index outside the list makes
// at() throw instead of reading past the end.
void TFrmSetApplicationScale::Store(int AIndex)
{
    AppSettings().Default().SetScreenScale(
        FFrameList.at(static_cast<std::size_t>(AIndex))->Scale());
}
