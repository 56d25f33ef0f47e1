'use strict';
// The demo store for trying the program by hand (scripts/run): store 101's board filled with
// generated orders, and new orders that arrive over the live events as in a shop.
//   --demo                  seeds the demo board at start
//   --demo-orders <n>       how many orders the demo board holds (default 40)
//   --demo-interval <ms>    pushes one new order every <ms> (0: only on request)
// Controls:
//   demo.seed {count?}      replaces the orders with a generated board of <count> orders
//   demo.pushOrder {count?} adds new orders awaiting acceptance and announces each on the
//                           store's "ORDER_INFO" room

const kStoreId = 101;
const kMenus = [['양념치킨', 18000], ['후라이드치킨', 17000], ['간장치킨', 19000], ['치즈볼', 5000],
    ['떡볶이', 9000], ['순대', 7000], ['콜라 1.25L', 2500]];
const kStreets = [['테헤란로', '역삼동'], ['강남대로', '서초동'], ['선릉로', '대치동'], ['도산대로', '신사동']];
const kNames = ['김민수', '이서연', '박지훈', '최유진', '정하늘', '강도윤'];
const kStatuses = ['CREATED', 'ACCEPTED', 'ACCEPTED', 'PREPARED'];

function demoOrder(n, status, minutesAgo) {
    const menu = kMenus[n % kMenus.length];
    const quantity = 1 + (n % 3);
    const street = kStreets[n % kStreets.length];
    const price = menu[1] * quantity;
    return {
        storeId: kStoreId,
        orderAgencyId: 'marvento',
        orderAgencyOrderId: `DEMO-${n}`,
        orderAgencyDailyOrderId: `D${n % 1000}`,
        status,
        orderType: 'FOR_ORDER',
        createdAt: -minutesAgo,
        dropWishAt: 40 - minutesAgo,
        ordererName: kNames[n % kNames.length],
        ordererPhone: '050-0000-0000',
        dropRoadAddress: `서울특별시 강남구 ${street[0]} ${100 + (n % 200)}`,
        dropJibunAddress: `서울특별시 강남구 ${street[1]} ${700 + (n % 90)}`,
        dropAddressDetail: `${1 + (n % 15)}층`,
        totalPayPrice: price,
        actualPayPrice: price,
        prepaidPrice: price,
        prepaidMethod: 'CARD',
        orderProducts: [{ name: menu[0], unitPrice: menu[1], quantity, totalPrice: price, type: 'FOOD' }],
    };
}

function attachDemo(state, registerControl, options) {
    let pushed = 0;
    const seedBoard = (count) => {
        state.orders = [];
        const partials = [];
        for (let i = 0; i < count; i++) partials.push(demoOrder(i, kStatuses[i % kStatuses.length], 2 + (i % 600)));
        state.addOrders(partials);
        return count;
    };
    const push = (count) => {
        const ids = [];
        for (let i = 0; i < count; i++) {
            const [orderId] = state.addOrders([demoOrder(100000 + pushed++, 'CREATED', 0)]);
            ids.push(orderId);
            if (registerControl.emitEvent) {
                registerControl.emitEvent('ORDER_INFO', kStoreId, 'ORDER_CREATE_FOR_ORDER',
                                          { orderId, storeId: kStoreId, orderAgencyId: 'marvento' });
            }
        }
        return ids;
    };
    registerControl('demo.seed', (b) => ({ count: seedBoard(Number(b.count) > 0 ? Number(b.count) : options.demoOrders) }));
    registerControl('demo.pushOrder', (b) => ({ orderIds: push(Number(b.count) > 0 ? Number(b.count) : 1) }));

    if (options.demo) {
        seedBoard(options.demoOrders);
        // A reset of the stand-in brings the demo board back too.
        const baseReset = state.reset;
        state.reset = () => {
            baseReset();
            seedBoard(options.demoOrders);
        };
        if (options.demoInterval > 0) setInterval(() => push(1), options.demoInterval).unref();
    }
}

module.exports = { attachDemo };
