#pragma once

#include "UReceiptOrders.h"

#include <QByteArray>
#include <QString>

// Orders of a Korean store as the receipt tests print them.
namespace ReceiptFixtures {

// 2026-12-13 18:30 local time.
[[nodiscard]] TDateTime CreatedAt();
// A delivery order: two lines (one with options), card payment, cup deposit, memo, two phones.
[[nodiscard]] TReceiptOrder DeliveryOrder();
// A packing order with a waiting number, cash and prepaid payment.
[[nodiscard]] TReceiptOrder PackingOrder();

// The bytes of a golden file of the tests folder; with DALVENOR_UPDATE_GOLDEN=1 in the
// environment the file is written from AActual first (then inspected by hand before committing).
[[nodiscard]] QByteArray Golden(const QString &AName, const QByteArray &AActual);

// CP949 bytes of a text (for expectations).
[[nodiscard]] QByteArray Cp949(const QString &AText);

} // namespace ReceiptFixtures
