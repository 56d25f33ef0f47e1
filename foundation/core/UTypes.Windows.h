#pragma once

// Vocabulary of the windows: alarm and widget kinds, menus and edit modes, and the callback
// types of forms, frames and the on-screen keyboard.

#include "UEnumWire.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class QObject;

enum class TAlarmType : int { atInfo, atWarning };
template <> struct TEnumWire<TAlarmType>
{
    static constexpr std::array<std::string_view, 2> Strings{"info", "warning"};
    static constexpr TAlarmType Last = TAlarmType::atWarning;
    static constexpr TAlarmType Fallback = TAlarmType::atInfo;
};

enum class TWidgetType : int { wtNormal, wtDetail };
template <> struct TEnumWire<TWidgetType>
{
    static constexpr std::array<std::string_view, 2> Strings{"NORMAL", "DETAIL"};
    static constexpr TWidgetType Last = TWidgetType::wtDetail;
    static constexpr TWidgetType Fallback = TWidgetType::wtNormal;
};

enum class TEditType : int { edtCreate, edtModify, edtSelect };

enum class TLeftMenuType : int {
    lmtNone,
    lmtCreateOrder,
    lmtCurrentOrder,
    lmtStoreDeposit,
    lmtCompletedOrder,
    lmtSettings
};

enum class TWidgetMessageType : int {
    wmtNewOrder,
    wmtOrderCancel,
    wmtOrderCancelBeforeOneMin,
    wmtDeliveryCancel,
    wmtDeliveryFail,
    wmtDeliveryReject,
    wmtDeliveryAgencyDisable,
    wmtDeliveryAgencyEnable,
    wmtClearExtracharge,
    wmtExecuteExtracharge,
    wmtChangeExtracharge,
    wmtDelayExecute,
    wmtDelayClear,
    wmtDisconnectHalvo
};

// Names of the widget messages, indexed by TWidgetMessageType; the widget builds the locale key
// "text.widget." + name.
inline constexpr std::array<std::string_view, 14> kWidgetMessageNames{
    "newOrder",         "orderCancel",        "orderCancelBeforeOneMin", "deliveryCancel",
    "deliveryFail",     "deliveryReject",     "deliveryAgencyDisable",   "deliveryAgencyEnable",
    "clearExtracharge", "executeExtracharge", "changeExtracharge",       "delayExecute",
    "delayClear",       "disconnectHalvo"};

[[nodiscard]] QString WidgetMessageName(TWidgetMessageType AType);

// The live-event namespaces: the main window joins them, the event dispatcher routes by them
// and names a failed handler's namespace in the locale key "errors.socketEventError." + name.
namespace SocketNamespaces {
inline const QString OrderInfo = QStringLiteral("ORDER_INFO");
inline const QString StoreInfo = QStringLiteral("STORE_INFO");
inline const QString Notice = QStringLiteral("NOTICE");
inline const QString ClientMessage = QStringLiteral("CLIENT_MESSAGE");
} // namespace SocketNamespaces

using TOnAllModalClosed = std::function<void(QObject *ASender)>;

using TVirtualKeyboardActivatedEvent =
    std::function<void(QObject *ASender, QObject *ATargetControl, bool &AHandled)>;

using TOnFrameFoldChanged = std::function<void(QObject *ASender, bool AOpened)>;

using TVirtualKeyboardActivationEvent =
    std::function<void(QObject *ASender, QObject *ATargetControl, const QRect &AKeyboardRect,
                       bool &ADoTransitionTargetContainer, bool &AHandled)>;

using TVirtualKeyboardTransitionEvent =
    std::function<void(QObject *ASender, double ADelta, bool &AHandled)>;

using TOnCloseModal = std::function<void(QObject *ASender, std::uint32_t AModalResult)>;
