#pragma once

// The program-size popup of the general tab: the automatic fit and five smaller sizes, one item
// each with a radio, a title and a description. The stored size is chosen when it opens; a
// click anywhere on an item chooses it. "선택 완료" stores the chosen size ("screen.scale"),
// saves the settings file and ends with mrOk; "닫기" ends with mrCancel. GUI thread only.

#include "USettingsParts.h"
#include "USettingsPopups.h"

#include <vector>

// One size of the popup.
class TFrameApplicationScaleItem final : public TSettingChoiceItem
{
    Q_OBJECT
public:
    TFrameApplicationScaleItem(QWidget *AParent, int AIndex, double AScale,
                               const QString &ATitleKey, const QString &ADescKey);

    [[nodiscard]] double Scale() const { return FScale; }

private:
    double FScale;
};

class TFrmSetApplicationScale final : public TSettingChoicePopup
{
    Q_OBJECT
public:
    explicit TFrmSetApplicationScale(const TCreateArgs &AArgs);

    // Opens the popup over the main form; true when a size was stored.
    static bool Execute(TFendixFormAnalytic *ACaller);

protected:
    [[nodiscard]] int StoredIndex() const override;
    void Store(int AIndex) override;

private:
    TFendixLabel *lblDesc;
    std::vector<TFrameApplicationScaleItem *> FFrameList;
};
