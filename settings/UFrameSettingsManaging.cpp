/*
 * Shows and changes two settings, the address kind an order displays first and the way addresses
 * are searched, in a settings tab and a choice popup. AppSettings().Default() holds the values.
 * The controls are only a view of it, so a click first changes the stored setting and then calls
 * RefreshSettings(false) to read it back into the buttons and the label. The popup stores its
 * choice itself and reports through Execute whether the tab has something new to show. FEdited
 * records that a change was made here, and RefreshSettings(true) starts the tab afresh.
 */
#include "UFrameSettingsManaging.h"

#include "UAddressSimpleSearches.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "ULocales.h"
#include "UStores.h"
#include "UUsers.h"

#include <algorithm>

namespace {

// Design sizes.
constexpr int kManagingSectionHeight = 32;
constexpr int kManagingSectionGap = 24;
constexpr int kAddressButtonWidth = 88;
constexpr int kAddressButtonGap = 8;
constexpr int kAddressGroup = 58;
constexpr int kSearchTypeWidth = 472;
constexpr int kSearchTypeItemHeight = 80;
constexpr int kSearchTypeItemGap = 8;

// A LineButton turned into one half of a two-way choice. Both address buttons need the same radio
// group number to belong together, and they must keep the same parent panel, since LayOut places
// them relative to it.
TFendixButton *AddressButton(QWidget *AParent, const char *AName, const char *AKey,
                             const char *ADesign)
{
    TFendixButton *button = SettingsParts::LineButton(AParent, AName, AKey, ADesign);
    button->SetStyleId(QStringLiteral("buttons-tab-dropdown"));
    button->SetButtonType(TFendixButtonType::fbtRadio);
    button->SetRadioGroup(kAddressGroup);
    return button;
}

} // namespace

// ---- The tab ----------------------------------------------------------------------------------

TFrameSettingsManaging::TFrameSettingsManaging(QWidget *AParent) : TFrameSettingsTab(AParent)
{
    setObjectName(QStringLiteral("FrameSettingsManaging"));
    using namespace SettingsParts;
    lblTitleAddress =
        SectionTitle(this, "lblTitleAddress", "text.Settings.SettingsGeneral.TitleAddress", "주소");
    lineMainAddress = new TSettingLine(
        this, "lineMainAddress", "text.Settings.SettingsGeneral.TitleMainAddress", "메인 주소",
        "text.Settings.SettingsGeneral.DescMainAddress", "주문에서 먼저 보여줄 주소를 고릅니다.");
    // SetControl takes a single widget, so the two buttons sit on a panel of their own. Its design
    // width is 2 * 88 + 8 = 184.
    auto *buttons = new TFendixPanel(this);
    buttons->setObjectName(QStringLiteral("panelMainAddress"));
    buttons->SetStyleId(QStringLiteral("panels-background"));
    btnJibun =
        AddressButton(buttons, "btnJibun", "text.Settings.SettingsGeneral.JibunAddress", "지번");
    btnRoad =
        AddressButton(buttons, "btnRoad", "text.Settings.SettingsGeneral.RoadAddress", "도로명");
    lineMainAddress->SetControl(buttons, 2 * kAddressButtonWidth + kAddressButtonGap,
                                kLineButtonHeight);
    // Made without a description of its own: the description label shows the current search type
    // instead, and RefreshSettings fills it in.
    panelAddressSearchType = new TSettingLine(
        this, "panelAddressSearchType", "text.Settings.SettingsGeneral.TitleAddressSearchType",
        "주소 검색 타입", nullptr, nullptr);
    lblCurrentSettingAddressSearchType = panelAddressSearchType->Desc();
    lblCurrentSettingAddressSearchType->setObjectName(
        QStringLiteral("lblCurrentSettingAddressSearchType"));
    btnAddressSearchType = LineButton(this, "btnAddressSearchType",
                                      "text.Settings.SettingsGeneral.Setting", "설정하기");
    panelAddressSearchType->SetControl(btnAddressSearchType, kLineButtonWidth, kLineButtonHeight);
    panelAddressSearchType->SetRuleVisible(false);

    FColumn.Add(lblTitleAddress, kManagingSectionHeight);
    FColumn.Add(lineMainAddress, TSettingLine::kHeight, kManagingSectionGap);
    FColumn.Add(panelAddressSearchType, TSettingLine::kHeight);

    connect(btnJibun, &TFendixControl::Clicked, this,
            [this] { AddressTypeClicked(TAddressType::atJibun); });
    connect(btnRoad, &TFendixControl::Clicked, this,
            [this] { AddressTypeClicked(TAddressType::atRoad); });
    connect(btnAddressSearchType, &TFendixControl::Clicked, this,
            &TFrameSettingsManaging::AddressSearchTypeClicked);
}

// Places the column between the side margins, then the two buttons inside their panel: design
// pixels 0 to 88 and 96 to 184, which fills the 184 given to SetControl in the constructor. A
// change to the button width or gap must keep both places in step. The returned height repeats the
// top margin below the last line.
int TFrameSettingsManaging::LayOut()
{
    using namespace SettingsParts;
    // A tab narrower than its two margins gets a column of width 0, not a negative one.
    const int bottom =
        FColumn.Place(*this, Px(kTabTop), Px(kTabSide), std::max(0, width() - 2 * Px(kTabSide)));
    btnJibun->setGeometry(0, 0, Px(kAddressButtonWidth), Px(kLineButtonHeight));
    btnRoad->setGeometry(Px(kAddressButtonWidth + kAddressButtonGap), 0, Px(kAddressButtonWidth),
                         Px(kLineButtonHeight));
    return bottom + Px(kTabTop);
}

// The search type can be chosen only when a user is signed in with a current store, that store has
// the delivery agency looked up here, and at least one simple search is loaded. The null checks
// come first, so without a user or a store the answer is false and nothing further is asked.
bool TFrameSettingsManaging::OffersAddressSearchType()
{
    const TUser *user = CurrentUser();
    const TStore *store = user != nullptr ? user->CurrentStore() : nullptr;
    return store != nullptr
           && store->DeliveryAgencyStores().GetDeliveryAgencyStore(QStringLiteral("marvento"))
                  != nullptr
           && AddressSimpleSearches().Count() > 0;
}

// Reads the settings into the controls. The click handlers pass false, because true would run
// Initialize and drop the edit they have just recorded; the settings page passes false for the
// same reason when this tab is opened.
void TFrameSettingsManaging::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool offered = OffersAddressSearchType();
    panelAddressSearchType->setVisible(offered);
    if (offered) {
        switch (settings.AddressSearchType()) {
        case TAddressSearchType::astSimpleSearch:
            lblCurrentSettingAddressSearchType->SetText(LocaleText(QStringLiteral(
                "text.Settings.SettingsGeneral.CurrentSettingAddressSearchTypeSimple")));
            break;
        case TAddressSearchType::astVexaSearch:
            lblCurrentSettingAddressSearchType->SetText(LocaleText(QStringLiteral(
                "text.Settings.SettingsGeneral.CurrentSettingAddressSearchTypeVexa")));
            break;
        // A value without a text of its own leaves the label as it was.
        default:
            break;
        }
    }
    // Both buttons are set from the stored type, so the choice shown follows the setting and not
    // the last click.
    const TAddressType type = settings.MainAddressType();
    btnJibun->SetChecked(type == TAddressType::atJibun);
    btnRoad->SetChecked(type == TAddressType::atRoad);
    // The search type line may just have appeared or gone, so the lines are placed again.
    Relayout();
}

// Nothing is collected from the controls here: each choice reached the settings when it was made,
// and only the file remains to be written.
void TFrameSettingsManaging::SaveSettings()
{
    AppSettings().Default().SaveSettingFile();
}

// The setting must be changed before the file is saved and before the refresh, since both work
// from the stored value.
void TFrameSettingsManaging::AddressTypeClicked(TAddressType AType)
{
    FEdited = true;
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetMainAddressType(AType);
    settings.SaveSettingFile();
    RefreshSettings(false);
}

// When Execute returns false, neither the edit mark nor the label changes.
void TFrameSettingsManaging::AddressSearchTypeClicked()
{
    if (!TFrmAddressSearchType::Execute(this))
        return;
    FEdited = true;
    RefreshSettings(false);
}

// ---- The address-search-type popup ------------------------------------------------------------

TFrameAddressSearchTypeItem::TFrameAddressSearchTypeItem(QWidget *AParent, TAddressSearchType AType,
                                                         const QString &ATitleKey,
                                                         const QStringList &ADescKeys)
    : TSettingChoiceItem(AParent,
                         AType == TAddressSearchType::astSimpleSearch
                             ? QStringLiteral("panelSimpleSearch")
                             : QStringLiteral("panelVexaSearch"),
                         QStringLiteral("addressSearchType"), ATitleKey, ADescKeys),
      FAddressSearchType(AType)
{
}

// The order of FFrameList gives the indexes that StoredIndex returns and Store receives: 0 is
// astVexaSearch, 1 is astSimpleSearch. The content height is 2 * 80 + 8 = 168, with the items at 0
// and 88, so a third item needs a larger height here.
TFrmAddressSearchType::TFrmAddressSearchType(const TCreateArgs &AArgs)
    : TSettingChoicePopup(AArgs, "FrmAddressSearchType", kSearchTypeWidth,
                          2 * kSearchTypeItemHeight + kSearchTypeItemGap,
                          "text.Settings.SettingsGeneral.TitleAddressSearchTypeSetting",
                          "주소 검색 타입 설정")
{
    const QString prefix = QStringLiteral("text.Settings.SettingsGeneral.");
    FFrameList.push_back(
        new TFrameAddressSearchTypeItem(panelContent, TAddressSearchType::astVexaSearch,
                                        prefix + QStringLiteral("TitleAddressSearch"),
                                        {prefix + QStringLiteral("DescAddressSearch01"),
                                         prefix + QStringLiteral("DescAddressSearch02")}));
    FFrameList.push_back(
        new TFrameAddressSearchTypeItem(panelContent, TAddressSearchType::astSimpleSearch,
                                        prefix + QStringLiteral("TitleSimpleSearch"),
                                        {prefix + QStringLiteral("DescSimpleSearch01"),
                                         prefix + QStringLiteral("DescSimpleSearch02")}));
    for (int i = 0; i < static_cast<int>(FFrameList.size()); ++i)
        AddItem(FFrameList[static_cast<std::size_t>(i)],
                i * (kSearchTypeItemHeight + kSearchTypeItemGap), kSearchTypeItemHeight);
    AddChoiceButtons();
}

bool TFrmAddressSearchType::Execute(TFendixFormAnalytic *ACaller)
{
    return TFendixPopupForm::Execute<TFrmAddressSearchType>(SettingsParts::PopupParent(), ACaller);
}

// The index of the item matching the stored type, or -1 when no item stands for it.
int TFrmAddressSearchType::StoredIndex() const
{
    const TAddressSearchType stored = AppSettings().Default().AddressSearchType();
    for (int i = 0; i < static_cast<int>(FFrameList.size()); ++i)
        if (FFrameList[static_cast<std::size_t>(i)]->AddressSearchType() == stored)
            return i;
    return -1;
}

// AIndex must be a real position in FFrameList; the -1 of StoredIndex is not valid here, as the
// cast would turn it into a huge index.
void TFrmAddressSearchType::Store(int AIndex)
{
    AppSettings().Default().SetAddressSearchType(
        FFrameList.at(static_cast<std::size_t>(AIndex))->AddressSearchType());
}
