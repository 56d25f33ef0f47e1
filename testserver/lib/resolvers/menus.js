'use strict';
// Resolvers of schema/menus.graphql: the menu of store 101 (fixtures/menus/menu.json), the order
// platforms' menus compared with it, the food categories and the finished-order statistics. Every
// save changes the data, so that a read after it shows the result. Controls:
//   menu {}                     the current items, groups and options
//   finishedOrders {orders}     replaces the finished orders the statistics are computed from
//   menu.replace {groups, options, products}
//                               replaces the groups, options and items (the fixture's form)
//   menu.refuse {operation, count}
//                               the next count reads of that query (storeProducts,
//                               storeProductGroups, storeProduct) fail with a server error

const fs = require('fs');
const path = require('path');

const menuPath = path.join(__dirname, '..', '..', 'fixtures', 'menus', 'menu.json');

// The open statuses of an order: its lines still name menu items.
const OPEN = ['CREATED', 'ACCEPTED', 'PREPARED'];

module.exports = (state, { fail, clone, registerControl }) => {
    let menu;
    let ids;

    const at = Date.parse('2024-01-01T00:00:00+09:00');
    const stamp = (o) => ({ createdAt: at, updatedAt: null, ...o });
    const stampProduct = (p) => stamp({ ...p, options: [...(p.options || [])], groups: clone(p.groups || []) });
    let refusedReads = new Map();
    const load = () => {
        const data = JSON.parse(fs.readFileSync(menuPath, 'utf8'));
        refusedReads = new Map();
        menu = {
            groups: data.groups.map(stamp),
            options: data.options.map(stamp),
            products: data.products.map(stampProduct),
            categories: data.categories.map(stamp),
            platformMenus: data.platformMenus,
            finishedOrders: data.finishedOrders,
        };
        ids = { product: 100, group: 100, option: 100, optionMapping: 1000, groupMapping: 1000 };
    };
    load();
    const baseReset = state.reset;
    state.reset = () => {
        baseReset();
        load();
    };

    registerControl('menu', () => ({ products: menu.products, groups: menu.groups, options: menu.options }));
    registerControl('menu.replace', (b) => {
        menu.groups = (Array.isArray(b.groups) ? b.groups : []).map(stamp);
        menu.options = (Array.isArray(b.options) ? b.options : []).map(stamp);
        menu.products = (Array.isArray(b.products) ? b.products : []).map(stampProduct);
        return { ok: true, products: menu.products.length };
    });
    registerControl('menu.refuse', (b) => {
        const count = Number.isInteger(b.count) && b.count > 0 ? b.count : 1;
        refusedReads.set(String(b.operation), (refusedReads.get(String(b.operation)) || 0) + count);
        return { ok: true };
    });
    // A scripted failure of a menu read.
    const refuseRead = (operation) => {
        const left = refusedReads.get(operation) || 0;
        if (left <= 0) return;
        refusedReads.set(operation, left - 1);
        throw fail('INTERNAL_SERVER_ERROR', `${operation} refused by the test`);
    };
    // More of the fixture's form added to the menu (the demo's longer group).
    state.addToMenu = (more) => {
        menu.groups.push(...(more.groups || []).map(stamp));
        menu.options.push(...(more.options || []).map(stamp));
        menu.products.push(...(more.products || []).map(stampProduct));
    };
    // The demo store's statistics of its past days.
    state.setFinishedOrders = (orders) => {
        menu.finishedOrders = orders;
    };
    registerControl('finishedOrders', (b) => {
        menu.finishedOrders = Array.isArray(b.orders) ? b.orders : [];
        return { ok: true };
    });

    // ------------------------------------------------------------------------------------------

    const authStore = (ctx, storeId) => {
        const user = ctx.auth();
        if (!state.storeUsers.some((l) => l.userId === user.userId && l.storeId === storeId)) {
            throw fail('AUTHORIZATION_DENY', 'not a user of this store');
        }
    };
    // The record of AList with that id, of a store the user belongs to; null when none.
    const findOwned = (ctx, list, key, id) => {
        const record = list.find((r) => r[key] === id);
        if (record) authStore(ctx, record.storeId);
        return record || null;
    };
    const sortBy = (list, orderOption) => {
        const keys = orderOption || [];
        return list.sort((a, b) => {
            for (const [field, direction] of keys) {
                const order = a[field] < b[field] ? -1 : a[field] > b[field] ? 1 : 0;
                if (order !== 0) return direction === 'desc' ? -order : order;
            }
            return 0;
        });
    };

    const group = (g) => clone(g);
    const option = (o) => clone(o);
    const product = (p) => {
        const out = clone(p);
        delete out.options;
        delete out.groups;
        out.storeProductOptionMappings = p.options.map((optionId, i) => ({
            storeProductOptionMappingId: p.storeProductId * 100 + i, storeProductId: p.storeProductId,
            storeProductOptionId: optionId, createdAt: p.createdAt, updatedAt: null,
            storeProductOptions: menu.options.filter((o) => o.storeProductOptionId === optionId).map(option),
        }));
        out.storeProductGroupMappings = p.groups.map((link, i) => ({
            storeProductGroupMappingId: p.storeProductId * 100 + 50 + i, storeProductGroupId: link.storeProductGroupId,
            storeProductId: p.storeProductId, sort: link.sort, createdAt: p.createdAt, updatedAt: null,
            storeProductGroups: menu.groups.filter((g) => g.storeProductGroupId === link.storeProductGroupId).map(group),
        }));
        return out;
    };
    const optionIdsOf = (storeId, links) => links.map((l) => {
        if (!menu.options.some((o) => o.storeProductOptionId === l.storeProductOptionId && o.storeId === storeId)) {
            throw fail('NOT_FOUND_RESOURCE', `no option ${l.storeProductOptionId}`);
        }
        return l.storeProductOptionId;
    });
    const placeInGroup = (p, groupId) => {
        if (!groupId || p.groups.some((l) => l.storeProductGroupId === groupId)) return;
        if (!menu.groups.some((g) => g.storeProductGroupId === groupId && g.storeId === p.storeId)) {
            throw fail('NOT_FOUND_RESOURCE', `no group ${groupId}`);
        }
        const sorts = menu.products.flatMap((x) => x.groups).filter((l) => l.storeProductGroupId === groupId).map((l) => l.sort);
        p.groups.push({ storeProductGroupId: groupId, sort: sorts.length ? Math.max(...sorts) + 1 : 0 });
    };
    const namedInOpenOrder = (productId) => (state.orders || []).some((o) => OPEN.includes(o.status)
        && o.orderProducts.some((l) => l.storeProductId === productId));

    // The platform's menu against the store's: ADD, CHANGE, SAME for the platform's entries by
    // name, then REMOVE for the store's entries the platform lacks.
    const compare = (platform, store) => [
        ...platform.map((e) => {
            const mine = store.find((s) => s.name === e.name);
            return { name: e.name, price: e.price, status: !mine ? 'ADD' : mine.price !== e.price ? 'CHANGE' : 'SAME' };
        }),
        ...store.filter((s) => !platform.some((e) => e.name === s.name))
            .map((s) => ({ name: s.name, price: s.price, status: 'REMOVE' })),
    ];
    const platformMenuOf = (ctx, c) => {
        authStore(ctx, c.storeId);
        return menu.platformMenus.find((m) => m.storeId === c.storeId && m.orderAgencyId === c.orderAgencyId
            && m.orderAgencyStoreId === c.orderAgencyStoreId) || null;
    };
    const storeProductsOf = (storeId) => menu.products.filter((p) => p.storeId === storeId);
    const storeOptions = (storeId) => menu.options.filter((o) => o.storeId === storeId);

    // Sums of the finished orders of one serve kind.
    const salesInfo = (orders) => {
        const info = {};
        const add = (stem, amount) => {
            info[`count${stem}`] = (info[`count${stem}`] || 0) + 1;
            info[`sum${stem}`] = (info[`sum${stem}`] || 0) + amount;
        };
        for (const key of ['PostpaidPrice', 'PaymentCardPrice', 'PaymentCashPrice', 'PrepaidPrice', 'PaymentMixedPrice',
            'TaxFreePayPrice', 'PostpaidPaymentCardInMixedPrice', 'PrepaidPaymentCardInMixedPrice',
            'PostpaidPaymentCashInMixedPrice']) {
            info[`count${key}`] = 0;
            info[`sum${key}`] = 0;
        }
        info.countOrder = orders.length;
        info.sumActualPayPrice = 0;
        for (const o of orders) {
            const parts = [o.card, o.cash, o.prepaid].filter((v) => v > 0).length;
            const paid = o.card + o.cash + o.prepaid;
            info.sumActualPayPrice += paid;
            if (o.card + o.cash > 0) add('PostpaidPrice', o.card + o.cash);
            if (o.taxFree > 0) add('TaxFreePayPrice', o.taxFree);
            if (parts > 1) {
                add('PaymentMixedPrice', paid);
                if (o.card > 0) add('PostpaidPaymentCardInMixedPrice', o.card);
                if (o.prepaid > 0) add('PrepaidPaymentCardInMixedPrice', o.prepaid);
                if (o.cash > 0) add('PostpaidPaymentCashInMixedPrice', o.cash);
            } else if (o.card > 0) add('PaymentCardPrice', o.card);
            else if (o.cash > 0) add('PaymentCashPrice', o.cash);
            else if (o.prepaid > 0) add('PrepaidPrice', o.prepaid);
        }
        return info;
    };
    const deliveryPriceInfo = (orders) => {
        const info = {
            countDeliveryPrice: 0, sumDeliveryPrice: 0, countExtraCharge: 0, sumExtraCharge: 0, extraCharges: [],
            sumVATPrice: 0, countCommission: 0, sumCommission: 0, countMaintenanceFee: 0, sumMaintenanceFee: 0,
            sumTotalDeliveryPrice: 0,
        };
        for (const d of orders.map((o) => o.delivery).filter(Boolean)) {
            info.countDeliveryPrice += 1;
            info.sumDeliveryPrice += d.deliveryPrice;
            for (const e of d.extraCharges || []) {
                info.countExtraCharge += 1;
                info.sumExtraCharge += e.charge;
                let row = info.extraCharges.find((r) => r.chargeType === e.type);
                if (!row) info.extraCharges.push(row = { chargeType: e.type, count: 0, charge: 0 });
                row.count += 1;
                row.charge += e.charge;
            }
            info.sumVATPrice += d.VATPrice || 0;
            if (d.commission > 0) { info.countCommission += 1; info.sumCommission += d.commission; }
            if (d.maintenanceFee > 0) { info.countMaintenanceFee += 1; info.sumMaintenanceFee += d.maintenanceFee; }
        }
        info.sumTotalDeliveryPrice = info.sumDeliveryPrice + info.sumExtraCharge + info.sumVATPrice;
        return info;
    };

    return {
        storeProduct: ({ id }, ctx) => {
            refuseRead('storeProduct');
            const p = findOwned(ctx, menu.products, 'storeProductId', id);
            if (!p) throw fail('NOT_FOUND_RESOURCE', 'no such store product');
            return product(p);
        },
        storeProducts: ({ where: w, orderOption }, ctx) => {
            refuseRead('storeProducts');
            authStore(ctx, w.storeId);
            const list = menu.products
                .filter((p) => p.storeId === w.storeId)
                .filter((p) => !w.storeProductId || w.storeProductId.includes(p.storeProductId))
                .filter((p) => !w.categoryId || p.categoryId === w.categoryId)
                .filter((p) => !w.storeProductGroupId || p.groups.some((l) => l.storeProductGroupId === w.storeProductGroupId));
            return sortBy([...list], orderOption).map(product);
        },
        storeProductGroups: ({ where, orderOption }, ctx) => {
            refuseRead('storeProductGroups');
            authStore(ctx, where.storeId);
            return sortBy(menu.groups.filter((g) => g.storeId === where.storeId), orderOption).map(group);
        },
        storeProductOptions: ({ where: w, orderOption }, ctx) => {
            authStore(ctx, w.storeId);
            const list = menu.options.filter((o) => o.storeId === w.storeId)
                .filter((o) => !w.storeProductOptionId || w.storeProductOptionId.includes(o.storeProductOptionId));
            return sortBy(list, orderOption).map(option);
        },
        orderAgencyStoreProducts: ({ conditions: c }, ctx) => {
            const platform = platformMenuOf(ctx, c);
            if (!platform) throw fail('NOT_FOUND_RESOURCE', 'the store keeps no menu at that platform');
            return {
                orderAgencyStoreProducts: compare(platform.products, storeProductsOf(c.storeId)),
                orderAgencyStoreProductOptions: compare(platform.options, storeOptions(c.storeId)),
            };
        },
        categories: ({ where, conditions }, ctx) => {
            ctx.auth();
            const f = where || conditions || {};
            return menu.categories
                .filter((c) => !f.categoryId || f.categoryId.includes(c.categoryId))
                .filter((c) => !f.isUsed || c.isUsed)
                .map(clone);
        },
        finishedOrderStat: ({ storeId, startAt, endAt }, ctx) => {
            authStore(ctx, storeId);
            const orders = menu.finishedOrders.filter((o) => {
                const at = Date.parse(o.finishedAt);
                return at >= startAt && at <= endAt;
            });
            const of = (kind) => salesInfo(orders.filter((o) => o.serveType === kind));
            const delivery = deliveryPriceInfo(orders);
            const totalPaymentPrice = orders.reduce((sum, o) => sum + o.card + o.cash + o.prepaid, 0);
            return {
                deliveryOrder: of('DELIVERY'), packingOrder: of('PACKING'), hallOrder: of('HALL'),
                deliveryPriceInfo: delivery,
                totalInfo: {
                    totalPaymentPrice, totalDeliveryPrice: delivery.sumTotalDeliveryPrice,
                    totalRevenue: totalPaymentPrice - delivery.sumTotalDeliveryPrice - delivery.sumCommission
                        - delivery.sumMaintenanceFee,
                },
            };
        },

        createStoreProductAndMapping: ({ input }, ctx) => {
            if (input.storeId == null) throw fail('BAD_USER_INPUT', 'a new store product needs its store');
            authStore(ctx, input.storeId);
            const p = {
                storeProductId: ids.product++, storeId: input.storeId, categoryId: input.categoryId, name: input.name,
                price: input.price, type: input.type, createdAt: Date.now(), updatedAt: null,
                options: optionIdsOf(input.storeId, input.options || []), groups: [],
            };
            placeInGroup(p, input.storeProductGroupId);
            menu.products.push(p);
            return product(p);
        },
        updateStoreProductAndMapping: ({ where, input }, ctx) => {
            const p = findOwned(ctx, menu.products, 'storeProductId', where.storeProductId);
            if (!p) throw fail('NOT_FOUND_RESOURCE', 'no such store product');
            Object.assign(p, { categoryId: input.categoryId, name: input.name, price: input.price, type: input.type,
                updatedAt: Date.now() });
            if (input.options) p.options = optionIdsOf(p.storeId, input.options);
            placeInGroup(p, input.storeProductGroupId);
            return product(p);
        },
        deleteStoreProductAndMapping: ({ where }, ctx) => {
            const p = findOwned(ctx, menu.products, 'storeProductId', where.storeProductId);
            if (!p || namedInOpenOrder(p.storeProductId)) return false;
            menu.products = menu.products.filter((x) => x !== p);
            return true;
        },
        createStoreProductGroup: ({ storeProductGroup: g }, ctx) => {
            if (g.storeId == null) throw fail('BAD_USER_INPUT', 'a new group needs its store');
            authStore(ctx, g.storeId);
            const created = { storeProductGroupId: ids.group++, storeId: g.storeId, name: g.name, sort: g.sort,
                isDefault: false, createdAt: Date.now(), updatedAt: null };
            menu.groups.push(created);
            return group(created);
        },
        updateStoreProductGroup: ({ where, storeProductGroup: g }, ctx) => {
            const found = findOwned(ctx, menu.groups, 'storeProductGroupId', where.storeProductGroupId);
            if (!found) throw fail('NOT_FOUND_RESOURCE', 'no such group');
            Object.assign(found, { name: g.name, sort: g.sort, updatedAt: Date.now() });
            return group(found);
        },
        deleteStoreProductGroup: ({ where }, ctx) => {
            const found = findOwned(ctx, menu.groups, 'storeProductGroupId', where.storeProductGroupId);
            if (!found || found.isDefault) return false;
            const id = found.storeProductGroupId;
            menu.groups = menu.groups.filter((g) => g !== found);
            if (where.shouldDeleteProducts) {
                menu.products = menu.products.filter((p) => !p.groups.some((l) => l.storeProductGroupId === id));
            }
            for (const p of menu.products) p.groups = p.groups.filter((l) => l.storeProductGroupId !== id);
            return true;
        },
        createStoreProductOption: ({ input }, ctx) => {
            if (input.storeId == null) throw fail('BAD_USER_INPUT', 'a new option needs its store');
            authStore(ctx, input.storeId);
            const created = { storeProductOptionId: ids.option++, storeId: input.storeId, name: input.name,
                price: input.price, createdAt: Date.now(), updatedAt: null };
            menu.options.push(created);
            return option(created);
        },
        updateStoreProductOption: ({ where, input }, ctx) => {
            const found = findOwned(ctx, menu.options, 'storeProductOptionId', where.storeProductOptionId);
            if (!found) throw fail('NOT_FOUND_RESOURCE', 'no such option');
            Object.assign(found, { name: input.name, price: input.price, updatedAt: Date.now() });
            return option(found);
        },
        deleteStoreProductOption: ({ where }, ctx) => {
            const found = findOwned(ctx, menu.options, 'storeProductOptionId', where.storeProductOptionId);
            if (!found) return false;
            menu.options = menu.options.filter((o) => o !== found);
            for (const p of menu.products) p.options = p.options.filter((id) => id !== found.storeProductOptionId);
            return true;
        },
        synchronizeOrderAgencyStoreProducts: ({ conditions: c }, ctx) => {
            const platform = platformMenuOf(ctx, c);
            if (!platform) return false;
            const now = Date.now();
            // Removes the store's entries the platform lacks, updates or adds the others.
            const take = (entries, list, make) => {
                const kept = list.filter((x) => x.storeId !== c.storeId || entries.some((e) => e.name === x.name));
                for (const e of entries) {
                    const mine = kept.find((x) => x.storeId === c.storeId && x.name === e.name);
                    if (mine) Object.assign(mine, { price: e.price, updatedAt: now });
                    else kept.push(make(e));
                }
                return kept;
            };
            menu.products = take(platform.products, menu.products, (e) => ({
                storeProductId: ids.product++, storeId: c.storeId, categoryId: 12, name: e.name, price: e.price,
                type: 'FOOD', createdAt: now, updatedAt: null, options: [], groups: [],
            }));
            menu.options = take(platform.options, menu.options, (e) => ({
                storeProductOptionId: ids.option++, storeId: c.storeId, name: e.name, price: e.price,
                createdAt: now, updatedAt: null,
            }));
            for (const p of menu.products) {
                p.options = p.options.filter((id) => menu.options.some((o) => o.storeProductOptionId === id));
            }
            return true;
        },
    };
};
