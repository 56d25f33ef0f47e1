'use strict';
// --state-file <path>: what a stopped stand-in keeps for its next start, so that a program that
// was signed in before the stop is still signed in after it, a user who signed up (with the store
// links made) can sign in again, and the orders made before the stop are still there: the users,
// stores and their links, the access and refresh tokens, the orders with the ids they count on.
// Written after every change (a temporary file renamed over the old one, so that a killed
// stand-in leaves the last whole state), read once at start. Without the option nothing is kept.

const fs = require('fs');

// The accounts a sign-up, a store link or a store update changes, and the ids new ones count on.
const kAccountKeys = ['users', 'stores', 'storeUsers', 'orderAgencyStores', 'deliveryAgencyStores',
    'nextUserId', 'nextStoreId'];

function attachStateFile(state, file) {
    const save = () => {
        const data = {
            accessTokens: [...state.accessTokens],
            refreshTokens: [...state.refreshTokens],
            orders: state.ordersSnapshot(),
        };
        for (const key of kAccountKeys) data[key] = state[key];
        const temporary = `${file}.tmp`;
        fs.writeFileSync(temporary, JSON.stringify(data));
        fs.renameSync(temporary, file);
    };
    const load = () => {
        if (!fs.existsSync(file)) return false;
        const data = JSON.parse(fs.readFileSync(file, 'utf8'));
        state.accessTokens = new Map(data.accessTokens || []);
        state.refreshTokens = new Map(data.refreshTokens || []);
        if (data.orders && Array.isArray(data.orders.orders)) state.restoreOrders(data.orders);
        for (const key of kAccountKeys) {
            if (data[key] !== undefined && data[key] !== null) state[key] = data[key];
        }
        return true;
    };
    load();
    state.changed = save;
    return { save, load };
}

module.exports = { attachStateFile };
