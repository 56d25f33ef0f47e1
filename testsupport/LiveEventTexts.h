#pragma once

#include <QByteArray>
#include <QtGlobal>

// Live-event packet texts ("42/ORDER_INFO,[NAME,DATA]") of a chosen size, as the Socket.IO tests
// and benchmarks send them: the shapes a hostile server may give an event, and orders as the
// server sends them.

// An event "E" whose data is an array of AElement repeated, commas between: as many as stand in
// AMaxBytes, at least one.
[[nodiscard]] QByteArray RepeatedElementEvent(const QByteArray &AElement, qsizetype AMaxBytes);

// An "ORDER_CREATE_FOR_ORDER" event whose data is an order of the board's shape (orderer,
// addresses, prices, a pre-delivery quote) with AOrderId, its products (Korean names, two options
// each) as many as stand in AMaxBytes.
[[nodiscard]] QByteArray OrderEvent(qsizetype AMaxBytes, qint64 AOrderId = 5001);
