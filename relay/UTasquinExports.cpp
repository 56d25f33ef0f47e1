// The C exports of libtasquin.so over the library's one communication object. No exception
// leaves an export: a failure becomes the export's failure result.

#include "Tasquin.h"
#include "UDMComm.h"
#include "URelaySystem.h"
#include "URelayText.h"

namespace {

// Created on first use (thread-safe); finalised and freed when the library unloads. The settings
// file is read again before each installation check and each connect: the order app may be
// installed or set up while the host runs.
Tasquin::TDMComm &Comm()
{
    static Tasquin::TDMComm comm(&Tasquin::LoadRelaySettings);
    return comm;
}

template <typename TResult, typename TBody> TResult Guarded(TResult AFailure, TBody ABody)
{
    try {
        return ABody();
    } catch (...) {
        return AFailure;
    }
}

constexpr int32_t kInitializeFailure =
    static_cast<int32_t>(Tasquin::TInitializeResult::irSendFailed);

} // namespace

extern "C" {

TASQUIN_EXPORT bool IsHalvoInstalled(void)
{
    return Guarded(false, [] { return Comm().IsHalvoInstalled(); });
}

TASQUIN_EXPORT bool IsHalvoRunning(void)
{
    return Guarded(false, [] { return Tasquin::IsAppRunning(); });
}

TASQUIN_EXPORT bool RegisterNewDeliveryFunction(TOnNewDeliveryFunc AFunc)
{
    return Guarded(false, [&] { return Comm().RegisterNewDeliveryFunction(AFunc); });
}

TASQUIN_EXPORT bool RegisterStatusChangedFunction(TOnStatusChangedProc AProc)
{
    return Guarded(false, [&] { return Comm().RegisterStatusChangedFunction(AProc); });
}

TASQUIN_EXPORT bool RegisterDisconnectedFunction(TOnDisconnectedProc AProc)
{
    return Guarded(false, [&] { return Comm().RegisterDisconnectedFunction(AProc); });
}

TASQUIN_EXPORT int32_t InitializeService(const char16_t *AKey)
{
    return Guarded(kInitializeFailure,
                   [&] { return Comm().InitializeService(Tasquin::Utf16ToUtf8(AKey)); });
}

TASQUIN_EXPORT int32_t FinalizeService(void)
{
    return Guarded(int32_t{0}, [] { return Comm().FinalizeService(); });
}

TASQUIN_EXPORT bool SetDeliveryCompleted(const char16_t *AOrderNo)
{
    return Guarded(false,
                   [&] { return Comm().SetDeliveryCompleted(Tasquin::Utf16ToUtf8(AOrderNo)); });
}

TASQUIN_EXPORT bool UpdateDeliveryStatus(const char16_t *AOrderNo, int32_t AStatus,
                                         const char16_t *ARiderKey, const char16_t *ARiderName,
                                         int32_t AMinutes)
{
    return Guarded(false, [&] {
        return Comm().UpdateDeliveryStatus(Tasquin::Utf16ToUtf8(AOrderNo), AStatus,
                                           Tasquin::Utf16ToUtf8(ARiderKey),
                                           Tasquin::Utf16ToUtf8(ARiderName), AMinutes);
    });
}

} // extern "C"
