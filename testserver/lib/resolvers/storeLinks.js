'use strict';
// Resolvers of schema/storeLinks.graphql: a store's links to order platforms (state's
// orderAgencyStores, seeded from fixtures/agencyStores.json). The platforms' own stores, which a
// search finds, come from that fixture's "platformStores".

const fs = require('fs');
const path = require('path');

const fixture = path.join(__dirname, '..', '..', 'fixtures', 'agencyStores.json');

module.exports = (state, { fail, clone }) => {
    const platformStores = () => JSON.parse(fs.readFileSync(fixture, 'utf8')).platformStores || [];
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
                    mappingStatus: s.mappedStoreId && s.mappedStoreId !== c.storeId
                        ? 'ANOTHER_FENDIX_STORE_MAPPED' : 'NONE',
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
            // Six digits, valid for ten minutes.
            const code = String(100000 + ((c.storeId * 7919 + Date.now()) % 900000));
            return { couplingCode: code, expiredTime: String(Date.now() + 10 * 60 * 1000) };
        },
    };
};
