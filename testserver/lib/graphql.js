'use strict';
// The GraphQL endpoint: POST /graphql with {"query", "operationName", "variables"}.
// Replies carry the "timestamp" header (Unix ms of the stand-in's clock) on 2xx.

const fs = require('fs');
const path = require('path');
const { buildSchema, execute, GraphQLError, parse, validate } = require('graphql');

const { clone, newToken } = require('./state');
const { sendJson } = require('./http');

const schemaPath = path.join(__dirname, '..', 'schema.graphql');
// Further areas of the contract live beside it: schema/*.graphql (extend type Query/Mutation)
// with their resolvers in lib/resolvers/*.js, each exporting
// (state, { fail, clone, newToken, registerControl }) => roots.
const schemaDir = path.join(__dirname, '..', 'schema');
const resolversDir = path.join(__dirname, 'resolvers');

function listFiles(dir, ending) {
    if (!fs.existsSync(dir)) return [];
    return fs.readdirSync(dir).filter((f) => f.endsWith(ending)).sort().map((f) => path.join(dir, f));
}

function loadSchemaText() {
    return [schemaPath, ...listFiles(schemaDir, '.graphql')]
        .map((file) => fs.readFileSync(file, 'utf8'))
        .join('\n');
}

// The Money scalar: a whole number of won, both ways (a fraction or text is refused, as the
// server refuses it).
function wholeMoney(value) {
    if (typeof value !== 'number' || !Number.isSafeInteger(value)) {
        throw new TypeError(`Money must be a whole number of won: ${JSON.stringify(value)}`);
    }
    return value;
}

function buildContractSchema() {
    const schema = buildSchema(loadSchemaText());
    const money = schema.getType('Money');
    money.serialize = wholeMoney;
    money.parseValue = wholeMoney;
    money.parseLiteral = (ast) => {
        if (ast.kind !== 'IntValue') throw new TypeError('Money must be a whole number of won');
        return wholeMoney(Number(ast.value));
    };
    return schema;
}

function fail(code, message) {
    return new GraphQLError(message || code, { extensions: { code } });
}

function publicUser(user, tokens) {
    const out = clone(user);
    delete out.password;
    if (tokens) Object.assign(out, tokens);
    return out;
}

function createResolvers(state) {
    const storeWithLists = (store) => ({
        ...clone(store),
        orderAgencyStores: clone(state.orderAgencyStores.filter((s) => s.storeId === store.storeId)),
        deliveryAgencyStores: clone(state.deliveryAgencyStores.filter((s) => s.storeId === store.storeId)),
    });
    const linkWithStore = (link) => ({ ...clone(link), store: storeWithLists(state.storeById(link.storeId)) });
    const linksOf = (userId) =>
        state.storeUsers.filter((l) => l.userId === userId && state.storeById(l.storeId));

    return {
        loginUser: ({ loginId, password }) => {
            const user = state.users.find((u) => u.loginId === loginId);
            if (!user || user.password !== password) {
                throw fail('LOGIN_FAIL_WARNING', 'login id or password does not match');
            }
            if (user.loginBlocked) throw fail('LOGIN_BLOCK', 'login is blocked after repeated failures');
            return publicUser(user, state.issueTokens(user.userId));
        },
        logoutUser: (args, ctx) => {
            ctx.auth();
            state.accessTokens.delete(ctx.token);
            return true;
        },
        registerUser: ({ data }) => {
            if (state.users.some((u) => u.loginId === data.loginId)) throw fail('CONFLICT', 'duplicated user');
            // A verification this stand-in started must be done; it gives the user's name and
            // mobile number (an id it never issued registers without them).
            const identity = state.identityOf(data.identityVerificationId) || { status: 'DONE' };
            if (identity.status !== 'DONE') throw fail('FAILED', 'identity not verified');
            const now = Date.now();
            const user = {
                userId: state.nextUserId++,
                loginId: data.loginId,
                password: data.password,
                name: identity.name || null, email: null, phone: identity.phone || null, role: 'STORE_OWNER',
                isPasswordChangeRequired: false,
                createdAt: now,
                userTermsAgreements: (data.userTermsAgreements || []).map((a) => ({ ...a, checkedAt: now })),
            };
            state.users.push(user);
            return publicUser(user);
        },
        createStoreUser: ({ storeId }, ctx) => {
            const user = ctx.auth();
            if (!state.storeById(storeId)) throw fail('NOT_FOUND_RESOURCE', 'no such store');
            const now = Date.now();
            const status = state.approvesLinks ? 'APPROVED' : 'CREATED';
            const link = { userId: user.userId, storeId, status, createdAt: now, updatedAt: now };
            state.storeUsers.push(link);
            return linkWithStore(link);
        },
        updateUser: ({ data }, ctx) => {
            const user = ctx.auth();
            Object.assign(user, data || {});
            return publicUser(user);
        },
        updateUserAgreements: ({ data }, ctx) => {
            const user = ctx.auth();
            const now = Date.now();
            // Each answer replaces the user's answer of its kind (and channel); the others
            // stay, and the whole list is the reply.
            const kept = user.userTermsAgreements || [];
            const sameKind = (a, b) => a.termsAndPolicyType === b.termsAndPolicyType
                && (a.responseMethod || null) === (b.responseMethod || null);
            for (const answer of data) {
                const item = { ...answer, checkedAt: now };
                const at = kept.findIndex((a) => sameKind(a, item));
                if (at >= 0) kept[at] = item; else kept.push(item);
            }
            user.userTermsAgreements = kept;
            return clone(user.userTermsAgreements);
        },
        changePassword: ({ loginId, newPassword }, ctx) => {
            ctx.auth();
            const user = state.users.find((u) => u.loginId === loginId);
            if (!user) throw fail('NOT_FOUND_RESOURCE', 'no such user');
            user.password = newPassword;
            user.isPasswordChangeRequired = false;
            return publicUser(user);
        },
        skipChangePassword: ({ conditions }, ctx) => {
            ctx.auth();
            const user = state.users.find((u) => u.loginId === conditions.loginId);
            if (!user) throw fail('NOT_FOUND_RESOURCE', 'no such user');
            user.isPasswordChangeRequired = false;
            return publicUser(user);
        },
        generateAccessToken: ({ refreshToken }) => {
            state.renewals++;
            const entry = state.refreshTokens.get(refreshToken);
            if (!entry || entry.revoked) throw fail('NOT_FOUND_RESOURCE', 'refresh token not found');
            const user = state.userById(entry.userId);
            if (state.rotatesRefreshTokens) {
                // The token is spent: only the new one renews from now on.
                state.refreshTokens.delete(refreshToken);
                const tokens = state.issueTokens(entry.userId);
                return { ...publicUser(user), ...tokens, userTermsAgreements: undefined };
            }
            const accessToken = newToken('at');
            state.accessTokens.set(accessToken, { userId: entry.userId, expired: false });
            return { ...publicUser(user), accessToken, refreshToken, userTermsAgreements: undefined };
        },
        isDuplicatedLoginId: ({ conditions }) => state.users.some((u) => u.loginId === conditions.loginId),
        storeUsers: ({ orderOption }, ctx) => {
            const user = ctx.auth();
            if (state.denyStoreUsers) {
                ctx.extraErrors.push({ message: 'authorization denied', extensions: { code: 'AUTHORIZATION_DENY' } });
                return [];
            }
            return linksOf(user.userId).map(linkWithStore);
        },
        userTermsAgreements: (args, ctx) => clone(ctx.auth().userTermsAgreements || []),
        termsAndPolicies: () => clone(state.termsAndPolicies),
        store: ({ conditions }, ctx) => {
            const user = ctx.auth();
            const store = state.storeById(conditions.storeId);
            if (!store) throw fail('NOT_FOUND_RESOURCE', 'no such store');
            if (!linksOf(user.userId).some((l) => l.storeId === store.storeId)) {
                throw fail('AUTHORIZATION_DENY', 'not a user of this store');
            }
            return storeWithLists(store);
        },
        storesByBusinessNumberAndPhone: ({ where, orderOption }, ctx) => {
            ctx.auth();
            let list = state.stores.filter((s) => {
                if (!where) return true;
                if (where.status && s.status !== where.status.toUpperCase()) return false;
                if (where.businessNumber && s.businessNumber !== where.businessNumber) return false;
                if (where.phone && s.phone !== where.phone) return false;
                return true;
            });
            for (const [name, direction] of (orderOption || []).slice().reverse()) {
                list = list.slice().sort((a, b) => {
                    const x = a[name]; const y = b[name];
                    const c = x < y ? -1 : x > y ? 1 : 0;
                    return direction === 'desc' ? -c : c;
                });
            }
            return list.map(storeWithLists);
        },
        updateStore: ({ conditions, data }, ctx) => {
            const user = ctx.auth();
            const store = state.storeById(conditions.storeId);
            if (!store || !linksOf(user.userId).some((l) => l.storeId === store.storeId)) {
                throw fail('NOT_FOUND_RESOURCE', 'no such store');
            }
            for (const [key, value] of Object.entries(data)) {
                store[key] = key === 'countryOfOrigin' && value === null ? '' : value;
            }
            store.updatedAt = Date.now();
            return storeWithLists(store);
        },
        transferMarventoStore: ({ conditions }, ctx) => {
            const user = ctx.auth();
            const account = state.marvento.accounts.find((a) => a.store
                && a.store.code === conditions.marventoStoreId
                && a.store.distributorId === conditions.marventoDistributorCode);
            if (!account) throw fail('NOT_FOUND_RESOURCE', 'no such agency store');
            // Stores this system cannot take over answer with the reason.
            if (account.store.transferError) throw fail(account.store.transferError, 'transfer refused');
            const now = Date.now();
            const status = state.approvesLinks ? 'APPROVED' : 'CREATED';
            const store = {
                ...clone(state.stores[0]),
                storeId: state.nextStoreId++,
                name: account.store.name,
                phone: account.store.phone,
                businessNumber: account.store.businessNumber,
                ownerName: account.store.ownerName,
                ownerPhone: account.store.ownerPhone,
                status,
                manageOrderAgencyId: 'marvento',
                purchaseType: 'DELIVERY_AGENCY',
                saleType: 'DELIVERY_AGENCY',
                createdAt: now,
                updatedAt: now,
            };
            state.stores.push(store);
            state.storeUsers.push({ userId: user.userId, storeId: store.storeId, status, createdAt: now, updatedAt: now });
            return storeWithLists(store);
        },
    };
}

function createGraphqlHandler(state, registerControl) {
    const schema = buildContractSchema();
    const resolvers = createResolvers(state);
    for (const file of listFiles(resolversDir, '.js')) {
        Object.assign(resolvers, require(file)(state, { fail, clone, newToken, registerControl }));
    }

    // A document is parsed and checked against the schema once: the program sends the same few
    // hundred operations again and again (the board's read is 25 KB of text).
    const documents = new Map();
    const maxDocuments = 2000;
    const run = (source, args) => {
        let entry = documents.get(source);
        if (!entry) {
            try {
                const document = parse(source);
                const errors = validate(schema, document);
                entry = errors.length > 0 ? { errors } : { document };
            } catch (err) {
                if (!(err instanceof GraphQLError)) throw err;
                entry = { errors: [err] };
            }
            if (documents.size < maxDocuments) documents.set(source, entry);
        }
        if (entry.errors) return { errors: entry.errors };
        return execute({ schema, document: entry.document, ...args });
    };

    return async (req, res, rawBody) => {
        let request;
        try {
            request = JSON.parse(rawBody.toString('utf8'));
        } catch (err) {
            sendJson(res, 400, { errors: [{ message: `body is not JSON: ${err.message}` }] }, {});
            return;
        }
        const operationName = typeof request.operationName === 'string' ? request.operationName : undefined;
        const taken = state.takeFault('/graphql', operationName);
        await state.waitAsScripted(taken);
        const { fault } = taken;
        if (fault) {
            // A scripted 2xx reply carries the clock header unless it brings headers of its own.
            const headers = fault.status >= 200 && fault.status < 300 && !fault.headers
                ? { [state.timestampHeaderName]: String(state.timestamp()) }
                : fault.headers;
            state.writeFault(res, { ...fault, headers });
            return;
        }

        const auth = (req.headers.authorization || '').match(/^Bearer (.+)$/);
        const token = auth ? auth[1] : null;
        const ctx = {
            token,
            // This server's own address, for the links it issues.
            base: `https://${req.headers.host}`,
            extraErrors: [],
            auth() {
                if (!token) throw fail('UNAUTHENTICATED', 'access token required');
                const entry = state.accessTokens.get(token);
                if (!entry) throw fail('UNAUTHENTICATED', 'unknown access token');
                if (entry.expired) throw fail('EXPIRED_TOKEN', 'access token expired');
                const user = state.userById(entry.userId);
                if (!user) throw fail('UNAUTHENTICATED', 'unknown user');
                return user;
            },
        };
        const result = await run(String(request.query || ''), {
            rootValue: resolvers,
            contextValue: ctx,
            variableValues: request.variables || undefined,
            operationName,
        });
        const out = ctx.extraErrors.length
            ? { ...result, errors: (result.errors || []).concat(ctx.extraErrors) }
            : result;
        sendJson(res, 200, out, { [state.timestampHeaderName]: String(state.timestamp()) });
    };
}

module.exports = { createGraphqlHandler, schemaPath, loadSchemaText, buildContractSchema };
