#pragma once

#include <QDateTime>
#include <QEvent>
#include <QFlags>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cmath>
#include <functional>

// Shared types of the kit: rendering hint, click report, keyboard kinds, font styles, rounding,
// and the kit's messages between controls and forms.

enum class TTextRenderingType { trtSystemDefault, trtAntialiasing };

enum class TKeyboardType {
    ktDefault,
    ktAlphabetic,
    ktKorean,
    ktNumberAndSpecialCharacter,
    ktSpecialCharacter,
    ktNumeric,
    ktAddress,
    ktNoUse
};

// Edit boxes, memo edits and drop-down boxes: where the title sits (inside the box above the
// text, or above the box), and what the inner button does (fires the box's own event, or opens
// and closes its list).
enum class TEditTitleLabelPosition { etlpIn, etlpOut };
enum class TEditButtonBehavior { ebbCustom, ebbDropDown };
// The corners of an inner button: all four rounded, or only the right ones.
enum class TRoundRectType { rrtFull, rrtHalf };
// (sender, the text, valid: starts true, the handler may clear it)
using TOnValidate = std::function<void(QObject *ASender, const QString &AText, bool &AValid)>;
// (sender, chosen index, the text to take: left empty, the chosen row's text is taken)
using TOnDropDownSelected =
    std::function<void(QObject *ASender, int ASelectedIndex, QString &AText)>;

// The input-method mode an edit asks for; the alphanumeric one (imAlpha) makes the on-screen
// keyboard open in its Latin layout, the others in Korean.
enum class TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};

enum class TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// How a picture fills its control: natural size (scaled, centred), stretched to the control, or
// the largest size that fits with its aspect kept (centred).
enum class TImageDrawingType { idtNormal, idtSqueeze, idtFitAspect };

// The side a control keeps to in its parent (separator lines take their direction from it).
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The edge a panel's fade would run along.
enum class TFadeOutSide { fosTop, fosLeft, fosRight, fosBottom };

// The result of a modal run: the platform's values below, or any other number a window
// returns. 0 means "still running".
using TModalResult = int;
namespace ModalResults {
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
} // namespace ModalResults

// The payload of a click report.
struct TChildControlClickInfo
{
    QString Name;      // the control's object name
    QString ClassName; // the control's class name
    int X = 0;         // screen coordinates of the click
    int Y = 0;
    QDateTime HitTime; // server-synchronised clock at the click
};

// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] inline int KitRound(double AValue)
{
    const double lower = std::floor(AValue);
    const double diff = AValue - lower;
    double result;
    if (diff > 0.5)
        result = lower + 1;
    else if (diff < 0.5)
        result = lower;
    else
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
    return static_cast<int>(result);
}

// The kit's messages. Event type numbers equal the message numbers (1124..1128).
inline constexpr int UmCloseDropDowns = 1124;
inline constexpr int UmRelayAppMessage = 1125;
inline constexpr int UmChildControlClick = 1126;
inline constexpr int UmControlEntered = 1127;
inline constexpr int UmControlExited = 1128;
// The only application message that 1125 relays.
inline constexpr quint32 WmAppRelayed = 0x8000 + 104;

// 1124, posted: close open drop-down lists, except the one of the pressed control.
class TCloseDropDownsEvent final : public QEvent
{
public:
    explicit TCloseDropDownsEvent(QWidget *APressed)
        : QEvent(QEvent::Type(UmCloseDropDowns)), Pressed(APressed)
    {
    }
    QPointer<QWidget> Pressed;
};

// 1125, posted down the control tree: relay an application message.
class TRelayAppMessageEvent final : public QEvent
{
public:
    TRelayAppMessageEvent(quint32 AMessage, quint32 AParams)
        : QEvent(QEvent::Type(UmRelayAppMessage)), Message(AMessage), Params(AParams)
    {
    }
    quint32 Message;
    quint32 Params; // high word and low word become the relayed parameters
};

// 1126, sent up the control tree: a left-button press on a control.
class TChildControlClickEvent final : public QEvent
{
public:
    explicit TChildControlClickEvent(const TChildControlClickInfo &AInfo)
        : QEvent(QEvent::Type(UmChildControlClick)), Info(AInfo)
    {
    }
    TChildControlClickInfo Info;
};

// 1127 / 1128, sent to the nearest form: a control was entered or left.
class TControlFocusEvent final : public QEvent
{
public:
    TControlFocusEvent(int AMessage, QWidget *AControl)
        : QEvent(QEvent::Type(AMessage)), Control(AControl)
    {
    }
    QPointer<QWidget> Control;
};
