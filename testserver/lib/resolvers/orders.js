'use strict';
// Resolvers of schema/orders.graphql: the board of store 101 (fixtures/orders/board.json) and
// the store's actions on its orders and deliveries. Every action changes the data, so that a read
// after it shows the result. Controls:
//   gqlVariables {operationName, named?}
//                                 the variables texts of the GraphQL requests of that name (of
//                                 every name without one), exactly as the program sent them, in
//                                 order; with named, {operationName, text} for each
//   orders {}                     the current orders
//   seedOrders {orders}           replaces the orders (partial orders; defaults filled in)
//   extraCharge {storeId, status} the state of a store's pending extra charge
//   advanceDelivery {orderId}     the agency's rider takes the order's delivery one step further
//                                 and the live event of the new status is sent
//   refuse {operation, reason | code [, category, message], count?}
//                                 the next <count> (1) calls of that operation (acceptOrder,
//                                 rejectOrder, cancelOrder, prepareOrderForNotification,
//                                 requestDelivery, reRequestDelivery, cancelDelivery,
//                                 acceptExtraCharge, rejectExtraCharge, and the order updates
//                                 updateOrderPaymentInfo, updateOrderDropInfo,
//                                 updateOrderStoreOrderMemo, updateOrderPhoneInfo,
//                                 updateOrderPickupWishAt) are refused: with a reason, as the
//                                 operation's own answer {isSuccess: false, reason}; with a code,
//                                 as a GraphQL error (extensions.code, and convertedError with a
//                                 category); nothing changes. The creations (createDeliveryOrder,
//                                 createPackingOrder, createDeliveryReorder, createPackingReorder),
//                                 the quote (deliveryPossible), the store's expected drop time
//                                 (updateOrderStoreDropExpectedAt) and the customer-address lookup
//                                 (storeCustomerAddress) and a delivery's rider messages
//                                 (deliveryMessages) answer only with an error: the code, or
//                                 the reason as the code
// Change histories (fixtures/orders/histories.json) grow with every update of an order.

const fs = require('fs');
const path = require('path');
const { GraphQLError } = require('graphql');

const boardPath = path.join(__dirname, '..', '..', 'fixtures', 'orders', 'board.json');
const historiesPath = path.join(__dirname, '..', '..', 'fixtures', 'orders', 'histories.json');
// The delivery quote: its values, and the refusals chosen by the drop address detail (one for
// each way the server refuses: a reason, a missing resource, a stopped service, maintenance, an
// unknown code).
const possiblePath = path.join(__dirname, '..', '..', 'fixtures', 'orders', 'deliveryPossible.json');

const OPEN = ['CREATED', 'ACCEPTED', 'PREPARED'];
const ENDED = ['CANCELED', 'REJECTED', 'FAILED'];
const BEFORE_PICKUP = ['CREATED', 'ASSIGNED', 'ACCEPTED', 'ALLOCATION_CANCELED', 'ALLOCATED',
    'ALLOCATION_CHANGED', 'COOK_REQUESTED', 'ARRIVED'];
const MINUTE = 60000;

// A time of the fixtures: minutes from ABase when small, else Unix ms as it stands.
function fixtureTime(value, base) {
    return typeof value === 'number' && Math.abs(value) < 1e7 ? Math.round(base + value * MINUTE) : value;
}

function withTimes(value, base) {
    if (Array.isArray(value)) return value.map((v) => withTimes(v, base));
    if (value && typeof value === 'object') {
        const out = {};
        for (const [key, v] of Object.entries(value)) {
            out[key] = key.endsWith('At') ? fixtureTime(v, base) : withTimes(v, base);
        }
        return out;
    }
    return value;
}

// The raw variables text of a request body the program built: { "query": ..., "operationName":
// ..., "variables": <text> }.
function rawVariables(body) {
    const at = body.lastIndexOf('"variables":');
    if (at < 0) return null;
    const text = body.slice(at + '"variables":'.length).trim();
    return text.endsWith('}') ? text.slice(0, -1).trim() : text;
}

module.exports = (state, { fail, clone, registerControl }) => {
    let ids;

    const statusEntry = (id, orderId, status, at) => ({
        orderStatusId: id, orderId, status, createdAt: at, updatedAt: at, changedAt: at,
    });

    const fullDelivery = (d, order) => {
        const at = d.createdAt || Date.now();
        const deliveryId = d.deliveryId || ids.delivery++;
        const out = {
            deliveryId, orderId: order.orderId, deliveryAgencyId: null, deliveryAgencyDeliveryId: null,
            deliveryAgencyStoreId: null, status: 'CREATED', deliveryType: 'AGENCY', deliveryDistance: 1200,
            delayTime: 0, totalDeliveryPrice: 4000, deliveryPrice: 3500, totalExtraCharge: 0, driverPhone: null,
            cancelReason: null, pickupExpectedAt: at + 15 * MINUTE, createdAt: at, updatedAt: at, cancelType: null,
            hubPhone: null, driverName: null, dropExpectedAt: at + 40 * MINUTE, dropImageUrl: null,
            parentDeliveryId: 0, additionType: '', VATPrice: 400, additionReason: null, createType: 'DEFAULT',
            totalPayPrice: order.totalPayPrice, actualPayPrice: order.actualPayPrice,
            prepaidPrice: order.prepaidPrice, paymentCardPrice: order.paymentCardPrice,
            paymentCashPrice: order.paymentCashPrice, taxFreePayPrice: order.taxFreePayPrice,
            extraCharges: [], deliveryStatuses: [], deliveryMessages: [],
            ...d,
        };
        out.deliveryId = deliveryId;
        out.deliveryStatuses = (d.deliveryStatuses || []).map((s) => ({
            deliveryStatusId: s.deliveryStatusId || ids.deliveryStatus++, deliveryId,
            createdAt: s.changedAt, updatedAt: s.changedAt, ...s,
        }));
        out.deliveryMessages = (d.deliveryMessages || []).map((m) => ({
            deliveryMessageId: m.deliveryMessageId || ids.message++, deliveryId, riderId: 'R-1',
            riderName: out.driverName || '라이더', updatedAt: m.createdAt, ...m,
        }));
        return out;
    };

    const fullProducts = (products, orderId, at) => (products || []).map((p) => {
        const orderProductId = p.orderProductId || ids.product++;
        return {
            orderProductId, orderId, name: '', totalPrice: 0, unitPrice: 0, quantity: 1, type: 'FOOD',
            storeProductId: null, createdAt: at, updatedAt: null, ...p,
            orderProductOptions: (p.orderProductOptions || []).map((o) => ({
                orderProductOptionId: o.orderProductOptionId || ids.option++, orderProductId, group: null,
                name: '', unitPrice: 0, quantity: 1, storeProductOptionId: null, createdAt: at, updatedAt: null,
                ...o,
            })),
        };
    });

    const fullOrder = (o) => {
        const at = o.createdAt || Date.now();
        const orderId = o.orderId || ids.order++;
        const order = {
            orderId, orderAgencyId: 'self', orderAgencyOrderId: null, orderAgencyDailyOrderId: null,
            status: 'CREATED', actualPayPrice: 0, prepaidPrice: 0, totalPayPrice: 0, prepaidMethod: null,
            paymentCashPrice: 0, paymentCardPrice: 0, taxFreePayPrice: 0, orderAgencyStoreId: '', storeId: 101,
            ordererName: null, ordererPhone: null, receiverName: null, receiverPhone: null,
            storeOrderMemo: null, ordererOrderMemo: null,
            pickupLocation: { latitude: '37.498095', longitude: '127.02761' },
            pickupJibunAddress: '서울특별시 강남구 역삼동 825', pickupAddressDetail: '1층',
            dropLocation: null, dropJibunAddress: null, dropRoadAddress: null, dropAddressDetail: null,
            cancelReason: null, cancelType: null, orderType: 'STORE_ORDER', serveType: 'DELIVERY',
            orderChannel: null, pickupWishAt: null, dropWishAt: null, storeDropExpectedAt: null,
            isReservation: false, isUntact: false, isMasked: false, orderAgencyOrderCreatedAt: null,
            manageOrderAgencyId: 'marvento', createdAt: at, updatedAt: at,
            orderPreparedNotificationHistories: [], orderTimelines: [], payments: [],
            preDeliveryPossible: null, orderDropAddress: null,
            ...o,
        };
        order.orderId = orderId;
        order.orderProducts = fullProducts(o.orderProducts, orderId, at);
        order.deliveries = (o.deliveries || []).map((d) => fullDelivery(d, order));
        order.orderStatuses = (o.orderStatuses || [{ status: order.status, changedAt: at }]).map((s) =>
            statusEntry(s.orderStatusId || ids.orderStatus++, orderId, s.status, s.changedAt));
        order.reorderRelation = {
            orderId, parentOrderId: 0, reorderType: '', reorderReason: null, createdAt: null, updatedAt: null,
            limitReorderTime: null, ...(o.reorderRelation || {}),
        };
        if (order.orderDropAddress) order.orderDropAddress = { orderId, ...order.orderDropAddress };
        return order;
    };

    const seed = (partials) => {
        ids = { order: 6001, delivery: 8001, product: 100, option: 100, orderStatus: 100, deliveryStatus: 100,
            message: 100, history: 1 };
        const base = Date.now();
        state.orders = withTimes(partials, base).map(fullOrder);
        state.extraCharges = new Map(); // storeId -> REQUESTED | ACCEPTED | REJECTED | NONE
        state.halvoNumbers = new Set();
        const { histories } = JSON.parse(fs.readFileSync(historiesPath, 'utf8'));
        state.orderHistories = withTimes(histories, base);
    };
    // Appends orders (the same partial form as the fixtures) without touching the others; the
    // demo store pushes new orders through it. Returns the new orders' ids.
    state.addOrders = (partials) => {
        const added = withTimes(partials, Date.now()).map(fullOrder);
        state.orders.push(...added);
        return added.map((o) => o.orderId);
    };
    // What a restart keeps (server.js --state-file): the orders and the ids they count on.
    state.ordersSnapshot = () => ({ orders: state.orders, ids });
    state.restoreOrders = (saved) => {
        state.orders = saved.orders;
        ids = saved.ids;
    };
    const load = () => {
        const board = JSON.parse(fs.readFileSync(boardPath, 'utf8'));
        seed(board.orders);
    };
    load();
    const baseReset = state.reset;
    state.reset = () => {
        baseReset();
        load();
    };

    registerControl('gqlVariables', (b) => state.requests
        .filter((r) => r.path === '/graphql' || r.path === '/')
        .map((r) => {
            try {
                return { operationName: JSON.parse(r.body).operationName, text: rawVariables(r.body) };
            } catch (err) {
                return { operationName: null, text: null };
            }
        })
        .filter((r) => b.operationName === undefined || r.operationName === b.operationName)
        .map((r) => (b.named === true ? r : r.text)));
    registerControl('orders', () => state.orders);
    // {held}: downloadOrders announces its file (false) or leaves it to the test (true).
    // {early}: downloadOrders announces its file at once and holds its reply until `release`,
    // so the announcement comes before the reply that names the file.
    registerControl('excelAnnouncements', (b) => {
        state.excelAnnouncementsHeld = !!b.held;
        state.excelAnnouncementsEarly = !!b.early;
        return { ok: true };
    });
    registerControl('seedOrders', (b) => {
        seed(Array.isArray(b.orders) ? b.orders : []);
        return { ok: true, count: state.orders.length };
    });
    // Refusals scripted by the tests, one list per operation, taken in order.
    let refusals = new Map();
    const baseResetRefusals = state.reset;
    state.reset = () => {
        baseResetRefusals();
        refusals = new Map();
        state.excelAnnouncementsHeld = false;
        state.excelAnnouncementsEarly = false;
    };
    registerControl('refuse', (b) => {
        const list = refusals.get(String(b.operation)) || [];
        const count = Number.isInteger(b.count) && b.count > 0 ? b.count : 1;
        for (let i = 0; i < count; i++) list.push(b);
        refusals.set(String(b.operation), list);
        return { ok: true, pending: list.length };
    });
    // The scripted refusal of an operation, thrown as an error or answered as its own refusal.
    const refused = (operation, key) => {
        const list = refusals.get(operation);
        const refusal = list && list.shift();
        if (!refusal) return null;
        if (refusal.code) {
            const { code, category, message } = refusal;
            const convertedError = category ? { category, code, message: message || code } : undefined;
            throw new GraphQLError(message || code, { extensions: { code, ...(convertedError && { convertedError }) } });
        }
        return outcome(false, String(refusal.reason || 'REFUSED'), key, null);
    };
    // The scripted refusal of an operation that has no refusal of its own in its answer (the
    // creations, the quote, the customer-address lookup): thrown as a GraphQL error with the code
    // (or the reason as the code). Other resolvers reach it through the state.
    state.refusedByError = (operation) => {
        const list = refusals.get(operation);
        const refusal = list && list.shift();
        if (!refusal) return;
        const code = String(refusal.code || refusal.reason || 'REFUSED');
        const { category, message } = refusal;
        const convertedError = category ? { category, code, message: message || code } : undefined;
        throw new GraphQLError(message || code, { extensions: { code, ...(convertedError && { convertedError }) } });
    };
    registerControl('extraCharge', (b) => {
        state.extraCharges.set(Number(b.storeId), String(b.status));
        return { ok: true };
    });
    // {orderId}: the agency's rider takes the order's delivery one step further (allocated with a
    // rider, picked up, dropped: the order finishes) and the server's live event announces it, as
    // on a real day; answers the new status, or null when the delivery has no step left.
    registerControl('advanceDelivery', (b) => {
        const order = state.orders.find((o) => o.orderId === Number(b.orderId));
        const delivery = order && mainDelivery(order);
        const next = { ACCEPTED: 'ALLOCATED', ALLOCATED: 'PICKUP_FINISHED', PICKUP_FINISHED: 'DROP_FINISHED' };
        const status = delivery && delivery.deliveryType === 'AGENCY' ? next[delivery.status] : undefined;
        if (!status) return { status: null };
        if (status === 'ALLOCATED') {
            delivery.driverName = '김라이더';
            delivery.driverPhone = '010-1234-5678';
        }
        setDeliveryStatus(delivery, status);
        if (status === 'DROP_FINISHED') setStatus(order, 'FINISHED');
        if (registerControl.emitEvent) {
            registerControl.emitEvent('ORDER_INFO', order.storeId, `DELIVERY_STATUS_${status}_UPDATE`, {
                orderId: order.orderId, storeId: order.storeId, deliveryId: delivery.deliveryId,
                deliveryAgencyId: delivery.deliveryAgencyId, orderAgencyId: order.orderAgencyId,
                orderAgencyOrderId: order.orderAgencyOrderId, driverPhone: delivery.driverPhone,
                dropRoadAddress: order.dropRoadAddress, dropJibunAddress: order.dropJibunAddress,
                dropAddressDetail: order.dropAddressDetail, dropBuildingName: '',
            });
        }
        state.changed();
        return { status };
    });

    // ------------------------------------------------------------------------------------------

    const authStore = (ctx, storeId) => {
        const user = ctx.auth();
        if (!state.storeById(storeId)) throw fail('NOT_FOUND_RESOURCE', 'no such store');
        if (!state.storeUsers.some((l) => l.userId === user.userId && l.storeId === storeId)) {
            throw fail('AUTHORIZATION_DENY', 'not a user of this store');
        }
    };
    const orderOf = (ctx, storeId, orderId) => {
        authStore(ctx, storeId);
        const order = state.orders.find((o) => o.storeId === storeId && o.orderId === orderId);
        if (!order) throw fail('NOT_FOUND_RESOURCE', 'no such order');
        return order;
    };
    const deliveryOf = (ctx, storeId, deliveryId) => {
        authStore(ctx, storeId);
        for (const order of state.orders.filter((o) => o.storeId === storeId)) {
            const delivery = order.deliveries.find((d) => d.deliveryId === deliveryId);
            if (delivery) return { order, delivery };
        }
        throw fail('NOT_FOUND_RESOURCE', 'no such delivery');
    };
    const inRange = (value, range) => !range
        || ((range.startAt == null || value >= range.startAt) && (range.endAt == null || value <= range.endAt));
    const paymentTypeOf = (o) => {
        const cash = o.paymentCashPrice; const card = o.paymentCardPrice; const prepaid = o.prepaidPrice;
        if (cash > 0 && !card && !prepaid) return 'CASH';
        if (!cash && card > 0 && !prepaid) return 'CARD';
        if (!cash && !card && prepaid > 0) return 'PREPAID';
        return cash || card || prepaid ? 'MIXED_PAYMENT' : '';
    };
    const setStatus = (order, status) => {
        const at = Date.now();
        order.status = status;
        order.updatedAt = at;
        order.orderStatuses.push(statusEntry(ids.orderStatus++, order.orderId, status, at));
    };
    const setDeliveryStatus = (delivery, status) => {
        const at = Date.now();
        delivery.status = status;
        delivery.updatedAt = at;
        delivery.deliveryStatuses.push({
            deliveryStatusId: ids.deliveryStatus++, deliveryId: delivery.deliveryId, status,
            createdAt: at, updatedAt: at, changedAt: at,
        });
    };
    const mainDelivery = (order) => order.deliveries
        .filter((d) => !d.additionType)
        .sort((a, b) => b.createdAt - a.createdAt)[0];
    const newDelivery = (order, conditions, extra) => {
        const self = conditions.deliveryType === 'SELF';
        const delivery = fullDelivery({
            createdAt: Date.now(),
            deliveryType: self ? 'SELF' : 'AGENCY',
            deliveryAgencyId: self ? 'self' : 'qorvan',
            pickupExpectedAt: conditions.pickupWishAt || Date.now() + 15 * MINUTE,
            ...extra,
        }, order);
        setDeliveryStatus(delivery, 'ACCEPTED');
        order.deliveries.push(delivery);
        return delivery;
    };
    // A change of an order: its values before and after, kept as the server keeps them.
    const recordChange = (order, eventName, keys, apply) => {
        const pick = () => Object.fromEntries(keys.map((k) => [k, order[k] ?? null]));
        const before = pick();
        apply();
        order.updatedAt = Date.now();
        state.orderHistories.push({
            orderId: order.orderId, eventName, editorType: 'STORE_USER', editorName: '매장',
            orderAgencyId: order.orderAgencyId, createdAt: Date.now(), before, after: pick(),
        });
    };
    const updatable = (order) => OPEN.includes(order.status);
    const PAYMENT_KEYS = ['totalPayPrice', 'prepaidMethod', 'prepaidPrice', 'actualPayPrice', 'paymentCashPrice',
        'paymentCardPrice', 'taxFreePayPrice', 'isUntact'];
    const update = (operation, ctx, conditions, eventName, keys, apply) => {
        const refusal = refused(operation, 'order');
        if (refusal) return { ...refusal, order: clone(orderOf(ctx, conditions.storeId, conditions.orderId)) };
        const order = orderOf(ctx, conditions.storeId, conditions.orderId);
        if (!updatable(order)) return outcome(false, 'INVALID_STATUS', 'order', order);
        recordChange(order, eventName, keys, apply);
        return outcome(true, null, 'order', order);
    };
    const outcome = (isSuccess, reason, key, value) => ({ isSuccess, reason, [key]: value ? clone(value) : null });

    const createOrder = (ctx, data, kind) => {
        state.refusedByError(`create${kind.serveType === 'PACKING' ? 'Packing' : kind.serveType === 'HALL' ? 'Hall' : 'Delivery'}`
            + (kind.reorder ? 'Reorder' : 'Order'));
        authStore(ctx, data.storeId);
        if (kind.reorder && !state.orders.some((o) => o.orderId === data.parentOrderId)) {
            throw fail('NOT_FOUND_RESOURCE', 'no such parent order');
        }
        if (kind.serveType === 'DELIVERY' && !data.dropRoadAddress && !data.dropJibunAddress) {
            throw fail('INVALID_ADDRESS', 'a delivery order needs an address');
        }
        const at = Date.now();
        const info = data.dropAddressInfo;
        const order = fullOrder({
            storeId: data.storeId, status: 'ACCEPTED', orderType: 'STORE_ORDER', serveType: kind.serveType,
            createdAt: at, ordererName: data.ordererName ?? null, ordererPhone: data.ordererPhone ?? null,
            receiverName: data.receiverName ?? null, receiverPhone: data.receiverPhone ?? null,
            storeOrderMemo: data.storeOrderMemo ?? null, ordererOrderMemo: data.ordererOrderMemo ?? null,
            dropJibunAddress: data.dropJibunAddress ?? null, dropRoadAddress: data.dropRoadAddress ?? null,
            dropAddressDetail: data.dropAddressDetail ?? null, totalPayPrice: data.totalPayPrice || 0,
            prepaidMethod: data.prepaidMethod ?? null, prepaidPrice: data.prepaidPrice || 0,
            actualPayPrice: data.actualPayPrice || 0, paymentCashPrice: data.paymentCashPrice || 0,
            paymentCardPrice: data.paymentCardPrice || 0, taxFreePayPrice: data.taxFreePayPrice || 0,
            isUntact: !!data.isUntact, isReservation: !!data.isReservation, dropWishAt: data.dropWishAt ?? null,
            pickupWishAt: data.pickupWishAt ?? null,
            orderProducts: (data.orderProducts || []).map((p) => ({ ...p, orderProductOptions: p.orderProductOptions || [] })),
            orderDropAddress: info ? { orderDropAddressId: ids.order + 90000, ...info, createdAt: at } : null,
            dropLocation: info && info.location ? info.location : null,
            reorderRelation: kind.reorder ? {
                parentOrderId: data.parentOrderId, reorderType: data.reorderType, reorderReason: data.reorderReason,
                createdAt: at, updatedAt: at, limitReorderTime: at + 60 * MINUTE,
            } : undefined,
        });
        state.orders.push(order);
        return clone(order);
    };

    return {
        orders: ({ conditions: c }, ctx) => {
            authStore(ctx, c.storeId);
            // Not copied: the execution reads the orders into a reply of its own in one pass,
            // before anything else runs (a copy of 500 orders cost a fifth of the answer).
            return state.orders
                .filter((o) => o.storeId === c.storeId)
                .filter((o) => c.orderStatus.length === 0 || c.orderStatus.includes(o.status))
                .filter((o) => inRange(o.createdAt, c.createdAt))
                // The wished drop time bounds only the orders that have one (reservations): an order made
                // without one is on the board by its creation time alone.
                .filter((o) => !c.dropWishAt || o.dropWishAt == null || inRange(o.dropWishAt, c.dropWishAt))
                .sort((a, b) => a.createdAt - b.createdAt);
        },
        ordersPagination: ({ conditions: c }, ctx) => {
            authStore(ctx, c.storeId);
            let list = state.orders
                .filter((o) => o.storeId === c.storeId)
                .filter((o) => (c.orderStatus || ['CANCELED', 'FINISHED']).includes(o.status))
                .filter((o) => inRange(o.createdAt, c.createdAt))
                .filter((o) => !c.dropAddress || `${o.dropRoadAddress || ''} ${o.dropJibunAddress || ''}`.includes(c.dropAddress))
                .filter((o) => !c.paymentMethod || paymentTypeOf(o) === c.paymentMethod)
                .filter((o) => !c.deliveryType || o.deliveries.some((d) => d.deliveryType === c.deliveryType));
            const descending = c.orderOption && c.orderOption[1] === 'desc';
            list = list.sort((a, b) => (descending ? b.createdAt - a.createdAt : a.createdAt - b.createdAt));
            return { count: list.length, rows: clone(list.slice(c.offset, c.offset + c.limit)) };
        },
        ordersIncludeDeliveryMessage: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            return clone(state.orders.filter((o) => o.storeId === conditions.storeId
                && o.deliveries.some((d) => d.deliveryMessages.length > 0)));
        },
        order: ({ id, storeId }, ctx) => clone(orderOf(ctx, storeId, id)),
        orderStatusesCount: ({ conditions: c }, ctx) => {
            authStore(ctx, c.storeId);
            return c.orderStatus.map((status) => {
                const list = state.orders.filter((o) => o.storeId === c.storeId && o.status === status
                    && inRange(o.createdAt, c.createdAt)
                    && (!c.paymentMethod || paymentTypeOf(o) === c.paymentMethod)
                    && (!c.deliveryType || o.deliveries.some((d) => d.deliveryType === c.deliveryType)));
                return { status, count: list.length, totalRevenue: list.reduce((sum, o) => sum + o.actualPayPrice, 0) };
            });
        },
        preDeliveryPossible: ({ conditions }, ctx) => {
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            if (order.preDeliveryPossible) return clone(order.preDeliveryPossible);
            const possible = !!(order.dropRoadAddress || order.dropJibunAddress);
            return {
                deliveryAgencyId: 'qorvan', isPossible: possible, reason: possible ? null : 'INVALID_ADDRESS',
                deliveryPrice: 3500, totalDeliveryPrice: 3500, totalExtraCharge: 0, extraCharges: [],
            };
        },
        delivery: ({ conditions }, ctx) => clone(deliveryOf(ctx, conditions.storeId, conditions.deliveryId).delivery),
        deliveryPossible: ({ conditions: c }) => {
            state.refusedByError('deliveryPossible');
            const fixture = JSON.parse(fs.readFileSync(possiblePath, 'utf8'));
            const refusal = fixture.refusals.find((r) => r.dropAddressDetail === c.dropAddressDetail);
            if (refusal && refusal.error) {
                const { code, category, message } = refusal.error;
                const convertedError = category ? { category, code, message } : undefined;
                throw new GraphQLError(message, { extensions: { code, ...(convertedError && { convertedError }) } });
            }
            const hasAddress = !!(c.dropRoadAddress || c.dropJibunAddress);
            const reason = !hasAddress ? 'INVALID_ADDRESS' : refusal ? refusal.reason : null;
            const { pickupExpectedMinutes, dropExpectedMinutes, ...quote } = fixture.quote;
            // On the server's clock (a pinned one when the tests pin it), as its replies say.
            const now = state.timestamp();
            // A quote for an order that already has an agency delivery (a change, an addition)
            // stays with that agency, as the server's does.
            const sameOrderId = c.sameDeliveryAgencyInfo && c.sameDeliveryAgencyInfo.orderId;
            const sameOrder = sameOrderId ? state.orders.find((o) => o.orderId === sameOrderId) : null;
            const sameDelivery = sameOrder ? mainDelivery(sameOrder) : null;
            if (sameDelivery && sameDelivery.deliveryType === 'AGENCY' && sameDelivery.deliveryAgencyId) {
                quote.deliveryAgencyId = sameDelivery.deliveryAgencyId;
            }
            return {
                ...quote, isPossible: !reason, reason,
                pickupExpectedAt: now + pickupExpectedMinutes * MINUTE, dropExpectedAt: now + dropExpectedMinutes * MINUTE,
            };
        },
        deliveryMessages: ({ conditions }, ctx) => {
            state.refusedByError('deliveryMessages');
            return clone(deliveryOf(ctx, conditions.storeId, conditions.deliveryId).delivery.deliveryMessages);
        },
        orderChangeHistories: ({ conditions }, ctx) => {
            orderOf(ctx, conditions.storeId, conditions.orderId);
            const snapshot = (value) => (value == null ? null : JSON.stringify(value));
            return state.orderHistories
                .filter((h) => h.orderId === conditions.orderId)
                .map((h) => ({
                    editorType: null, editorName: null, orderAgencyId: null, deliveryAgencyId: null, deliveryId: 0,
                    ...clone(h), before: snapshot(h.before), after: snapshot(h.after),
                }));
        },
        downloadOrders: ({ conditions: c }, ctx) => {
            authStore(ctx, c.storeId);
            const statuses = (c.orderStatus || ['FINISHED', 'CANCELED']).join('-') || 'NONE';
            const name = `orders-${c.storeId}-${statuses}-${c.createdAt.startAt}-${c.createdAt.endAt}.xlsx`;
            // The server prepares the file, then announces it on the store's order room, as the
            // maker's server does; the file is served over HTTPS (rest.js, /downloads/).
            const announce = () => registerControl.emitEvent('ORDER_INFO', c.storeId, 'DOWNLOAD_STATUS_PREPARED', {
                isSuccess: true, downloadFileName: name,
                downloadUrl: `${state.baseUrl}/downloads/${encodeURIComponent(name)}`,
            });
            if (registerControl.emitEvent && state.baseUrl && state.excelAnnouncementsEarly) {
                announce();
                return new Promise((go) => state.held.push(go)).then(() => ({ downloadFileName: name }));
            }
            if (registerControl.emitEvent && state.baseUrl && !state.excelAnnouncementsHeld) {
                setTimeout(announce, 30);
            }
            return { downloadFileName: name };
        },

        updateOrderPhoneInfo: ({ conditions, data }, ctx) => update('updateOrderPhoneInfo', ctx, conditions, 'CHANGE_PHONE_INFO',
            ['ordererPhone', 'receiverPhone'], () => {
                const order = orderOf(ctx, conditions.storeId, conditions.orderId);
                order.ordererPhone = data.ordererPhone ?? null;
                order.receiverPhone = data.receiverPhone ?? null;
            }),
        updateOrderDropInfo: ({ conditions, data }, ctx) => {
            const refusal = refused('updateOrderDropInfo', 'order');
            if (refusal) return { ...refusal, order: clone(orderOf(ctx, conditions.storeId, conditions.orderId)) };
            if (!data.dropRoadAddress && !data.dropJibunAddress) {
                return outcome(false, 'INVALID_ADDRESS', 'order', orderOf(ctx, conditions.storeId, conditions.orderId));
            }
            return update('updateOrderDropInfo', ctx, conditions, 'CHANGE_DROP_INFO', ['dropJibunAddress', 'dropRoadAddress', 'dropAddressDetail'],
                () => {
                    const order = orderOf(ctx, conditions.storeId, conditions.orderId);
                    order.dropJibunAddress = data.dropJibunAddress ?? null;
                    order.dropRoadAddress = data.dropRoadAddress ?? null;
                    order.dropAddressDetail = data.dropAddressDetail ?? null;
                    const info = data.dropAddressInfo;
                    if (info) {
                        order.orderDropAddress = { orderDropAddressId: order.orderId + 90000, orderId: order.orderId, ...info };
                        if (info.location) order.dropLocation = info.location;
                    }
                });
        },
        updateOrderPaymentInfo: ({ conditions, data }, ctx) => update('updateOrderPaymentInfo', ctx, conditions, 'CHANGE_PAYMENT_INFO', PAYMENT_KEYS,
            () => {
                const order = orderOf(ctx, conditions.storeId, conditions.orderId);
                for (const key of PAYMENT_KEYS) order[key] = data[key] ?? (key === 'prepaidMethod' ? null : order[key]);
                order.orderProducts = fullProducts(data.orderProducts, order.orderId, Date.now());
            }),
        updateOrderStoreOrderMemo: ({ conditions, data }, ctx) => update('updateOrderStoreOrderMemo', ctx, conditions, 'CHANGE_MEMO_INFO',
            ['storeOrderMemo'], () => {
                orderOf(ctx, conditions.storeId, conditions.orderId).storeOrderMemo = data.storeOrderMemo ?? null;
            }),
        updateOrderPickupWishAt: ({ conditions, data }, ctx) => update('updateOrderPickupWishAt', ctx, conditions, 'CHANGE_PICKUP_WISH_AT',
            ['pickupWishAt'], () => {
                orderOf(ctx, conditions.storeId, conditions.orderId).pickupWishAt = data.pickupWishAt ?? null;
            }),
        updateOrderStoreDropExpectedAt: ({ conditions, data }, ctx) => {
            state.refusedByError('updateOrderStoreDropExpectedAt');
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            if (!updatable(order)) throw fail('INVALID_STATUS', `the order is ${order.status}`);
            recordChange(order, 'CHANGE_STORE_DROP_EXPECTED_AT', ['storeDropExpectedAt'], () => {
                order.storeDropExpectedAt = data.storeDropExpectedAt;
            });
            return clone(order);
        },

        acceptOrder: ({ conditions, data }, ctx) => {
            const refusal = refused('acceptOrder', 'order');
            if (refusal) return refusal;
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            if (order.status !== 'CREATED') return outcome(false, 'INVALID_STATUS', 'order', order);
            order.storeDropExpectedAt = data.storeDropExpectedAt;
            setStatus(order, 'ACCEPTED');
            return outcome(true, null, 'order', order);
        },
        rejectOrder: ({ conditions, data }, ctx) => {
            const refusal = refused('rejectOrder', 'order');
            if (refusal) return refusal;
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            if (order.status !== 'CREATED') return outcome(false, 'INVALID_STATUS', 'order', order);
            order.cancelType = data.rejectType;
            setStatus(order, 'REJECTED');
            return outcome(true, null, 'order', order);
        },
        cancelOrder: ({ conditions }, ctx) => {
            const refusal = refused('cancelOrder', 'order');
            if (refusal) return refusal;
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            if (!OPEN.includes(order.status)) return outcome(false, 'INVALID_STATUS', 'order', order);
            for (const d of order.deliveries.filter((x) => BEFORE_PICKUP.includes(x.status))) setDeliveryStatus(d, 'CANCELED');
            setStatus(order, 'CANCELED');
            return outcome(true, null, 'order', order);
        },
        prepareOrder: ({ conditions }, ctx) => {
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            // Prepared already (a rider's notification prepares it too): nothing more to do.
            if (order.status === 'PREPARED') return clone(order);
            if (order.status !== 'ACCEPTED') throw fail('INVALID_STATUS', `the order is ${order.status}`);
            setStatus(order, 'PREPARED');
            return clone(order);
        },
        prepareOrderForNotification: ({ conditions }, ctx) => {
            const refusal = refused('prepareOrderForNotification', 'order');
            if (refusal) return refusal;
            const order = orderOf(ctx, conditions.storeId, conditions.orderId);
            if (order.orderPreparedNotificationHistories.length > 0) return outcome(false, 'ALREADY_NOTIFIED', 'order', null);
            order.orderPreparedNotificationHistories.push({
                orderPreparedNotificationHistoryId: ids.history++, orderId: order.orderId, createdAt: Date.now(),
            });
            if (order.status === 'ACCEPTED') setStatus(order, 'PREPARED');
            return outcome(true, null, 'order', order);
        },

        createDeliveryOrder: ({ data }, ctx) => createOrder(ctx, data, { serveType: 'DELIVERY' }),
        createPackingOrder: ({ data }, ctx) => createOrder(ctx, data, { serveType: 'PACKING' }),
        createHallOrder: ({ data }, ctx) => createOrder(ctx, data, { serveType: 'HALL' }),
        createDeliveryReorder: ({ data }, ctx) => createOrder(ctx, data, { serveType: 'DELIVERY', reorder: true }),
        createPackingReorder: ({ data }, ctx) => createOrder(ctx, data, { serveType: 'PACKING', reorder: true }),
        createHalvoOrder: ({ data }, ctx) => {
            authStore(ctx, data.storeId);
            if (state.halvoNumbers.has(data.AOrderNo)) throw fail('DUPLICATED_ID', 'the order number exists');
            state.halvoNumbers.add(data.AOrderNo);
            const quantity = data.AQuantity || 1;
            const order = fullOrder({
                storeId: data.storeId, orderAgencyId: 'halvo_delivery', orderAgencyOrderId: data.AOrderNo,
                status: 'ACCEPTED', orderType: 'ACCEPTED_ORDER', createdAt: Date.now(),
                dropRoadAddress: data.ARoadNameAddress ?? null, dropJibunAddress: data.AAddress ?? null,
                dropAddressDetail: data.AAddressDetail ?? null, ordererPhone: data.APhoneNo ?? null,
                ordererOrderMemo: data.AMemo ?? null, totalPayPrice: data.AAmount || 0,
                actualPayPrice: data.AAmount || 0, prepaidPrice: data.APaymentType === 1 ? data.AAmount || 0 : 0,
                paymentCashPrice: data.APaymentType === 1 ? 0 : data.AAmount || 0,
                orderProducts: [{ name: data.ATitle || '', quantity, unitPrice: Math.round((data.AAmount || 0) / quantity),
                    totalPrice: data.AAmount || 0 }],
            });
            state.orders.push(order);
            // Announced to the store's PCs as the server announces an order it accepted for them.
            if (registerControl.emitEvent) {
                registerControl.emitEvent('ORDER_INFO', data.storeId, 'ORDER_CREATE_ACCEPTED_ORDER', {
                    orderId: order.orderId, storeId: data.storeId, orderAgencyId: 'halvo_delivery', orderChannel: 'ETC',
                    dropRoadAddress: order.dropRoadAddress, dropJibunAddress: order.dropJibunAddress,
                    dropAddressDetail: order.dropAddressDetail, dropBuildingName: '',
                });
            }
            return clone(order);
        },

        requestDelivery: ({ conditions: c }, ctx) => {
            const refusal = refused('requestDelivery', 'delivery');
            if (refusal) return refusal;
            const order = orderOf(ctx, c.storeId, c.orderId);
            if (!['ACCEPTED', 'PREPARED'].includes(order.status) || order.serveType !== 'DELIVERY') {
                return outcome(false, 'INVALID_STATUS', 'delivery', null);
            }
            const current = mainDelivery(order);
            if (current && !ENDED.includes(current.status)) return outcome(false, 'ALREADY_REQUESTED', 'delivery', current);
            return outcome(true, null, 'delivery', newDelivery(order, c, {}));
        },
        reRequestDelivery: ({ conditions: c }, ctx) => {
            const refusal = refused('reRequestDelivery', 'delivery');
            if (refusal) return refusal;
            const order = orderOf(ctx, c.storeId, c.orderId);
            const previous = order.deliveries.find((d) => d.deliveryId === c.deliveryId);
            if (!previous) return outcome(false, 'NOT_FOUND_RESOURCE', 'delivery', null);
            if (!ENDED.includes(previous.status)) return outcome(false, 'INVALID_STATUS', 'delivery', previous);
            return outcome(true, null, 'delivery', newDelivery(order, c, {}));
        },
        requestDeliveryAddition: ({ conditions: c }, ctx) => {
            const refusal = refused('requestDeliveryAddition', 'delivery');
            if (refusal) return refusal;
            const order = orderOf(ctx, c.storeId, c.orderId);
            const main = mainDelivery(order);
            if (!main || ENDED.includes(main.status)) return outcome(false, 'NO_MAIN_DELIVERY', 'delivery', null);
            return outcome(true, null, 'delivery', newDelivery(order, { deliveryType: main.deliveryType, ...c }, {
                parentDeliveryId: main.deliveryId, additionType: c.additionType || '', additionReason: c.additionReason,
                createType: 'STORE_ADD', deliveryAgencyId: main.deliveryAgencyId,
            }));
        },
        cancelDelivery: ({ input }, ctx) => {
            const refusal = refused('cancelDelivery', 'delivery');
            if (refusal) return refusal;
            const { delivery } = deliveryOf(ctx, input.storeId, input.deliveryId);
            if (!BEFORE_PICKUP.includes(delivery.status)) return outcome(false, 'INVALID_STATUS', 'delivery', delivery);
            delivery.cancelType = input.cancelType;
            delivery.cancelReason = input.cancelReason;
            setDeliveryStatus(delivery, 'CANCELED');
            return outcome(true, null, 'delivery', delivery);
        },
        updateDeliveryStatus: ({ input }, ctx) => {
            const { order, delivery } = deliveryOf(ctx, input.storeId, input.deliveryId);
            if (delivery.deliveryType !== 'SELF') throw fail('INVALID_STATUS', 'not a self delivery');
            const next = { ACCEPTED: 'ALLOCATED', ALLOCATED: 'PICKUP_FINISHED', PICKUP_FINISHED: 'DROP_FINISHED' };
            const status = input.status || next[delivery.status];
            if (!status) throw fail('INVALID_STATUS', `no status after ${delivery.status}`);
            setDeliveryStatus(delivery, status);
            if (status === 'DROP_FINISHED') setStatus(order, 'FINISHED');
            return clone(delivery);
        },
        acceptExtraCharge: ({ conditions }, ctx) => {
            const refusal = refused('acceptExtraCharge', 'status');
            if (refusal) return refusal;
            authStore(ctx, conditions.storeId);
            const current = state.extraCharges.get(conditions.storeId) || 'REQUESTED';
            if (current !== 'REQUESTED') return { isSuccess: false, reason: 'INVALID_STATUS', status: current };
            state.extraCharges.set(conditions.storeId, 'ACCEPTED');
            return { isSuccess: true, reason: null, status: 'ACCEPTED' };
        },
        rejectExtraCharge: ({ conditions }, ctx) => {
            const refusal = refused('rejectExtraCharge', 'status');
            if (refusal) return refusal;
            authStore(ctx, conditions.storeId);
            const current = state.extraCharges.get(conditions.storeId) || 'REQUESTED';
            if (current !== 'REQUESTED') return { isSuccess: false, reason: 'INVALID_STATUS', status: current };
            state.extraCharges.set(conditions.storeId, 'REJECTED');
            return { isSuccess: true, reason: null, status: 'REJECTED' };
        },
        sendDeliveryMessage: ({ conditions, data }, ctx) => {
            const refusal = refused('sendDeliveryMessage', 'deliveryMessage');
            if (refusal) return refusal;
            const { delivery } = deliveryOf(ctx, conditions.storeId, conditions.deliveryId);
            if (ENDED.includes(delivery.status) || delivery.status === 'DROP_FINISHED') {
                return outcome(false, 'DELIVERY_ENDED', 'deliveryMessage', null);
            }
            const at = Date.now();
            const message = {
                deliveryMessageId: ids.message++, deliveryId: delivery.deliveryId, riderId: 'R-1',
                sender: 'STORE', message: data.message, riderName: delivery.driverName || '라이더',
                createdAt: at, updatedAt: at,
            };
            delivery.deliveryMessages.push(message);
            // The rider answers at once, a millisecond later.
            delivery.deliveryMessages.push({
                ...message, deliveryMessageId: ids.message++, sender: 'RIDER', message: '확인했습니다',
                createdAt: at + 1, updatedAt: at + 1,
            });
            return outcome(true, null, 'deliveryMessage', message);
        },
    };
};
