/*
 * Builds packet texts up to a byte limit by measuring head, elements and tail before adding more.
 * Both functions place one element whatever the limit, so a small limit is exceeded rather than
 * leaving an empty array. They share no state.
 */
#include "LiveEventTexts.h"

#include <algorithm>

QByteArray RepeatedElementEvent(const QByteArray &AElement, qsizetype AMaxBytes)
{
    const QByteArray head = "42/ORDER_INFO,[\"E\",[";
    const QByteArray tail = "]]";
    // The first element is counted apart because it has no comma; each further one costs its size
    // plus one. With "{}" and 30 bytes: (30 - 20 - 2 - 2) / 3 = 2 more, filling all 30. The clamp
    // keeps a small limit from giving a negative count.
    const qsizetype more =
        std::max<qsizetype>(0, AMaxBytes - head.size() - tail.size() - AElement.size())
        / (AElement.size() + 1);
    QByteArray text;
    text.reserve(head.size() + AElement.size() + more * (AElement.size() + 1) + tail.size());
    text += head;
    text += AElement;
    for (qsizetype i = 0; i < more; ++i) {
        text += ',';
        text += AElement;
    }
    text += tail;
    return text;
}

QByteArray OrderEvent(qsizetype AMaxBytes, qint64 AOrderId)
{
    const QByteArray id = QByteArray::number(AOrderId);
    const QByteArray head =
        R"(42/ORDER_INFO,["ORDER_CREATE_FOR_ORDER",{"orderId":)" + id
        + R"(,"storeId":101,"orderAgencyId":"marvento","orderAgencyOrderId":"M-)" + id
        + R"(","orderAgencyDailyOrderId":"A12","status":"CREATED","orderType":"FOR_ORDER",)"
          R"("createdAt":1767225600000,"ordererName":"김민수","ordererPhone":"050-1234-5678",)"
          R"("ordererOrderMemo":"문 앞에 두세요","dropRoadAddress":"서울특별시 강남구 테헤란로 152",)"
          R"("dropJibunAddress":"서울특별시 강남구 역삼동 737","dropAddressDetail":"12층",)"
          R"("dropLocation":{"latitude":"37.500622","longitude":"127.036456"},)"
          R"("totalPayPrice":21000,"actualPayPrice":21000,"prepaidPrice":21000,)"
          R"("prepaidMethod":"CARD","preDeliveryPossible":{"deliveryAgencyId":"qorvan",)"
          R"("isPossible":true,"deliveryPrice":3500,"totalDeliveryPrice":4000,)"
          R"("totalExtraCharge":500,"extraCharges":[{"dataType":"FIXED","type":"WEATHER",)"
          R"("charge":500}]},"orderProducts":[)";
    const QByteArray tail = "]}]";
    // Option ids 2n and 2n + 1 stay unique across products (product 1 has 2 and 3, product 2 has 4
    // and 5), while storeProductId repeats every 40 products. The total is 2 * 8000 + 500 + 1000 =
    // 17500.
    const auto product = [](qint64 AIndex) {
        const QByteArray i = QByteArray::number(AIndex);
        return R"({"orderProductId":)" + i + R"(,"name":"양념치킨 )" + i
               + R"(","unitPrice":8000,"quantity":2,"totalPrice":17500,"type":"FOOD",)"
                 R"("storeProductId":)"
               + QByteArray::number(10 + AIndex % 40)
               + R"(,"orderProductOptions":[{"orderProductOptionId":)"
               + QByteArray::number(2 * AIndex)
               + R"(,"group":"소스","name":"치즈","unitPrice":500,"quantity":1,)"
                 R"("storeProductOptionId":21},{"orderProductOptionId":)"
               + QByteArray::number(2 * AIndex + 1)
               + R"(,"group":"음료","name":"콜라","unitPrice":1000,"quantity":1,)"
                 R"("storeProductOptionId":22}]})";
    };
    QByteArray text = head + product(1);
    for (qint64 i = 2;; ++i) {
        const QByteArray next = ',' + product(i);
        // Measured anew each round, as products lengthen with their ids' digits; this is the
        // loop's only end. Sizes are UTF-8 bytes, not characters.
        if (text.size() + next.size() + tail.size() > AMaxBytes)
            break;
        text += next;
    }
    return text + tail;
}
