'use strict';
// Resolvers of schema/storeLinks.graphql: a store's links to order platforms (state's
// orderAgencyStores, seeded from fixtures/agencyStores.json). The platforms' own stores, which a
// search finds, come from that fixture's "platformStores".

const fs = require('fs');
const path = require('path');

const fixture = path.join(__dirname, '..', '..', 'fixtures', 'agencyStores.json');

module.exports = (state, { fail, clone }) => {
    const platformStores = () => JSON.parse(fs.readFileSync(fixture, 'utf8')).platformStores || [];
    const yogiyoStores = () => JSON.parse(fs.readFileSync(fixture, 'utf8')).yogiyoStores || [];
    // The Yogiyo side of a store's link: the store's own link record when it has one for that
    // Yogiyo store, else the fixture's "mappedStoreId" (another store of this system, or an "S"
    // value the platform gives stores linked elsewhere).
    const yogiyoView = (y, storeId) => {
        const own = state.orderAgencyStores.find((l) => l.orderAgencyId === 'yogiyo_delivery'
            && l.orderAgencyStoreId === y.orderAgencyStoreId);
        if (own) {
            return {
                orderAgencyStoreId: y.orderAgencyStoreId, orderAgencyStoreName: y.orderAgencyStoreName,
                orderAgencyMappingStatus: own.mappingStatus,
                orderAgencyMappedStoreId: `fendix${own.storeId}`,
            };
        }
        const mapped = y.mappedStoreId === undefined ? null : y.mappedStoreId;
        return {
            orderAgencyStoreId: y.orderAgencyStoreId, orderAgencyStoreName: y.orderAgencyStoreName,
            orderAgencyMappingStatus: y.mappingStatus || (mapped === null ? 'NONE' : 'DONE'),
            orderAgencyMappedStoreId: typeof mapped === 'number' ? `fendix${mapped}` : mapped,
        };
    };
    const yogiyoFound = (p) => yogiyoStores().filter((y) => y.businessNumber === p.businessNumber.replace(/\D/g, '')
        && y.phone === p.phone && y.ownerName === p.ownerName);
    const authStore = (ctx, storeId) => {
        const user = ctx.auth();
        if (!state.storeUsers.some((l) => l.userId === user.userId && l.storeId === storeId)) {
            throw fail('AUTHORIZATION_DENY', 'not a user of this store');
        }
    };
    const linkOf = (storeId, orderAgencyId, orderAgencyStoreId) => state.orderAgencyStores.find(
        (l) => l.storeId === storeId && l.orderAgencyId === orderAgencyId
            && (orderAgencyStoreId === undefined || l.orderAgencyStoreId === orderAgencyStoreId));
    const refused = (reason) => ({ isSuccess: 'false', reason, orderAgencyStore: null });
    const done = (link) => ({ isSuccess: 'true', reason: null, orderAgencyStore: clone(link) });

    return {
        requestStoresFromOrderAgency: ({ conditions: c }, ctx) => {
            authStore(ctx, c.storeId);
            return platformStores()
                .filter((s) => s.orderAgencyId === c.orderAgencyId && s.businessNumber === c.businessNumber)
                .map((s) => ({
                    orderAgencyId: s.orderAgencyId, orderAgencyStoreId: s.orderAgencyStoreId,
                    storeId: c.storeId, orderAgencyStoreName: s.orderAgencyStoreName, isOpened: false,
                    // The store's own link to it tells its status; a store linked elsewhere is
                    // another's.
                    mappingStatus: (linkOf(c.storeId, c.orderAgencyId, s.orderAgencyStoreId) || {}).mappingStatus
                        || (s.mappedStoreId && s.mappedStoreId !== c.storeId
                            ? 'ANOTHER_FENDIX_STORE_MAPPED' : 'NONE'),
                    createdAt: null, updatedAt: null,
                }));
        },
        createOrderAgencyHalvoDeliveryMapping: ({ data }, ctx) => {
            authStore(ctx, data.storeId);
            const store = state.storeById(data.storeId);
            if (store && store.refusesHalvoMapping) return refused('INCORRECT_DATA');
            let link = linkOf(data.storeId, 'halvo_delivery');
            const now = Date.now();
            if (!link) {
                link = {
                    orderAgencyId: 'halvo_delivery', orderAgencyStoreId: `HD-${data.storeId}`,
                    storeId: data.storeId, orderAgencyStoreName: store ? store.name : '',
                    isOpened: true, mappingStatus: 'DONE', createdAt: now, updatedAt: now,
                };
                state.orderAgencyStores.push(link);
            } else {
                Object.assign(link, { mappingStatus: 'DONE', updatedAt: now });
            }
            return done(link);
        },
        requestOrderAgencyStoreMapping: ({ data }, ctx) => {
            authStore(ctx, data.storeId);
            const found = platformStores().find((s) => s.orderAgencyId === data.orderAgencyId
                && s.orderAgencyStoreId === data.orderAgencyStoreId);
            if (!found) return refused('INCORRECT_DATA');
            if (found.mappedStoreId && found.mappedStoreId !== data.storeId) return refused('STORE_ALREADY_MAPPED');
            const now = Date.now();
            let link = linkOf(data.storeId, data.orderAgencyId, data.orderAgencyStoreId);
            if (!link) {
                link = {
                    orderAgencyId: data.orderAgencyId, orderAgencyStoreId: data.orderAgencyStoreId,
                    storeId: data.storeId, orderAgencyStoreName: found.orderAgencyStoreName,
                    isOpened: false, mappingStatus: data.mappingStatus, createdAt: now, updatedAt: now,
                };
                state.orderAgencyStores.push(link);
            } else {
                Object.assign(link, { mappingStatus: data.mappingStatus, updatedAt: now });
            }
            return done(link);
        },
        updateStoreMappingStatusToOrderAgency: ({ conditions: c, data }, ctx) => {
            authStore(ctx, c.storeId);
            const link = linkOf(c.storeId, c.orderAgencyId, c.orderAgencyStoreId);
            if (!link) return refused('NOT_FOUND_RESOURCE');
            Object.assign(link, { mappingStatus: data.mappingStatus, updatedAt: Date.now() });
            return done(link);
        },
        generateCouplingCode: ({ conditions: c }, ctx) => {
            authStore(ctx, c.storeId);
            // Six characters (digits and capitals without look-alikes), valid for ten minutes
            // (state.couplingCodeLifeMs); the last one of each store and platform is kept for
            // the control "couplingCode.use".
            const alphabet = '23456789ABCDEFGHJKLMNPQRSTUVWXYZ';
            let code = '';
            for (let i = 0; i < 6; i++) code += alphabet[Math.floor(Math.random() * alphabet.length)];
            const expiredTime = Date.now() + (state.clockOffsetMs || 0) + state.couplingCodeLifeMs;
            state.couplingCodes = state.couplingCodes.filter(
                (k) => !(k.storeId === c.storeId && k.orderAgencyId === c.orderAgencyId));
            state.couplingCodes.push({ storeId: c.storeId, orderAgencyId: c.orderAgencyId, code, expiredTime });
            return { couplingCode: code, expiredTime: String(expiredTime) };
        },
        requestYogiyoDeliveryStores: ({ storeInfoPayload: p }, ctx) => {
            authStore(ctx, p.storeId);
            if (!/^\d{3}-\d{2}-\d{5}$/.test(p.businessNumber)) {
                return { isSuccess: 'false', msg: 'invalid input', code: 'INVALID_INPUT', data: null };
            }
            const found = yogiyoFound(p);
            if (found.length === 0) {
                return { isSuccess: 'false', msg: 'Restaurant does not exists.', code: 'NOT_FOUND', data: null };
            }
            return { isSuccess: 'true', msg: null, code: null, data: found.map((y) => yogiyoView(y, p.storeId)) };
        },
        requestOrderAgencyYogiyoDeliveryMapping: ({ mappingInfoPayload: p }, ctx) => {
            authStore(ctx, p.storeId);
            const y = yogiyoStores().find((s) => s.orderAgencyStoreId === p.orderAgencyStoreId);
            if (!y) return { isSuccess: 'false', msg: 'Restaurant does not exists.', code: 'NOT_FOUND' };
            const now = Date.now();
            let link = linkOf(p.storeId, 'yogiyo_delivery', p.orderAgencyStoreId);
            if (!link) {
                link = {
                    orderAgencyId: 'yogiyo_delivery', orderAgencyStoreId: p.orderAgencyStoreId,
                    storeId: p.storeId, orderAgencyStoreName: y.orderAgencyStoreName,
                    isOpened: false, mappingStatus: 'DONE', createdAt: now, updatedAt: now,
                };
                state.orderAgencyStores.push(link);
            } else {
                Object.assign(link, { mappingStatus: 'DONE', updatedAt: now });
            }
            return { isSuccess: 'true', msg: null, code: null };
        },
        updateOrderAgencyYogiyoDeliveryMappingStatus: (a, ctx) => {
            authStore(ctx, a.storeId);
            const link = linkOf(a.storeId, 'yogiyo_delivery', a.orderAgencyStoreId);
            if (!link) return { isSuccess: 'false', msg: 'no such link', code: 'NOT_FOUND_RESOURCE' };
            Object.assign(link, { mappingStatus: a.orderAgencyMappingStatus, updatedAt: Date.now() });
            return { isSuccess: 'true', msg: null, code: null };
        },
    };
};
