'use strict';
// The data of the store's small records (memos, rider messages, notices, areas, customer
// addresses, address search, the ad guide), seeded from fixtures/records/ on first use and again
// after every "reset" control.

const fs = require('fs');
const path = require('path');

const dir = path.join(__dirname, '..', 'fixtures', 'records');

function load(name) {
    return JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'));
}

// Twenty notices of store 101, ids 1..20, one minute apart; 3, 7 and 18 are also banners.
function seedNotices() {
    const publishers = ['CONTROL_ROOM', 'MARVENTO_HEADQUARTER', 'SENNIT_HUB'];
    const types = ['GENERAL', 'UPDATE', 'ERROR'];
    const notices = [];
    for (let id = 1; id <= 20; id++) {
        const createdAt = 1717200000000 + id * 60000;
        notices.push({
            noticeId: id,
            storeId: 101,
            type: types[id % 3],
            title: `공지 ${id}`,
            contentsPlainText: `공지 내용 ${id}`,
            contentsHtml: `<p>공지 내용 ${id}</p>`,
            isBannerDisplay: [3, 7, 18].includes(id),
            publisherType: publishers[id % 3],
            publisherName: `발행처 ${id % 3}`,
            createdAt,
            updatedAt: createdAt,
        });
    }
    return notices;
}

function seed() {
    return {
        memos: load('memos.json'),
        nextMemoId: 100,
        riderMessages: load('riderMessages.json'),
        nextRiderMessageId: 100,
        notices: seedNotices(),
        readNotices: new Set(), // `${userId}:${noticeId}`
        lastNoticeIds: new Map(), // userId -> last loaded notice id
        areas: load('areas.json'),
        customerAddresses: load('customerAddresses.json'),
        addresses: load('addresses.json'),
        adGuide: load('adGuide.json'),
        addressSearches: [], // { path, headers, body } of every address search
        dropImages: new Map(), // delivery photo name -> bytes
        chatTickets: new Map(), // contact chat ticket -> { storeId, userId }
    };
}

function recordsOf(state) {
    if (!state.recordsResetHooked) {
        const baseReset = state.reset;
        state.reset = () => {
            baseReset();
            state.records = undefined;
        };
        state.recordsResetHooked = true;
    }
    if (!state.records) state.records = seed();
    return state.records;
}

module.exports = { recordsOf, fixturesDir: dir };
