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

class TFrmSetApplicationScale final : public TSettingsPopup
{
    Q_OBJECT
public:
    explicit TFrmSetApplicationScale(const TCreateArgs &AArgs);

    // Opens the popup over the main form; true when a size was stored.
    static bool Execute(TFendixFormAnalytic *ACaller);

    void Select(int AIndex);
    [[nodiscard]] double SelectedScale() const { return FSelectedScale; }
    [[nodiscard]] const std::vector<TFrameApplicationScaleItem *> &Items() const
    {
        return FFrameList;
    }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void Confirm();

    TFendixLabel *lblDesc;
    std::vector<TFrameApplicationScaleItem *> FFrameList;
    double FSelectedScale = 1.0;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
    bool FChosen = false;
};
