'use strict';
// In-memory data of the stand-in, seeded from fixtures/, and the scripted faults the tests
// set through the control endpoint.

const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const fixturesDir = path.join(__dirname, '..', 'fixtures');

function loadFixture(name) {
    return JSON.parse(fs.readFileSync(path.join(fixturesDir, name), 'utf8'));
}

function clone(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

function newToken(prefix) {
    return `${prefix}-${crypto.randomBytes(18).toString('base64url')}`;
}

// Does a request (path, operation name) match a fault's filter?
function matches(fault, pathname, operationName) {
    if (fault.path !== undefined && fault.path !== pathname) return false;
    if (fault.operationName !== undefined && fault.operationName !== operationName) return false;
    return true;
}

function createState() {
    const state = {};

    state.reset = () => {
        state.users = loadFixture('users.json');
        state.stores = loadFixture('stores.json');
        state.storeUsers = loadFixture('storeUsers.json');
        const agency = loadFixture('agencyStores.json');
        state.orderAgencyStores = agency.orderAgencyStores;
        state.deliveryAgencyStores = agency.deliveryAgencyStores;
        // Coupling codes handed out ({storeId, orderAgencyId, code, expiredTime}) and how long
        // a new one lives.
        state.couplingCodes = [];
        state.couplingCodeLifeMs = 10 * 60 * 1000;
        state.termsAndPolicies = loadFixture('termsAndPolicies.json');
        state.marvento = loadFixture('marventoAccounts.json');
        state.marventoTokens = new Map(); // token -> account
        state.accessTokens = new Map(); // token -> { userId, expired }
        state.refreshTokens = new Map(); // token -> { userId, revoked }
        state.nextUserId = 1000;
        state.nextStoreId = 1000;
        // Scripted faults, taken in order by matching requests:
        // { path?, operationName?, status, body?, headers?, delayMs?, remaining }
        state.faults = [];
        state.delays = []; // { path?, operationName?, delayMs, hold?, remaining }
        // Requests held until a "release" (or a reset) lets them go on.
        if (state.held) state.held.splice(0).forEach((go) => go());
        state.held = [];
        state.denyStoreUsers = false;
        // A new store link waits for approval ("CREATED") unless the links are approved at once.
        state.approvesLinks = false;
        // A renewal hands out a new refresh token and refuses the one it spent (as a server
        // that rotates refresh tokens does) instead of keeping the one it was given.
        state.rotatesRefreshTokens = false;
        state.clockOffsetMs = 0;
        state.fixedTimestamp = null;
        state.timestampHeaderName = 'timestamp';
        state.requests = [];
        state.logs = [];
        state.renewals = 0;
        state.credentialsInAddress = 0;
    };
    state.reset();
    // Called after every change a request or a timer made (server.js --state-file saves then).
    state.changed = () => {};

    state.timestamp = () =>
        (state.fixedTimestamp !== null ? state.fixedTimestamp : Date.now() + state.clockOffsetMs);

    state.issueTokens = (userId) => {
        const accessToken = newToken('at');
        const refreshToken = newToken('rt');
        state.accessTokens.set(accessToken, { userId, expired: false });
        state.refreshTokens.set(refreshToken, { userId, revoked: false });
        return { accessToken, refreshToken };
    };

    // The identity verification of an id ({ phone, status, name }), kept by the verification
    // resolvers; undefined when unknown.
    state.identityOf = () => undefined;

    state.userById = (userId) => state.users.find((u) => u.userId === userId);
    state.storeById = (storeId) => state.stores.find((s) => s.storeId === storeId);

    state.recordRequest = (req, url, body) => {
        state.requests.push({
            method: req.method,
            path: url.pathname,
            query: url.search,
            headers: req.headers,
            body: body.toString('utf8'),
            at: Date.now(),
        });
        if (state.requests.length > 500) state.requests.shift();
    };

    // Takes the first scripted delay and fault that match; returns the fault or null.
    state.takeFault = (pathname, operationName) => {
        const take = (list) => {
            const index = list.findIndex((f) => matches(f, pathname, operationName));
            if (index < 0) return null;
            const entry = list[index];
            entry.remaining -= 1;
            if (entry.remaining <= 0) list.splice(index, 1);
            return entry;
        };
        const delay = take(state.delays);
        const fault = take(state.faults);
        return { delayMs: delay ? delay.delayMs : 0, hold: Boolean(delay && delay.hold), fault };
    };

    // Waits as a delay scripted it: until a "release" when it holds, then its delayMs.
    state.waitAsScripted = async ({ delayMs, hold }) => {
        if (hold) await new Promise((go) => state.held.push(go));
        if (delayMs > 0) await new Promise((r) => setTimeout(r, delayMs));
    };

    // Faults on the HTTP level for everything that is not GraphQL (GraphQL takes its own after
    // reading the operation name). Returns true when the reply was written.
    state.applyFaults = async (req, url, res) => {
        if (url.pathname === '/graphql' || url.pathname === '/') return false;
        const taken = state.takeFault(url.pathname, undefined);
        await state.waitAsScripted(taken);
        const { fault } = taken;
        if (!fault) return false;
        state.writeFault(res, fault);
        return true;
    };

    state.writeFault = (res, fault) => {
        // A connection cut before any reply, as a server going down leaves it.
        if (fault.reset) {
            res.socket.destroy();
            return;
        }
        const body = fault.body === undefined ? '' : (typeof fault.body === 'string' ? fault.body : JSON.stringify(fault.body));
        const buf = Buffer.from(body, 'utf8');
        res.writeHead(fault.status || 500, {
            'Content-Type': fault.contentType || 'text/plain; charset=utf-8',
            'Content-Length': buf.length,
            ...(fault.headers || {}),
        });
        res.end(buf);
    };

    state.registerControls = (register) => {
        register('reset', () => { state.reset(); return { ok: true }; });
        // {status?, count?, path?, operationName?, body?, headers?, contentType?, reset?}
        register('fail', (b) => {
            state.faults.push({
                reset: Boolean(b.reset),
                status: b.status || 500,
                remaining: b.count || 1,
                path: b.path,
                operationName: b.operationName,
                body: b.body,
                headers: b.headers,
                contentType: b.contentType,
            });
            return { ok: true, pending: state.faults.length };
        });
        // {delayMs, hold?, count?, path?, operationName?}: with hold the requests wait for a
        // "release" before their delayMs.
        register('delay', (b) => {
            state.delays.push({ delayMs: b.delayMs || 0, hold: b.hold === true, remaining: b.count || 1, path: b.path, operationName: b.operationName });
            return { ok: true };
        });
        // Lets the held requests go on, and drops the holds that no request took yet.
        register('release', () => {
            state.delays = state.delays.filter((d) => !d.hold);
            const released = state.held.length;
            state.held.splice(0).forEach((go) => go());
            return { ok: true, released };
        });
        // How many requests wait for a "release".
        register('held', () => ({ ok: true, held: state.held.length }));
        register('clearFaults', () => {
            state.faults = [];
            state.delays = [];
            state.held.splice(0).forEach((go) => go());
            return { ok: true };
        });
        // {token?}: expires one access token, or all issued so far.
        register('expireTokens', (b) => {
            let count = 0;
            for (const [token, entry] of state.accessTokens) {
                if (b.token === undefined || b.token === token) { entry.expired = true; count++; }
            }
            return { ok: true, expired: count };
        });
        register('revokeRefreshTokens', () => {
            for (const entry of state.refreshTokens.values()) entry.revoked = true;
            return { ok: true };
        });
        register('rotateRefreshTokens', (b) => { state.rotatesRefreshTokens = b.rotate !== false; return { ok: true }; });
        register('denyStoreUsers', (b) => { state.denyStoreUsers = b.deny !== false; return { ok: true }; });
        register('approveLinks', (b) => { state.approvesLinks = b.approve !== false; return { ok: true }; });
        // {offsetMs?, timestamp?, headerName?}: what the "timestamp" reply header says.
        register('clock', (b) => {
            if (b.offsetMs !== undefined) state.clockOffsetMs = Number(b.offsetMs);
            state.fixedTimestamp = b.timestamp === undefined ? null : b.timestamp;
            if (b.headerName !== undefined) state.timestampHeaderName = String(b.headerName);
            return { ok: true, timestamp: state.timestamp() };
        });
        // {path?, clear?}: the requests received (method, path, query, headers, body).
        register('requests', (b) => {
            const list = state.requests.filter((r) => b.path === undefined || r.path === b.path);
            if (b.clear) state.requests = [];
            return list;
        });
        register('logs', (b) => {
            const list = state.logs.slice();
            if (b.clear) state.logs = [];
            return list;
        });
        register('stats', () => ({
            renewals: state.renewals,
            pendingFaults: state.faults.length,
            credentialsInAddress: state.credentialsInAddress,
        }));
        // {users?, stores?, storeUsers?, orderAgencyStores?, deliveryAgencyStores?}: replaces data.
        register('seed', (b) => {
            for (const key of ['users', 'stores', 'storeUsers', 'orderAgencyStores', 'deliveryAgencyStores', 'termsAndPolicies']) {
                if (Array.isArray(b[key])) state[key] = clone(b[key]);
            }
            return { ok: true };
        });
        // The platform's program took a coupling code: {storeId, orderAgencyId, code}. A live
        // code links the store (DONE) and the store's room hears
        // ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED; a wrong or expired code changes nothing.
        register('couplingCode.use', (b) => {
            const now = Date.now() + (state.clockOffsetMs || 0);
            const issued = state.couplingCodes.find((k) => k.storeId === b.storeId
                && k.orderAgencyId === b.orderAgencyId && k.code === b.code && k.expiredTime > now);
            if (!issued) return { linked: false };
            state.couplingCodes = state.couplingCodes.filter((k) => k !== issued);
            let link = state.orderAgencyStores.find((l) => l.storeId === b.storeId
                && l.orderAgencyId === b.orderAgencyId);
            if (!link) {
                link = {
                    orderAgencyId: b.orderAgencyId, orderAgencyStoreId: `${b.orderAgencyId}-${b.storeId}`,
                    storeId: b.storeId, orderAgencyStoreName: (state.storeById(b.storeId) || {}).name || '',
                    isOpened: true, mappingStatus: 'DONE', createdAt: now, updatedAt: now,
                };
                state.orderAgencyStores.push(link);
            } else {
                Object.assign(link, { mappingStatus: 'DONE', updatedAt: now });
            }
            const data = { storeId: b.storeId, orderAgencyId: b.orderAgencyId, mappingStatus: 'DONE' };
            if (register.emitEvent) register.emitEvent('STORE_INFO', b.storeId, 'ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED', data);
            return { linked: true };
        });
        // {lifeMs}: how long the next coupling codes live.
        register('couplingCode.life', (b) => {
            state.couplingCodeLifeMs = Number(b.lifeMs);
            return { ok: true };
        });
        register('data', () => ({
            users: state.users, stores: state.stores, storeUsers: state.storeUsers,
        }));
    };

    return state;
}

module.exports = { createState, clone, newToken };
