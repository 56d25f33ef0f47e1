/*
 * Builds a title and eight radio buttons in a panel and reports the minute that is picked.
 * FButtons and FMinutes run in parallel: the button at an index stands for the minute at that
 * index, and every lookup goes through that pairing. A click ends in SetSelectedMinute, which
 * raises MinuteSelected, and the picker then hides. SetContents refills the two arrays for another
 * question, while Popup only places and shows the picker, so the contents have to be set before it
 * opens.
 */
#include "UFrameSelectMinutes.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

#include <algorithm>

namespace {

// Design sizes at 96 DPI: four buttons a row, two rows.
constexpr int kPickerWidth = 328;
constexpr int kPickerPadding = 16;
constexpr int kPickerTitleHeight = 40;
constexpr int kPickerButtonHeight = 40;
constexpr int kPickerGap = 8;
constexpr int kPickerColumns = 4;
// Comes to 168: 32 of padding, 40 of title and two rows of 8 + 40. LayOut stacks the same parts,
// so both must change together.
constexpr int kPickerHeight =
    2 * kPickerPadding + kPickerTitleHeight + 2 * (kPickerGap + kPickerButtonHeight);

// Each picker's buttons form a radio group of their own: two pickers of one form never uncheck
// each other's buttons.
int NextRadioGroup()
{
    // Shared by all pickers, and incremented before use: the first group handed out is 1048577.
    static int group = 1 << 20;
    return ++group;
}

const char *const kPickerButtonNames[] = {"btn0", "btn1", "btn2", "btn3",
                                          "btn4", "btn5", "btn6", "btn7"};
const char *const kPickerDesignTexts[] = {"없음", "5분",  "10분", "15분",
                                          "20분", "30분", "40분", "50분"};

} // namespace

TFrameSelectMinutes::TFrameSelectMinutes(QWidget *AOwnerForm) : TFendixFormBase(AOwnerForm)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-outlined", "panelMain");
    lblSelectMinuteTitle =
        Make<TFendixLabel>(panelMain, "labels-captions-medium-black", "lblSelectMinuteTitle");
    lblSelectMinuteTitle->SetText(
        QStringLiteral("배달 라이더가 오기 전까지의 준비 시간을 선택해주세요."));
    lblSelectMinuteTitle->SetMultiLine(true);
    lblSelectMinuteTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    const int group = NextRadioGroup();
    for (int i = 0; i < kButtonCount; ++i) {
        auto *button =
            Make<TFendixButton>(panelMain, "buttons-outlined-small-normal", kPickerButtonNames[i]);
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(group);
        button->SetText(QString::fromUtf8(kPickerDesignTexts[i]));
        connect(button, &TFendixButton::Clicked, this, [this, button] { ButtonClicked(button); });
        FButtons[static_cast<std::size_t>(i)] = button;
        // Gives 0, 5, 10, 15, 20, 30, 40, 50, in step with kPickerDesignTexts: index 3 is 5 * 3 =
        // 15, index 4 is 10 * (4 - 2) = 20.
        FMinutes[static_cast<std::size_t>(i)] = i == 0 ? 0 : (i <= 3 ? 5 * i : 10 * (i - 2));
    }
    resize(kPickerWidth, kPickerHeight);
    hide();
}

TFrameSelectMinutes *TFrameSelectMinutes::Attach(QWidget *AOwnerForm, QWidget *AOwnerControl)
{
    auto *picker = CreateForm<TFrameSelectMinutes>(AOwnerForm);
    // Kept as a plain pointer and read again by each Popup, so the control must still exist then.
    picker->FOwnerControl = AOwnerControl;
    picker->hide();
    return picker;
}

void TFrameSelectMinutes::SetContents(const QString &ADescription, const QList<int> &AMinutes,
                                      const QList<bool> &AVisible, const QStringList &ATexts)
{
    lblSelectMinuteTitle->SetText(ADescription);
    // AMinutes alone decides how many buttons are filled; ten minutes give 8, which keeps the
    // index inside both arrays.
    const int count = std::min<int>(kButtonCount, static_cast<int>(AMinutes.size()));
    const int group = NextRadioGroup();
    for (int i = 0; i < count; ++i) {
        TFendixButton *button = FButtons[static_cast<std::size_t>(i)];
        button->SetChecked(false);
        button->SetRadioGroup(group);
        FMinutes[static_cast<std::size_t>(i)] = AMinutes.at(i);
        // A caption list shorter than the minutes leaves the button its previous caption; a
        // missing visibility entry below counts as visible.
        if (i < ATexts.size())
            button->SetText(ATexts.at(i));
        button->setVisible(i < AVisible.size() ? AVisible.at(i) : true);
    }
    LayOut();
}

int TFrameSelectMinutes::GetMinute(int AIndex) const
{
    // -1 marks a bad index, because 0 is a real choice (the first button's default).
    if (AIndex < 0 || AIndex >= kButtonCount)
        return -1;
    return FMinutes[static_cast<std::size_t>(AIndex)];
}

int TFrameSelectMinutes::SelectedMinute() const
{
    for (int i = 0; i < kButtonCount; ++i)
        if (FButtons[static_cast<std::size_t>(i)]->Checked())
            return FMinutes[static_cast<std::size_t>(i)];
    return -1;
}

void TFrameSelectMinutes::SetSelectedMinute(int AMinute)
{
    for (int i = 0; i < kButtonCount; ++i) {
        if (FMinutes[static_cast<std::size_t>(i)] == AMinute) {
            // Checking a radio button unchecks the rest of its group.
            FButtons[static_cast<std::size_t>(i)]->SetChecked(true);
            break;
        }
    }
    emit MinuteSelected(SelectedMinute());
}

QString TFrameSelectMinutes::Title() const
{
    return lblSelectMinuteTitle->Text();
}

void TFrameSelectMinutes::ButtonClicked(TFendixButton *AButton)
{
    // A click that leaves its button unchecked chooses nothing, so neither the signal nor the
    // hiding follows.
    if (!AButton->Checked())
        return;
    const auto found = std::find(FButtons.begin(), FButtons.end(), AButton);
    if (found == FButtons.end())
        return;
    // A slot of MinuteSelected may delete the picker, so the token is taken before the signal and
    // asked before the picker is touched again.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    SetSelectedMinute(FMinutes[static_cast<std::size_t>(found - FButtons.begin())]);
    if (guard.IsAlive())
        hide();
}

void TFrameSelectMinutes::Popup()
{
    QWidget *form = parentWidget();
    if (form != nullptr) {
        // A form 800 wide and a picker 328 wide give left = 236. The top is the owner control's
        // lower edge in form coordinates; mapTo needs the form to be an ancestor of that control.
        const int left = (form->width() - width()) / 2;
        int top = 0;
        if (FOwnerControl != nullptr)
            top = FOwnerControl->mapTo(form, QPoint(0, FOwnerControl->height())).y();
        move(left, top);
    }
    show();
    raise();
}

void TFrameSelectMinutes::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameSelectMinutes::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int padding = px(kPickerPadding);
    const int inner = width() - 2 * padding;
    lblSelectMinuteTitle->setGeometry(padding, padding, inner, px(kPickerTitleHeight));
    const int gap = px(kPickerGap);
    // At 96 DPI inner is 296, so a button is (296 - 3 * 8) / 4 = 68 wide. The rows start at 64 and
    // 112, and the second ends at 152, one padding above the bottom. Cells go by index, so a
    // hidden button leaves its place empty.
    const int buttonWidth = (inner - (kPickerColumns - 1) * gap) / kPickerColumns;
    const int buttonHeight = px(kPickerButtonHeight);
    int top = padding + px(kPickerTitleHeight) + gap;
    for (int i = 0; i < kButtonCount; ++i) {
        const int column = i % kPickerColumns;
        if (i > 0 && column == 0)
            top += buttonHeight + gap;
        FButtons[static_cast<std::size_t>(i)]->setGeometry(padding + column * (buttonWidth + gap),
                                                           top, buttonWidth, buttonHeight);
    }
}
