'use strict';
// A realistic live order event for the Socket.IO benchmarks: about forty fields of an order and
// its delivery (ids, types, times, amounts, a Korean address and memo), its packet text padded
// to PACKET_BYTES bytes in UTF-8 by the memo's length.

const PACKET_BYTES = 642;

function orderData(i, memo) {
    return {
        orderId: 41000000 + i,
        storeId: 101,
        userId: 7,
        deliveryId: 52000000 + i,
        agencyId: 'baemin',
        ref: `B${100000 + i}`,
        riderAgency: 'halvo',
        orderType: 'DELIVERY',
        serveType: 'DELIVERY',
        status: 'ACCEPTED',
        step: 'ALLOCATED',
        app: 1,
        editor: 'SYS',
        reserved: false,
        paid: true,
        createdAt: 1767225600 + i,
        wishMin: 30,
        pickMin: 15,
        cookMin: 20,
        prepaid: 23000,
        card: 0,
        cash: 0,
        cup: 0,
        charge: 3500,
        extra: 0,
        distance: 1.8,
        lat: 37.50112,
        lng: 127.03963,
        road: '테헤란로 123',
        jibun: '역삼동 12',
        building: '',
        detail: '501호',
        tel: '0507123',
        rider: '김배달',
        riderTel: '0101234',
        items: 3,
        tip: 0,
        spoon: false,
        seq: i % 10,
        memo,
    };
}

// The data of event I whose packet on namespace NS ("/BENCH") is PACKET_BYTES long.
function orderEvent(ns, i) {
    let memo = '';
    const bytes = () => Buffer.byteLength(`42${ns},` + JSON.stringify(['E', orderData(i, memo)]), 'utf8');
    while (bytes() < PACKET_BYTES) memo += bytes() + 3 <= PACKET_BYTES ? '문' : 'x';
    return orderData(i, memo);
}

module.exports = { orderEvent, PACKET_BYTES };
