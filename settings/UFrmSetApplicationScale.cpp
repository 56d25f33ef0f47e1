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
constexpr int kScaleRadio = 24;
constexpr int kScaleContent =
    kScaleDescHeight + GeneralSettings::kScaleItemCount * (kScaleItemHeight + kScaleItemGap);

const QString kItemPlain = QStringLiteral("panels-outlined-dark");
const QString kItemChosen = QStringLiteral("panels-outlined-primary");

} // namespace

TFrameApplicationScaleItem::TFrameApplicationScaleItem(QWidget *AParent, int AIndex, double AScale,
                                                       const QString &ATitleKey,
                                                       const QString &ADescKey)
    : TFendixPanel(AParent), FScale(AScale)
{
    setObjectName(QStringLiteral("panelScaleItem%1").arg(AIndex + 1));
    SetStyleId(kItemPlain);
    setCursor(Qt::PointingHandCursor);
    radSelect = new TFendixRadio(this);
    radSelect->setObjectName(QStringLiteral("radScaleItem%1").arg(AIndex + 1));
    radSelect->SetStyleId(QStringLiteral("radio"));
    radSelect->SetShowText(false);
    radSelect->SetGroup(QStringLiteral("applicationScale"));
    lblTitle = new TFendixLabel(this);
    lblTitle->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    lblTitle->SetTextLocaleId(ATitleKey);
    lblDesc = new TFendixLabel(this);
    lblDesc->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblDesc->SetTextLocaleId(ADescKey);
    lblDesc->SetEllipsis(true);
    connect(this, &TFendixControl::Clicked, this, &TFrameApplicationScaleItem::Chosen);
    connect(radSelect, &TFendixControl::Clicked, this, &TFrameApplicationScaleItem::Chosen);
    connect(lblTitle, &TFendixLabel::Clicked, this, &TFrameApplicationScaleItem::Chosen);
    connect(lblDesc, &TFendixLabel::Clicked, this, &TFrameApplicationScaleItem::Chosen);
}

void TFrameApplicationScaleItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    radSelect->setGeometry(px(16), (height() - px(kScaleRadio)) / 2, px(kScaleRadio),
                           px(kScaleRadio));
    const int left = px(16 + kScaleRadio + 12);
    const int textWidth = std::max(0, width() - left - px(16));
    lblTitle->setGeometry(left, px(9), textWidth, px(22));
    lblDesc->setGeometry(left, px(32), textWidth, px(18));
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
        connect(frame, &TFrameApplicationScaleItem::Chosen, this, [this, i] { Select(i); });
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
        TFrameApplicationScaleItem *item = FFrameList[static_cast<std::size_t>(i)];
        item->SetStyleId(i == AIndex ? kItemChosen : kItemPlain);
        ApplyStyle(item, {});
        if (i == AIndex)
            item->Radio()->SetChecked(true);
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
