#pragma once

// The floating minute picker of the delivery-possible box: a title and eight minute buttons of
// one radio group, opened under a drop-down box of its owner form and parented to that form, so
// that it floats over the form's other controls. A chosen minute is reported through
// MinuteSelected, after which the picker hides itself. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QString>

#include <array>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

class TFrameSelectMinutes final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kButtonCount = 8;

    explicit TFrameSelectMinutes(QWidget *AOwnerForm);
    // Made on AOwnerForm, hidden; it opens under AOwnerControl.
    [[nodiscard]] static TFrameSelectMinutes *Attach(QWidget *AOwnerForm, QWidget *AOwnerControl);

    // The title and up to eight buttons (longer lists are cut at eight): each button gets its
    // minute, its caption and its visibility, and all are unchecked.
    void SetContents(const QString &ADescription, const QList<int> &AMinutes,
                     const QList<bool> &AVisible, const QStringList &ATexts);
    [[nodiscard]] int Count() const { return kButtonCount; }
    [[nodiscard]] int GetMinute(int AIndex) const;
    // The minute of the first checked button, -1 when none is checked.
    [[nodiscard]] int SelectedMinute() const;
    // Checks the first button of that minute (a minute no button has leaves them as they are);
    // then MinuteSelected is raised with SelectedMinute() either way.
    void SetSelectedMinute(int AMinute);
    // Shows the picker under its owner control, centred on the owner form, above the rest.
    void Popup();

    [[nodiscard]] TFendixButton *Button(int AIndex) const { return FButtons.at(AIndex); }
    [[nodiscard]] QString Title() const;

signals:
    void MinuteSelected(int AMinute);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ButtonClicked(TFendixButton *AButton);
    void LayOut();

    QWidget *FOwnerControl = nullptr;
    std::array<int, kButtonCount> FMinutes{};
    TFendixPanel *panelMain;
    TFendixLabel *lblSelectMinuteTitle;
    std::array<TFendixButton *, kButtonCount> FButtons{};
};
