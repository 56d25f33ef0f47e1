/*
 * Gives the device code its shared enumerations, two callback types and a set of receipt types.
 * Where a TEnumWire specialisation follows an enum, its Strings array runs in member order, so
 * both must be changed together. The print result, baud rate and sound enumerations have no text
 * here. A detection callback receives the port name together with the baud rate or device name
 * found, so one receiver can serve several ports.
 */
#pragma once

// Vocabulary of the store's devices: caller-ID boxes, receipt printers, sounds and the relay
// library's connection.

#include "UEnumWire.h"

#include <QString>

#include <array>
#include <functional>
#include <string_view>

// Zero is hcrNone and success is 1, so a value-initialised result does not pass for a connection.
// A new member belongs before the alias block: one without a value placed among the aliases would
// take the number after its neighbour and double an existing member.
enum class THalvoConnectionResult : int {
    hcrNone,
    hcrSuccess,
    hcrAppNotInstalled,
    hcrAppNotRunning,
    hcrRegisterCallbackFunctionFailed,
    hcrInitializeFailed,
    hcrUnknownHost,
    hcrAuthenticationFailed,
    hcrFinalizeFailed,
    hcrUnexpectedException,
    // The relay binding spells the members with "bcr": both spellings name the same members.
    bcrNone = hcrNone,
    // An alias has the same number as its hcr member, so a switch that lists both spellings as
    // cases does not compile.
    bcrSuccess = hcrSuccess,
    bcrAppNotInstalled = hcrAppNotInstalled,
    bcrAppNotRunning = hcrAppNotRunning,
    bcrRegisterCallbackFunctionFailed = hcrRegisterCallbackFunctionFailed,
    bcrInitializeFailed = hcrInitializeFailed,
    bcrUnknownHost = hcrUnknownHost,
    bcrAuthenticationFailed = hcrAuthenticationFailed,
    bcrFinalizeFailed = hcrFinalizeFailed,
    bcrUnexpectedException = hcrUnexpectedException
};
template <> struct TEnumWire<THalvoConnectionResult>
{
    // Ten strings for twenty names, since the aliases add no numbers. These are sentences for
    // people to read, not short codes.
    static constexpr std::array<std::string_view, 10> Strings{
        "Unknown reason",
        "Success",
        "Halvo app is not installed",
        "Halvo app is not running",
        "Register callback functions failed",
        "Initializer service failed",
        "Unknown host",
        "Unknown api key. authentication failed.",
        "Finalize failed",
        "Unexpected exception occured"};
    static constexpr THalvoConnectionResult Last = THalvoConnectionResult::hcrUnexpectedException;
    static constexpr THalvoConnectionResult Fallback = THalvoConnectionResult::hcrNone;
};

// There is no "none" member, and Fallback is hdsRiderAssigned. A value that came from the fallback
// cannot be told from a real assignment, so check the text first where that matters.
enum class THalvoDeliveryStatus : int {
    hdsRiderAssigned,
    hdsPickupCompleted,
    hdsDeliveryCompleted,
    // The relay binding's spelling of the same members.
    bdsRiderAssigned = hdsRiderAssigned,
    bdsPickupCompleted = hdsPickupCompleted,
    bdsDeliveryCompleted = hdsDeliveryCompleted
};
template <> struct TEnumWire<THalvoDeliveryStatus>
{
    static constexpr std::array<std::string_view, 3> Strings{"RIDERASSIGNED", "PICKUPCOMPLETED",
                                                             "DELIVERYCOMPLETED"};
    static constexpr THalvoDeliveryStatus Last = THalvoDeliveryStatus::hdsDeliveryCompleted;
    static constexpr THalvoDeliveryStatus Fallback = THalvoDeliveryStatus::hdsRiderAssigned;
};

enum class TCidConnectType : int { cctNone, cctCom, cctUsb };
template <> struct TEnumWire<TCidConnectType>
{
    static constexpr std::array<std::string_view, 3> Strings{"none", "com", "usb"};
    static constexpr TCidConnectType Last = TCidConnectType::cctUsb;
    static constexpr TCidConnectType Fallback = TCidConnectType::cctNone;
};

enum class TCidDeviceType : int { cdtNone, cdtBurumi, cdtCallStarX20, cdtSeeId24, cdtSeonPo };
template <> struct TEnumWire<TCidDeviceType>
{
    static constexpr std::array<std::string_view, 5> Strings{"none", "burumi", "callstar-x20",
                                                             "seeid24", "seonpo"};
    static constexpr TCidDeviceType Last = TCidDeviceType::cdtSeonPo;
    static constexpr TCidDeviceType Fallback = TCidDeviceType::cdtNone;
};

// Even is 1 and odd is 2, the reverse of the Windows constants ODDPARITY and EVENPARITY. Map the
// members by name when filling port settings.
enum class TParityBitType : int { pbtNone, pbtEven, pbtOdd };
template <> struct TEnumWire<TParityBitType>
{
    static constexpr std::array<std::string_view, 3> Strings{"none", "even", "odd"};
    static constexpr TParityBitType Last = TParityBitType::pbtOdd;
    static constexpr TParityBitType Fallback = TParityBitType::pbtNone;
};

enum class TReceiptPrinterType : int { rptNone, rptSerial, rptSpool, rptParallel };
template <> struct TEnumWire<TReceiptPrinterType>
{
    static constexpr std::array<std::string_view, 4> Strings{"none", "serial", "spool", "parallel"};
    static constexpr TReceiptPrinterType Last = TReceiptPrinterType::rptParallel;
    static constexpr TReceiptPrinterType Fallback = TReceiptPrinterType::rptNone;
};

// Delivery is both number 0 and the fallback, so an unset value means a delivery receipt. Use an
// empty TReceiptTypes to say that no receipt is wanted.
enum class TReceiptType : int { rctDelivery, rctKitchen };
template <> struct TEnumWire<TReceiptType>
{
    static constexpr std::array<std::string_view, 2> Strings{"delivery", "kitchen"};
    static constexpr TReceiptType Last = TReceiptType::rctKitchen;
    static constexpr TReceiptType Fallback = TReceiptType::rctDelivery;
};

enum class TReceiptPrintResultType : int { rprtSuccess, rprtPrinterOffline, rprtPrintError };

// The members are positions, not speeds: spb9600 is 3. Opening a port needs a mapping to the real
// rate, with spbUnknown handled apart because it has none.
enum class TSerialPrinterBaudRate : int {
    spbUnknown,
    spb2400,
    spb4800,
    spb9600,
    spb19200,
    spb38400,
    spb57600,
    spb115200,
    spb256000
};

// Numbered by position from 0 to 24. Append new sounds at the end, so that any number already
// stored or used as an index keeps its meaning.
enum class TSoundEffectType : int {
    sftNone,
    sftToastInfo,
    sftToastWarning,
    sftPopup,
    sftAlarm,
    sftSoundTest,
    sftStatusInfo,
    sftStatusWarning,
    sftOrderCreated,
    sftOrderCanceled,
    sftDeliveryAllocated,
    sftDeliveryAllocationCanceled,
    sftDeliveryCanceled,
    sftDeliveryPickupImminent,
    sftReservationOrderStartAllocate,
    sftReservationOrderReservedTimeChanged,
    sftDeliveryDelayTimeApplied,
    sftDeliveryDelayTimeRemoved,
    sftDeliveryOperationStopped,
    sftDeliveryOperationResumed,
    sftNotEnoughStoreDeposit,
    sftDeliveryPickupFinished,
    sftDeliveryDropFinished,
    sftOrderPaymentUpdate,
    sftReceiveRiderMessage
};

using TReceiptTypes = TEnumSet<TReceiptType>;

using TOnBaudRateDetectedRef =
    std::function<void(const QString &APortName, TSerialPrinterBaudRate ABaudRate)>;

using TOnNameDetectedRef =
    std::function<void(const QString &APortName, const QString &ADeviceName)>;
