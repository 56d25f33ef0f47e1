#pragma once

// The C interface of libtasquin.so: the nine exports and the three callback types. Texts are
// NUL-terminated UTF-16 strings; the library's texts stay valid only during the call, the
// caller's only during the export. Every export may be called from any thread.
//
// Losses the host must know of are reported whatever the debug switch says, as a line
// "tasquin: <CODE> ..." on the process's standard error stream: NEW_DELIVERY_REPLY_LOST (the
// new-delivery callback accepted a delivery, but the link it came on ended before the answer
// could go out, so the app never learnt it) and STATUS_CHANGE_DROPPED (a status change the app
// sent, a cancellation among them, that found the work queue full and never reached the
// program).

#include <stdbool.h>
#include <stdint.h>
#ifdef __cplusplus
#include <cstdint>
#else
#include <uchar.h>
#endif

#if defined(TASQUIN_BUILDING)
#define TASQUIN_EXPORT __attribute__((visibility("default")))
#else
#define TASQUIN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A delivery request that the order app accepted. True when the program took it over. Runs on
// one of the library's workers (a few, see the setting "action-workers"): several may run at
// once for different orders, the messages of one order run one after the other in the order
// they came. While every worker is busy, a bounded number of messages waits; a delivery beyond
// that is answered false to the app without reaching the program. A delivery that arrives on a
// link that has ended by the time a worker takes it is not handed over (no answer could reach
// the app).
typedef bool (*TOnNewDeliveryFunc)(const char16_t *AOrderNo, const char16_t *ARoadNameAddress,
                                   const char16_t *AAddress, const char16_t *AAddressDetail,
                                   const char16_t *APhoneNo, const char16_t *ALatitude,
                                   const char16_t *ALongitude, const char16_t *ATitle,
                                   int32_t AQuantity, int32_t AAmount, int32_t APaymentType,
                                   const char16_t *AMemo);
// The app changed an order's status: 0 created, 1 accepted, 2 finished, 3 canceled (others are
// passed on unchanged). Runs on a worker, after the earlier messages of the same order; one that
// finds the waiting messages at their bound is dropped and reported (STATUS_CHANGE_DROPPED).
typedef void (*TOnStatusChangedProc)(const char16_t *AOrderNo, int32_t AOrderStatus);
// The link ended. Runs on a short-lived thread of its own, or, when InitializeService closes a
// link, on the thread that called it. Never on a thread that FinalizeService joins.
typedef void (*TOnDisconnectedProc)(void);

TASQUIN_EXPORT bool IsHalvoInstalled(void);
TASQUIN_EXPORT bool IsHalvoRunning(void);

// Each stores its callback; false (keeping the stored one) when the slot is already set.
// FinalizeService empties the slots.
TASQUIN_EXPORT bool RegisterNewDeliveryFunction(TOnNewDeliveryFunc AFunc);
TASQUIN_EXPORT bool RegisterStatusChangedFunction(TOnStatusChangedProc AProc);
TASQUIN_EXPORT bool RegisterDisconnectedFunction(TOnDisconnectedProc AProc);

// Connects to the order app and runs the handshake; a Tasquin::TInitializeResult or a positive
// reply code. Blocks for at most the connect time-out plus the handshake deadline.
TASQUIN_EXPORT int32_t InitializeService(const char16_t *AKey);
// Empties the slots and stops the reader; lets the messages in hand finish (a delivery the host
// is deciding on gets its answer to the app, one not handed over yet is answered false), then
// closes the link and waits for every other callback in progress (but one the caller is inside
// of; the messages of that callback's order that wait behind it are not handed over once it
// returns). No callback starts after it returns. 0.
TASQUIN_EXPORT int32_t FinalizeService(void);

// Sends the completion of an order; false when not connected or not sent. No text is written
// whose line would pass the line limit that incoming lines have ("max-line-bytes"): false. A
// line that cannot be written whole within the write time-out ends the link (the disconnect
// callback runs), so that nothing is ever written after a broken line.
TASQUIN_EXPORT bool SetDeliveryCompleted(const char16_t *AOrderNo);
// Sends a rider status: 0 rider assigned, 1 picked up, 2 delivered; any other status is refused
// (false). True when it was written to the link; false while not connected (nothing is kept to
// go out on a later link), and when the status does not fit one line, could not be enciphered
// or could not be written.
TASQUIN_EXPORT bool UpdateDeliveryStatus(const char16_t *AOrderNo, int32_t AStatus,
                                         const char16_t *ARiderKey, const char16_t *ARiderName,
                                         int32_t AMinutes);

#ifdef __cplusplus
}

namespace Tasquin {

// Results of InitializeService. A positive result is the order app's reply code (never 200).
enum class TInitializeResult : int32_t {
    irConnected = 0,      // authenticated; the reader runs
    irConnectFailed = -1, // nothing accepted the connection in time
    irBadReply = -2,      // the reply could not be deciphered or is no JSON object
    irNoReply = -3,       // no reply before the deadline, or the link closed meanwhile
    irBadReplyCode = -4,  // the reply code is missing, not an integer, or not above 0
    irNoSignKey = -5,     // code 200 without a sign key
    irPeerRefused = -6,   // the listening process belongs to another user
    irSendFailed = -7,    // the first message could not be enciphered or written
};

} // namespace Tasquin
#endif
