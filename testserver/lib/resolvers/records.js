'use strict';
// Resolvers of the store's small records (schema/records.graphql).

const { recordsOf } = require('../records-data');

module.exports = (state, { fail, clone }) => {
    const data = () => recordsOf(state);

    // The signed-in user must be linked to the store.
    const authStore = (ctx, storeId) => {
        const user = ctx.auth();
        if (!state.storeById(storeId)) throw fail('NOT_FOUND_RESOURCE', 'no such store');
        if (!state.storeUsers.some((l) => l.userId === user.userId && l.storeId === storeId)) {
            throw fail('AUTHORIZATION_DENY', 'not a user of this store');
        }
        return user;
    };

    const sortBy = (list, orderOption) => {
        let out = list.slice();
        for (const [name, direction] of (orderOption || []).slice().reverse()) {
            out = out.slice().sort((a, b) => {
                const x = a[name]; const y = b[name];
                const c = x < y ? -1 : x > y ? 1 : 0;
                return String(direction).toLowerCase() === 'desc' ? -c : c;
            });
        }
        return out;
    };

    const memoOf = (id) => data().memos.find((m) => m.predefinedOrderMemoId === id);

    const noticeOut = (notice, user, withRead) => {
        const out = clone(notice);
        delete out.storeId;
        if (withRead) out.noticeRead = data().readNotices.has(`${user.userId}:${notice.noticeId}`) ? true : null;
        return out;
    };

    return {
        predefinedOrderMemo: ({ conditions }, ctx) => {
            const memo = memoOf(conditions.predefinedOrderMemoId);
            if (!memo) throw fail('NOT_FOUND_RESOURCE', 'no such memo');
            authStore(ctx, memo.storeId);
            return clone(memo);
        },
        predefinedOrderMemos: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            let list = data().memos.filter((m) => m.storeId === conditions.storeId);
            if (conditions.predefinedOrderMemoIds) {
                list = list.filter((m) => conditions.predefinedOrderMemoIds.includes(m.predefinedOrderMemoId));
            }
            return clone(sortBy(list, conditions.orderOption));
        },
        createPredefinedOrderMemo: ({ data: input }, ctx) => {
            authStore(ctx, input.storeId);
            if (input.content.trim() === '') throw fail('BAD_USER_INPUT', 'empty memo');
            const own = data().memos.filter((m) => m.storeId === input.storeId);
            const now = Date.now();
            const memo = {
                predefinedOrderMemoId: data().nextMemoId++,
                storeId: input.storeId,
                content: input.content,
                sort: own.reduce((max, m) => Math.max(max, m.sort), 0) + 1,
                isUntact: input.isUntact,
                createdAt: now,
                updatedAt: null,
            };
            data().memos.push(memo);
            return clone(memo);
        },
        updatePredefinedOrderMemo: ({ conditions, data: input }, ctx) => {
            const memo = memoOf(conditions.predefinedOrderMemoId);
            if (!memo) throw fail('NOT_FOUND_RESOURCE', 'no such memo');
            authStore(ctx, memo.storeId);
            if (input.content !== undefined && input.content !== null) memo.content = input.content;
            if (input.isUntact !== undefined && input.isUntact !== null) memo.isUntact = input.isUntact;
            memo.updatedAt = Date.now();
            return clone(memo);
        },
        deletePredefinedOrderMemo: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const index = data().memos.findIndex((m) => m.predefinedOrderMemoId === conditions.predefinedOrderMemoId
                && m.storeId === conditions.storeId);
            if (index < 0) throw fail('NOT_FOUND_RESOURCE', 'no such memo');
            data().memos.splice(index, 1);
            return true;
        },
        updateSortOfPredefinedOrderMemos: ({ conditions, data: input }, ctx) => {
            authStore(ctx, conditions.storeId);
            const ids = (input && input.predefinedOrderMemoIds) || [];
            const own = data().memos.filter((m) => m.storeId === conditions.storeId);
            if (ids.length !== own.length || !own.every((m) => ids.includes(m.predefinedOrderMemoId))) {
                throw fail('BAD_USER_INPUT', 'every memo of the store must be named once');
            }
            ids.forEach((id, i) => { memoOf(id).sort = i + 1; });
            return true;
        },

        storePredefinedRiderMessages: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            return clone(data().riderMessages.filter((m) => m.storeId === conditions.storeId));
        },
        createStoreDefaultPredefinedRiderMessages: ({ data: input }, ctx) => {
            authStore(ctx, input.storeId);
            if (data().riderMessages.some((m) => m.storeId === input.storeId)) {
                throw fail('CONFLICT', 'the store has its messages already');
            }
            const now = Date.now();
            const created = input.predefinedRiderMessageContentInfos.map((info) => ({
                storePredefinedRiderMessageId: data().nextRiderMessageId++,
                storeId: input.storeId,
                content: info.content,
                sort: info.sort,
                createdAt: now,
                updatedAt: null,
            }));
            data().riderMessages.push(...created);
            return clone(created);
        },
        updateStorePredefinedRiderMessage: ({ conditions, data: input }, ctx) => {
            authStore(ctx, conditions.storeId);
            const message = data().riderMessages.find((m) => m.storeId === conditions.storeId
                && m.storePredefinedRiderMessageId === conditions.storePredefinedRiderMessageId);
            if (!message) throw fail('NOT_FOUND_RESOURCE', 'no such message');
            message.content = input.content;
            message.updatedAt = Date.now();
            return clone(message);
        },

        notice: ({ conditions, data: input }, ctx) => {
            const user = authStore(ctx, conditions.storeId);
            const notice = data().notices.find((n) => n.noticeId === conditions.noticeId
                && n.storeId === conditions.storeId);
            if (!notice) throw fail('NOT_FOUND_RESOURCE', 'no such notice');
            if (input && input.markAsRead) data().readNotices.add(`${user.userId}:${notice.noticeId}`);
            return noticeOut(notice, user, true);
        },
        contactChatLink: ({ conditions }, ctx) => {
            const user = authStore(ctx, conditions.storeId);
            const ticket = require('crypto').randomBytes(12).toString('hex');
            data().chatTickets.set(ticket, { storeId: conditions.storeId, userId: user.userId });
            return { url: `${ctx.base}/static/pages/channel-talk/index.html?ticket=${ticket}` };
        },
        bannerNotices: ({ conditions }, ctx) => {
            const user = authStore(ctx, conditions.storeId);
            return data().notices.filter((n) => n.storeId === conditions.storeId && n.isBannerDisplay)
                .map((n) => noticeOut(n, user, false));
        },
        newNoticeCount: ({ conditions }, ctx) => {
            const user = authStore(ctx, conditions.storeId);
            const last = data().lastNoticeIds.get(user.userId) || 0;
            return data().notices.filter((n) => n.storeId === conditions.storeId && n.noticeId > last).length;
        },
        // Pages in the asked order; the cursor is the last notice id of the previous page.
        noticesUsingCursor: ({ conditions }, ctx) => {
            const user = authStore(ctx, conditions.storeId);
            const all = sortBy(data().notices.filter((n) => n.storeId === conditions.storeId),
                conditions.orderOption || [['createdAt', 'DESC']]);
            const limit = Math.max(1, Math.floor(conditions.limit));
            let start = 0;
            if (conditions.cursorId) {
                const at = all.findIndex((n) => n.noticeId === conditions.cursorId);
                if (at < 0) throw fail('BAD_USER_INPUT', 'unknown cursor');
                start = at + 1;
            }
            const rows = all.slice(start, start + limit);
            const isLastRows = start + limit >= all.length;
            return {
                rows: rows.map((n) => noticeOut(n, user, false)),
                lastNoticeId: data().lastNoticeIds.has(user.userId) ? data().lastNoticeIds.get(user.userId) : null,
                meta: {
                    count: all.length,
                    limit,
                    cursorId: rows.length ? rows[rows.length - 1].noticeId : 0,
                    isLastRows,
                },
            };
        },
        updateUserLastNoticeId: ({ data: input }, ctx) => {
            const user = ctx.auth();
            data().lastNoticeIds.set(user.userId, input.lastNoticeId);
            return true;
        },

        deliveryPossibleArea: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            return data().areas
                .filter((a) => a.storeId === conditions.storeId && a.deliveryAgencyId === conditions.deliveryAgencyId)
                .map((a) => ({ siDo: a.siDo, siGunGu: a.siGunGu, eupMyeonDong: a.eupMyeonDong, ri: a.ri,
                    admDongName: a.admDongName || null, choseong: a.choseong || null }));
        },
        storeCustomerAddress: ({ conditions }, ctx) => {
            if (state.refusedByError) state.refusedByError('storeCustomerAddress');
            authStore(ctx, conditions.storeId);
            const digits = String(conditions.phone).replace(/\D/g, '');
            const found = data().customerAddresses.find((a) => a.storeId === conditions.storeId
                && a.phone.replace(/\D/g, '') === digits);
            if (!found) return { phone: conditions.phone, notFound: true, errorOccured: false };
            return { ...clone(found), notFound: false, errorOccured: false };
        },
    };
};
