'use strict';
// The demo store for trying the program by hand (scripts/run): store 101's board filled with
// generated orders, and new orders that arrive over the live events as in a shop.
//   --demo                  seeds the demo board at start
//   --demo-orders <n>       how many orders the demo board holds (default 40)
//   --demo-interval <ms>    pushes one new order every <ms> (0: only on request)
// Controls:
//   demo.seed {count?}      replaces the orders with a generated board of <count> orders
//   demo.pushOrder {count?, announce?} adds new orders awaiting acceptance and announces each
//                           on the store's "ORDER_INFO" room (not with announce false)
//   demo.linkBrisdeck {}    links the demo user to the Brisdeck store 104 (approved), whose
//                           imtsoft menu the platform menu import compares with its own; the
//                           store drop-down's "add store" links it too
//   demo.makerAgency {paused?} finishes store 101's paused link to the maker's agency (or
//                           pauses it again): the program shows the VAT button and lists the
//                           agency in the balance history from its next entry of the store
// With --demo the demo store's balance histories lie in the last 40 days and its VAT report
// period is open (the files are served under /static/surtax/; the "fail" control with
// {"path": "/static/surtax/MV-1_02.xlsx", "status": 404} makes one of them missing).
// A seeded board has in each round of its kinds an order paid at the door by card, one paid
// partly ahead with the balance in cash at the door, and a delivery-only order of the POS; the
// refused delivery names a cancel type the program knows (ALLOCATION_FAILED).
// With --demo, new orders left unanswered past their acceptance window are rejected, identity
// verifications of mobile numbers finish at once and new store links are approved at once; the
// demo store has a group of 25 items, so that the products page turns its pages.

const kStoreId = 101;
const kDemoUserId = 1;
const kBrisdeckStoreId = 104;
// The demo store's longer group: more items than the products page shows at once.
const kLongGroupId = 40;
const kLongGroupSize = 25;
const kMenus = [['양념치킨', 18000], ['후라이드치킨', 17000], ['간장치킨', 19000], ['치즈볼', 5000],
    ['떡볶이', 9000], ['순대', 7000], ['콜라 1.25L', 2500]];
const kStreets = [['테헤란로', '역삼동'], ['강남대로', '서초동'], ['선릉로', '대치동'], ['도산대로', '신사동']];
const kNames = ['김민수', '이서연', '박지훈', '최유진', '정하늘', '강도윤'];
// The board a store sees in a busy hour, one order of each kind in turn: new orders still inside
// their acceptance window, accepted orders waiting for a delivery request, deliveries accepted by
// an agency and waiting for a rider, allocated and picked up, a self delivery, a hall order, a
// reservation for later and a delivery the agency refused. Every tab of the board has orders.
const kRiders = [['김라이더', '010-1234-5678'], ['이배달', '010-2345-6789'], ['박기사', '010-3456-7890']];
const kKinds = ['new', 'request', 'receipted', 'allocated', 'pickedUp', 'receipted', 'self', 'hall',
    'reservation', 'rejected', 'allocated', 'new'];
// Minutes the order platform gives a store to accept (fixtures/agencies: "marvento").
const kAcceptMinutes = 8;
// Where the store's own riders' drop photo is served (this server, when its port is known): the
// photo button shows once such a delivery is finished.
let dropPhotoUrl = null;

function agencyDelivery(n, status, minutesAgo, agency) {
    const rider = kRiders[n % kRiders.length];
    const history = [{ status: 'ACCEPTED', changedAt: -minutesAgo }];
    if (status !== 'ACCEPTED' && status !== 'REJECTED') history.push({ status: 'ALLOCATED', changedAt: 1 - minutesAgo });
    if (status === 'PICKUP_FINISHED') history.push({ status, changedAt: 2 - minutesAgo });
    if (status === 'REJECTED') history.push({ status, changedAt: 1 - minutesAgo });
    const allocated = status === 'ALLOCATED' || status === 'PICKUP_FINISHED';
    return {
        deliveryAgencyId: agency, deliveryType: 'AGENCY', status, createdAt: -minutesAgo,
        pickupExpectedAt: 12 - minutesAgo, dropExpectedAt: 35 - minutesAgo,
        driverName: allocated ? rider[0] : null, driverPhone: allocated ? rider[1] : null,
        cancelType: status === 'REJECTED' ? 'ALLOCATION_FAILED' : null, deliveryStatuses: history,
    };
}

function demoOrder(n, kind, minutesAgo) {
    const menu = kMenus[n % kMenus.length];
    const quantity = 1 + (n % 3);
    const street = kStreets[n % kStreets.length];
    const price = menu[1] * quantity;
    const order = {
        storeId: kStoreId,
        orderAgencyId: 'marvento',
        orderAgencyOrderId: `DEMO-${n}`,
        orderAgencyDailyOrderId: `D${n % 1000}`,
        status: 'ACCEPTED',
        orderType: 'FOR_ORDER',
        serveType: 'DELIVERY',
        createdAt: -minutesAgo,
        dropWishAt: 40 - minutesAgo,
        ordererName: kNames[n % kNames.length],
        ordererPhone: '050-0000-0000',
        dropRoadAddress: `서울특별시 강남구 ${street[0]} ${100 + (n % 200)}`,
        dropJibunAddress: `서울특별시 강남구 ${street[1]} ${700 + (n % 90)}`,
        dropAddressDetail: `${1 + (n % 15)}층`,
        // Somewhere in the neighbourhood, so that the order's map can be opened.
        dropLocation: {
            latitude: (37.495 + (n % 20) * 0.001).toFixed(6),
            longitude: (127.028 + (n % 17) * 0.001).toFixed(6),
        },
        totalPayPrice: price,
        actualPayPrice: price,
        prepaidPrice: price,
        prepaidMethod: 'CARD',
        orderProducts: [{ name: menu[0], unitPrice: menu[1], quantity, totalPrice: price, type: 'FOOD' }],
    };
    const later = Math.max(1, minutesAgo - 2);
    switch (kind) {
    case 'new':
        order.status = 'CREATED';
        break;
    case 'receipted':
        order.deliveries = [agencyDelivery(n, 'ACCEPTED', later, n % 2 ? 'qorvan' : 'sennit')];
        break;
    case 'allocated':
        order.deliveries = [agencyDelivery(n, 'ALLOCATED', later, n % 2 ? 'sennit' : 'qorvan')];
        break;
    case 'pickedUp':
        order.status = 'PREPARED';
        order.deliveries = [agencyDelivery(n, 'PICKUP_FINISHED', later, 'qorvan')];
        break;
    case 'rejected':
        order.deliveries = [agencyDelivery(n, 'REJECTED', later, 'qorvan')];
        break;
    case 'self':
        order.deliveries = [{ deliveryType: 'SELF', deliveryAgencyId: 'self', status: 'ACCEPTED', createdAt: -later,
            dropImageUrl: dropPhotoUrl, deliveryStatuses: [{ status: 'ACCEPTED', changedAt: -later }] }];
        break;
    case 'hall':
        order.serveType = 'HALL';
        order.pickupWishAt = 20 - minutesAgo;
        break;
    case 'reservation':
        order.isReservation = true;
        order.dropWishAt = 180 + (n % 5) * 30;
        order.deliveries = [agencyDelivery(n, 'ACCEPTED', later, 'qorvan')];
        break;
    default: // 'request': accepted, no delivery asked for yet
        break;
    }
    return order;
}

// Most orders are paid ahead on the platform by card; in each round of kinds one is paid at the
// door by card, one pays a part ahead and the balance at the door in cash, and one is a
// delivery-only order that the store's POS (angelsoft) asked a rider for.
function varyPayment(order, slot) {
    const price = order.totalPayPrice;
    if (slot === 4) {
        order.prepaidPrice = 0;
        order.prepaidMethod = null;
        order.paymentCardPrice = price;
    } else if (slot === 10) {
        order.prepaidPrice = Math.min(5000, price);
        order.paymentCashPrice = price - order.prepaidPrice;
    } else if (slot === 5) {
        order.orderType = 'FOR_DELIVERY';
        order.orderAgencyId = 'angelsoft';
        order.orderAgencyOrderId = `POS-${order.orderAgencyOrderId.slice(5)}`;
        order.prepaidPrice = 0;
        order.prepaidMethod = null;
        order.paymentCashPrice = price;
    }
    return order;
}

// The i-th order of a seeded board: new orders are minutes old (inside their acceptance window),
// the others up to an hour.
function seededOrder(i) {
    const kind = kKinds[i % kKinds.length];
    const minutesAgo = kind === 'new' ? 1 + (i % (kAcceptMinutes - 2)) : 5 + (i % 55);
    return varyPayment(demoOrder(i, kind, minutesAgo), i % kKinds.length);
}

// The demo store's past days for the completed-orders page and its sales page: finished and
// cancelled orders over the last ten days (some delivered by an agency, some hall and packing),
// and the statistics of the finished ones.
function pastOrders() {
    const orders = [];
    // The newest one stands in today whatever the hour, so that today's page is never empty:
    // 90 minutes ago, or half-way back to midnight when the day is younger than that.
    const midnight = new Date();
    midnight.setHours(0, 0, 0, 0);
    const sinceMidnight = Math.floor((Date.now() - midnight.getTime()) / 1000) / 60;
    for (let i = 0; i < 36; i++) {
        // About six hours apart, back over ten days.
        const minutesAgo = i === 0 ? Math.min(90, sinceMidnight / 2) : 90 + i * 397;
        const order = demoOrder(500 + i, 'request', minutesAgo);
        order.status = i % 6 === 5 ? 'CANCELED' : 'FINISHED';
        if (i % 7 === 3) order.serveType = 'HALL';
        else if (i % 7 === 6) order.serveType = 'PACKING';
        else {
            const delivery = agencyDelivery(500 + i, 'ACCEPTED', minutesAgo - 5, i % 2 ? 'qorvan' : 'sennit');
            delivery.status = order.status === 'CANCELED' ? 'CANCELED' : 'DROP_FINISHED';
            delivery.totalDeliveryPrice = 3500 + (i % 3) * 500;
            delivery.actualPayPrice = order.actualPayPrice;
            order.deliveries = [delivery];
        }
        orders.push(order);
    }
    return orders;
}

function pastStatistics(orders, now) {
    return orders.filter((o) => o.status === 'FINISHED').map((o, i) => ({
        // Half an hour after it was made, and never later than now.
        finishedAt: new Date(now + (o.createdAt + Math.min(30, -o.createdAt / 2)) * 60000).toISOString(),
        serveType: o.serveType,
        card: i % 3 === 0 ? o.actualPayPrice : 0,
        cash: i % 3 === 1 ? o.actualPayPrice : 0,
        prepaid: i % 3 === 2 ? o.actualPayPrice : 0,
        taxFree: 0,
        delivery: o.serveType === 'DELIVERY' ? {
            deliveryPrice: 3000, VATPrice: 300, commission: 100, maintenanceFee: 100,
            extraCharges: i % 4 === 0 ? [{ type: 'DISTANCE', charge: 500 }, { type: 'WEATHER', charge: 500 }] : [],
        } : undefined,
    }));
}

function longGroup() {
    const snacks = ['떡볶이', '순대', '튀김', '김밥', '라볶이', '쫄면', '어묵', '만두', '우동'];
    const products = [];
    for (let i = 0; i < kLongGroupSize; i++) {
        products.push({
            storeProductId: 5001 + i, storeId: kStoreId, categoryId: 7,
            name: `${snacks[i % snacks.length]} ${Math.floor(i / snacks.length) + 1}호`,
            price: 3000 + (i % 6) * 500, type: 'FOOD', options: i % 4 === 0 ? [21] : [],
            groups: [{ storeProductGroupId: kLongGroupId, sort: i }],
        });
    }
    return {
        groups: [{ storeProductGroupId: kLongGroupId, storeId: kStoreId, name: '분식', sort: 3, isDefault: false }],
        products,
    };
}

// The demo user's link to the Brisdeck store, added once; false when it was there.
function linkBrisdeck(state) {
    if (state.storeUsers.some((l) => l.userId === kDemoUserId && l.storeId === kBrisdeckStoreId)) return false;
    state.storeUsers.push({ userId: kDemoUserId, storeId: kBrisdeckStoreId, status: 'APPROVED',
        createdAt: 1706745600000, updatedAt: 1706745600000 });
    return true;
}

// The balance history of one of the demo store's agencies over the last 40 days, newest last:
// every 25 minutes over the last day (so that today's page turns on either day basis), every
// three hours before; charges, refunds, fees, cash-ins, a withdrawal now and then; the balance
// runs on from the first row's and stays about level.
const kHistoryKinds = [
    ['DELIVERY_FEE', 'DELIVERY_CHARGE', -3500, '배달비'],
    ['DELIVERY_FEE', 'DELIVERY_CHARGE', -4000, '배달비 (할증 포함)'],
    ['GOODS_PRICE', 'GOODS_PRICE_DEPOSIT', 18000, '물품 대금 입금'],
    ['DELIVERY_FEE', 'DELIVERY_CHARGE', -3500, '배달비'],
    ['MAINTENANCE_FEE', 'MAINTENANCE_DAILY_FEE', -1000, '일 관리비'],
    ['CASH_IN', 'MARVOMONEY_DEPOSIT', 20000, '가상계좌 입금'],
    ['DELIVERY_FEE', 'DELIVERY_CHARGE_REFUND', 3500, '배달 취소 환불'],
    ['DELIVERY_FEE', 'DELIVERY_CHARGE', -3000, '배달비'],
    ['CHARGING', 'DEPOSIT', 50000, '예치금 충전'],
    ['REMITTANCE', 'MARVOMONEY_REMITTANCE', -30000, '송금'],
    ['WITHDRAWAL', 'WITHDRAWAL', -50000, '출금 신청'],
    ['ETC', 'ETC', 500, '정산 보정'],
];

function demoDepositHistory(now, firstId, shift) {
    const times = [];
    for (let t = now - 10 * 60000; t > now - 86400000; t -= 25 * 60000) times.push(t);
    for (let t = now - 86400000 - shift * 60000; t > now - 40 * 86400000; t -= 3 * 3600000) times.push(t);
    times.reverse();
    let balance = 300000;
    return times.map((createdAt, i) => {
        const [category, type, amount, memo] = kHistoryKinds[(i + shift) % kHistoryKinds.length];
        balance += amount;
        const order = category === 'DELIVERY_FEE' || category === 'GOODS_PRICE';
        return {
            id: firstId + i, category, type, transactionAmount: amount, balanceAmount: balance,
            orderId: order ? 6000 + i : 0, deliveryId: order ? 7000 + i : 0, memo, createdAt,
        };
    });
}

// Store 101's link to the maker's agency: finished (the VAT button and the balance history's
// second agency) or paused.
function setMakerAgencyLink(state, done) {
    const link = state.deliveryAgencyStores.find((l) => l.storeId === kStoreId && l.deliveryAgencyId === 'marvento');
    if (!link) return false;
    link.mappingStatus = done ? 'DONE' : 'PAUSED';
    link.updatedAt = Date.now();
    return true;
}

function attachDemo(state, registerControl, options) {
    if (options.port > 0) dropPhotoUrl = `https://127.0.0.1:${options.port}/static/drop-images/door.png`;
    let pushed = 0;
    const seedBoard = (count) => {
        state.orders = [];
        const partials = [];
        for (let i = 0; i < count; i++) partials.push(seededOrder(i));
        const past = pastOrders();
        state.addOrders([...partials, ...past]);
        if (state.setFinishedOrders) state.setFinishedOrders(pastStatistics(past, Date.now()));
        return count;
    };
    const push = (count, announce) => {
        const ids = [];
        for (let i = 0; i < count; i++) {
            const order = demoOrder(100000 + pushed++, 'new', 0);
            const [orderId] = state.addOrders([order]);
            ids.push(orderId);
            // Announced as the server does: with the address parts the status popup shows.
            if (announce && registerControl.emitEvent) {
                registerControl.emitEvent('ORDER_INFO', kStoreId, 'ORDER_CREATE_FOR_ORDER', {
                    orderId, storeId: kStoreId, orderAgencyId: 'marvento', orderChannel: 'ETC',
                    dropRoadAddress: order.dropRoadAddress, dropJibunAddress: order.dropJibunAddress,
                    dropAddressDetail: order.dropAddressDetail, dropBuildingName: '',
                });
            }
        }
        return ids;
    };
    // The order platform takes back a new order the store left unanswered past its window, as
    // the real one does; the board then stops counting it.
    let statusIds = 900000;
    const expireUnanswered = () => {
        const now = Date.now();
        for (const order of state.orders) {
            if (order.storeId !== kStoreId || order.status !== 'CREATED' || order.orderType !== 'FOR_ORDER') continue;
            if (now - order.createdAt < kAcceptMinutes * 60000) continue;
            order.status = 'REJECTED';
            order.updatedAt = now;
            order.orderStatuses.push({ orderStatusId: statusIds++, orderId: order.orderId, status: 'REJECTED',
                createdAt: now, updatedAt: now, changedAt: now });
        }
    };
    registerControl('demo.seed', (b) => ({ count: seedBoard(Number(b.count) > 0 ? Number(b.count) : options.demoOrders) }));
    registerControl('demo.pushOrder', (b) => ({
        orderIds: push(Number(b.count) > 0 ? Number(b.count) : 1, b.announce !== false),
    }));

    // The demo store's active agency takes orders with a delay and an extra charge, and its
    // deposit is below the default alarm amount, so that the left menu's card shows it all.
    const demoAgency = () => {
        if (!state.setAgencyRows) return;
        state.setAgencyRows(101, 'sennit', {
            condition: {
                delayTime: 20, totalExtraCharge: 500, isDeliveryPossible: true, reason: null,
                extraCharges: [{ dataType: 'FIXED', type: 'WEATHER', charge: 500 }],
                hubDrivingStatus: { enabled: true, data: { waitingCount: 4, drivingCount: 9 } },
                error: null,
            },
            deposit: {
                deposit: 25000, bank: '신한은행', accountNumber: '110-123-456789',
                depositor: '센닛', error: null,
            },
        });
        // Its paused contract with the maker's agency pays out in full: the withdrawal chain
        // runs to its result.
        if (state.setWithdrawalAccount) {
            state.setWithdrawalAccount({
                storeId: 101, deliveryAgencyId: 'marvento', replyWithoutDeposit: false,
                info: {
                    guaranteeAmount: 30000, withdrawalFee: 300, bankMaintenanceStartTime: '23:50',
                    bankMaintenanceEndTime: '00:10', dailyRemainingLimitAmount: 500000,
                    monthlyRemainingLimitAmount: 3000000, countRemainingLimitAmount: 3,
                },
            });
        }
    };

    // The demo store's balance histories with the two agencies the page lists, and a VAT report
    // period open from yesterday for a week.
    const demoDeposits = () => {
        const now = state.timestamp();
        if (state.setDepositHistories) {
            state.setDepositHistories(`${kStoreId}:qorvan`, demoDepositHistory(now, 1001, 0));
            state.setDepositHistories(`${kStoreId}:marvento`, demoDepositHistory(now, 5001, 7));
        }
        if (state.setVatPeriods) {
            state.setVatPeriods(kStoreId, [{ vatReportDownloadPeriodId: 91, startAt: now - 86400000,
                endAt: now + 7 * 86400000, createdAt: now - 86400000, updatedAt: null }]);
        }
    };

    if (options.demo) {
        // Signing up by hand: the identity verification of any mobile number succeeds, and the
        // store a new user links to or brings over is approved at once (a real one waits for its
        // owner's or the operator's approval), so that the board opens on it.
        state.demoIdentities = true;
        state.approvesLinks = true;
        const demoMenu = () => {
            if (state.addToMenu) state.addToMenu(longGroup());
        };
        seedBoard(options.demoOrders);
        demoAgency();
        demoDeposits();
        demoMenu();
        // A reset of the stand-in brings the demo board back too.
        const baseReset = state.reset;
        state.reset = () => {
            baseReset();
            state.approvesLinks = true;
            seedBoard(options.demoOrders);
            demoAgency();
            demoDeposits();
            demoMenu();
        };
        registerControl('demo.makerAgency', (b) => {
            const done = b.paused !== true;
            const found = setMakerAgencyLink(state, done);
            state.changed();
            return { found, mappingStatus: done ? 'DONE' : 'PAUSED' };
        });
        registerControl('demo.linkBrisdeck', () => {
            const linked = linkBrisdeck(state);
            state.changed();
            return { linked };
        });
        if (options.demoInterval > 0) {
            setInterval(() => {
                push(1, true);
                state.changed();
            }, options.demoInterval).unref();
        }
        setInterval(() => {
            expireUnanswered();
            state.changed();
        }, 10000).unref();
    }
}

module.exports = { attachDemo };
