#pragma once

// The managing tab of the settings page: which form of an address is shown first (the lot
// number "지번" or the road name "도로명"), and, for a store whose marvento delivery agency serves
// the simple address search, which address search opens first (through its popup). Every change
// is written to the settings file at once. GUI thread only.

#include "USettingsParts.h"
#include "USettingsPopups.h"

#include "UTypes.Accounts.h"

#include <vector>

class TFendixButton;
class TFendixLabel;

class TFrameSettingsManaging final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsManaging(QWidget *AParent);

    void RefreshSettings(bool AApplyChanges) override;
    void SaveSettings() override;

    // Whether the current store may choose its address search: a marvento delivery agency and
    // at least one area of the simple search.
    [[nodiscard]] static bool OffersAddressSearchType();

    TFendixButton *btnJibun;
    TFendixButton *btnRoad;
    TSettingLine *panelAddressSearchType;
    TFendixLabel *lblCurrentSettingAddressSearchType;
    TFendixButton *btnAddressSearchType;

protected:
    int LayOut() override;

private:
    void AddressTypeClicked(TAddressType AType);
    void AddressSearchTypeClicked();

    TFendixLabel *lblTitleAddress;
    TSettingLine *lineMainAddress;
    TSettingsColumn FColumn;
};

// One search of the address-search-type popup.
class TFrameAddressSearchTypeItem final : public TSettingChoiceItem
{
    Q_OBJECT
public:
    TFrameAddressSearchTypeItem(QWidget *AParent, TAddressSearchType AType,
                                const QString &ATitleKey, const QStringList &ADescKeys);
    [[nodiscard]] TAddressSearchType AddressSearchType() const { return FAddressSearchType; }

private:
    TAddressSearchType FAddressSearchType;
};

// "주소 검색 타입 설정": the web-page search first, then the simple search; the stored one is
// chosen when it opens. "선택 완료" stores the chosen search ("general.addressSearchType") and
// ends with mrOk; "닫기" ends with mrCancel.
class TFrmAddressSearchType final : public TSettingChoicePopup
{
    Q_OBJECT
public:
    explicit TFrmAddressSearchType(const TCreateArgs &AArgs);

    // Opens the popup over the main form; true when a search was stored.
    static bool Execute(TFendixFormAnalytic *ACaller);

protected:
    [[nodiscard]] int StoredIndex() const override;
    void Store(int AIndex) override;

private:
    std::vector<TFrameAddressSearchTypeItem *> FFrameList;
};
