'use strict';
// Resolvers of schema/deposits.graphql: delivery conditions and deposits of the agency stores,
// hub phones, the five withdrawal steps, identity and phone verifications, forgotten login
// IDs, client reports, deposit histories and VAT report periods. Data: fixtures/deposits/.

const fs = require('fs');
const path = require('path');

const fixturesDir = path.join(__dirname, '..', '..', 'fixtures', 'deposits');

function loadFixture(name) {
    const value = JSON.parse(fs.readFileSync(path.join(fixturesDir, name), 'utf8'));
    delete value._comment;
    return value;
}

const digits = (text) => String(text || '').replace(/\D/g, '');

module.exports = (state, { fail, clone, newToken, registerControl }) => {
    let data;
    const load = () => {
        data = {
            conditions: loadFixture('conditions.json'),
            deposits: loadFixture('deposits.json'),
            hubPhones: loadFixture('hubPhones.json'),
            withdrawal: loadFixture('withdrawal.json'),
            verifications: loadFixture('verifications.json'),
            histories: loadFixture('depositHistories.json'),
            vatPeriods: loadFixture('vatPeriods.json'),
            smsVerifications: new Map(), // key -> { account, sentAt, used }
            smsFailures: new Map(), // account -> { count, lockedUntil }
            enforcesMaintenance: false,
            withdrawalKeys: new Map(), // key -> { account, issuedAt }
            nextSmsKey: 5001,
            identityVerifications: new Map(), // id -> { phone, status }
            nextIdentityId: 1,
            phoneCodes: new Map(), // phone digits -> { code, expiresAt }
        };
        state.clientInfoHistories = [];
    };
    load();
    // Registration reads the verified identity (its name and number).
    state.identityOf = (id) => data.identityVerifications.get(id);
    // The outcome of a phone's verifications, now and for those already started:
    // {phone, status ("DONE", "NOT_YET", "FAIL")}.
    // {storeId, periods}: the store's VAT report download periods ({startAt, endAt} in Unix ms);
    // "open" instead of periods opens one around the stand-in's now.
    registerControl('vatPeriods', (b) => {
        const now = state.timestamp();
        const periods = b.open
            ? [{ vatReportDownloadPeriodId: 90, startAt: now - 86400000, endAt: now + 7 * 86400000,
                createdAt: now, updatedAt: null }]
            : (b.periods || []);
        state.setVatPeriods(b.storeId, periods);
        return { ok: true, periods };
    });
    registerControl('identityVerification', (b) => {
        const phone = digits(b.phone);
        data.verifications.identityStatusByPhone[phone] = b.status;
        for (const entry of data.identityVerifications.values()) {
            if (entry.phone === phone) entry.status = b.status;
        }
        return { ok: true };
    });
    // The outcome and name a verification of APhone starts with; a demo run verifies any mobile
    // number at once.
    const identityStart = (phone) => {
        const status = data.verifications.identityStatusByPhone[phone]
            || (state.demoIdentities && /^01\d{8,9}$/.test(phone) ? 'DONE' : undefined);
        const name = data.verifications.identityNameByPhone[phone] || data.verifications.defaultName;
        return { status, name };
    };
    // An agency store's whole balance history ('storeId:agencyId' -> rows), replacing the
    // fixture's; the demo store dates its own around the stand-in's now.
    state.setDepositHistories = (key, rows) => {
        data.histories[key] = clone(rows);
    };
    // {storeId, deliveryAgencyId, rows}: the agency store's balance history.
    registerControl('depositHistories', (b) => {
        state.setDepositHistories(`${b.storeId}:${b.deliveryAgencyId}`, b.rows || []);
        return { ok: true };
    });
    // A store's VAT report download periods, replacing the fixture's.
    state.setVatPeriods = (storeId, periods) => {
        data.vatPeriods[String(storeId)] = clone(periods);
    };
    // The rows one agency answers for a store: the condition and the deposit (each replaced when
    // given, removed when null, kept when absent). Tests and the demo store use it.
    state.setAgencyRows = (storeId, deliveryAgencyId, { condition, deposit } = {}) => {
        const put = (table, row) => {
            if (row === undefined) return;
            const key = String(storeId);
            const rows = (table[key] || []).filter((r) => r.deliveryAgencyId !== deliveryAgencyId);
            if (row !== null) rows.push({ ...row, deliveryAgencyId });
            table[key] = rows;
        };
        put(data.conditions, condition);
        put(data.deposits, deposit);
    };
    // A withdrawal account's owner and conditions, merged into what the fixture gives (a
    // missing account is made): {storeId, deliveryAgencyId, owner?, info?, replyWithoutDeposit?}.
    state.setWithdrawalAccount = (b) => {
        const key = `${b.storeId}:${b.deliveryAgencyId}`;
        const account = data.withdrawal.accounts[key] || (data.withdrawal.accounts[key] = { owner: {}, info: {} });
        if (b.owner) Object.assign(account.owner, b.owner);
        if (b.info) account.info = { ...(account.info || {}), ...b.info };
        if (b.replyWithoutDeposit !== undefined) account.replyWithoutDeposit = !!b.replyWithoutDeposit;
        return account;
    };
    registerControl('withdrawalAccount', (b) => {
        state.setWithdrawalAccount(b);
        return { ok: true };
    });
    // {enforce}: the owner read and the withdrawal refuse in the account's bank maintenance
    // window on the stand-in's clock (Korean time). Off by default: a fixed window would meet
    // the wall clock of a test run now and then.
    registerControl('bankMaintenance', (b) => {
        data.enforcesMaintenance = b.enforce !== false;
        return { ok: true };
    });
    // {storeId, deliveryAgencyId}: the failed code checks the agency counts and its lock.
    registerControl('smsFailures', (b) => {
        const entry = data.smsFailures.get(`${b.storeId}:${b.deliveryAgencyId}`) || { count: 0, lockedUntil: 0 };
        return { count: entry.count, locked: now() < entry.lockedUntil };
    });
    // {storeId, deliveryAgencyId, condition?, deposit?}
    registerControl('agencyRows', (b) => {
        state.setAgencyRows(Number(b.storeId), b.deliveryAgencyId, b);
        return { ok: true };
    });
    // The control endpoint's "reset" puts these back too.
    const baseReset = state.reset;
    state.reset = () => {
        baseReset();
        load();
    };

    const now = () => state.timestamp();

    // The signed-in user must be linked to the store.
    const authStore = (ctx, storeId) => {
        const user = ctx.auth();
        if (!state.storeById(storeId)) throw fail('NOT_FOUND_RESOURCE', 'no such store');
        if (!state.storeUsers.some((l) => l.userId === user.userId && l.storeId === storeId)) {
            throw fail('AUTHORIZATION_DENY', 'not a user of this store');
        }
        return user;
    };

    const rowsOf = (table, storeId, deliveryAgencyId) =>
        clone(table[String(storeId)] || []).filter(
            (row) => deliveryAgencyId === undefined || deliveryAgencyId === null || row.deliveryAgencyId === deliveryAgencyId);

    const accountOf = ({ storeId, deliveryAgencyId }) => {
        const account = data.withdrawal.accounts[`${storeId}:${deliveryAgencyId}`];
        if (!account) throw fail('NOT_FOUND_RESOURCE', 'no withdrawal account at this agency');
        return account;
    };

    // A withdrawal account key of step 3 that is still valid for this agency store.
    const validWithdrawalKey = (conditions) => {
        const entry = data.withdrawalKeys.get(conditions.withdrawalAccountKey);
        if (!entry || entry.account !== `${conditions.storeId}:${conditions.deliveryAgencyId}`) {
            return { reason: 'INVALID_WITHDRAWAL_ACCOUNT_KEY' };
        }
        if (now() > entry.issuedAt + data.withdrawal.withdrawalExpiredSeconds * 1000) {
            return { reason: 'WITHDRAWAL_ACCOUNT_KEY_EXPIRED' };
        }
        return { entry };
    };

    // The agency's lock of the SMS verification: five wrong codes in a row lock it for three
    // minutes.
    const kSmsFailureLimit = 5;
    const kSmsLockMs = 3 * 60 * 1000;
    const smsLocked = (account) => now() < ((data.smsFailures.get(account) || {}).lockedUntil || 0);
    const smsFailed = (account) => {
        const entry = data.smsFailures.get(account) || { count: 0, lockedUntil: 0 };
        entry.count += 1;
        if (entry.count >= kSmsFailureLimit) {
            entry.lockedUntil = now() + kSmsLockMs;
            entry.count = 0;
        }
        data.smsFailures.set(account, entry);
    };

    // The banks' daily maintenance window from start to end ("HH:mm[:ss]", Korean time), both
    // edges inside; a start later in the day than the end runs over midnight.
    const secondOfDay = (text) => {
        const m = /^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$/.exec(String(text || ''));
        return m ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3] || 0) : null;
    };
    const inMaintenance = (start, end) => {
        if (!data.enforcesMaintenance) return false;
        const s = secondOfDay(start); const e = secondOfDay(end);
        if (s === null || e === null) return false;
        const kst = new Date(now() + 9 * 3600 * 1000);
        const t = kst.getUTCHours() * 3600 + kst.getUTCMinutes() * 60 + kst.getUTCSeconds();
        return s <= e ? s <= t && t <= e : t >= s || t <= e;
    };

    const codeIsValid = (phone, code) => {
        const sent = data.phoneCodes.get(digits(phone));
        return !!sent && sent.code === code && now() <= sent.expiresAt;
    };

    const sendCode = (phone) => {
        const expiresAt = now() + data.verifications.codeLifetimeSeconds * 1000;
        data.phoneCodes.set(digits(phone), { code: data.verifications.verificationCode, expiresAt });
        return expiresAt;
    };

    const maskLoginId = (id) => (id.length <= 3 ? id : id.slice(0, 3) + '*'.repeat(id.length - 3));
    const loginIdsOf = ({ name, phone }) =>
        data.verifications.loginIds.filter((e) => e.name === name && e.phone === digits(phone));

    const historyRows = (c) => {
        const rows = clone(data.histories[`${c.storeId}:${c.deliveryAgencyId}`] || []);
        return rows.filter((r) => r.createdAt >= c.startAt && r.createdAt <= c.endAt
            && (c.filters.length === 0 || c.filters.includes(r.category)));
    };

    return {
        deliveryCondition: ({ storeId, deliveryAgencyId }, ctx) => {
            authStore(ctx, storeId);
            return rowsOf(data.conditions, storeId, deliveryAgencyId).map((row) => {
                if (row.pickupMinimumAfterMinutes !== undefined) {
                    row.pickupMinimumAt = now() + row.pickupMinimumAfterMinutes * 60000;
                    delete row.pickupMinimumAfterMinutes;
                }
                return row;
            });
        },
        storeDeposit: ({ storeId, deliveryAgencyId }, ctx) => {
            authStore(ctx, storeId);
            return rowsOf(data.deposits, storeId, deliveryAgencyId);
        },
        deliveryAgencyCallCenterHubPhone: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const phone = (data.hubPhones[String(conditions.storeId)] || {})[conditions.deliveryAgencyId];
            if (!phone) throw fail('NOT_FOUND_RESOURCE', 'no hub phone for this agency store');
            return { callCenterHubPhone: phone };
        },

        // Withdrawal, steps 1 to 5.
        deliveryAgencyStoreOwnerPhone: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const { owner } = accountOf(conditions);
            if (inMaintenance(owner.bankMaintenanceStartTime, owner.bankMaintenanceEndTime)) {
                throw fail('BANK_MAINTENANCE_TIME', 'the banks are in their maintenance window');
            }
            return clone(owner);
        },
        requestDeliveryAgencySmsVerification: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const account = accountOf(conditions);
            if (account.smsRefusal) return { isSend: false, reason: account.smsRefusal };
            if (smsLocked(`${conditions.storeId}:${conditions.deliveryAgencyId}`)) {
                return { isSend: false, reason: 'SMS_VERIFICATION_LOCKED' };
            }
            const key = data.nextSmsKey++;
            data.smsVerifications.set(key, {
                account: `${conditions.storeId}:${conditions.deliveryAgencyId}`, sentAt: now(), used: false,
            });
            return { isSend: true, verificationSmsKey: key, verificationSmsExpiredSeconds: data.withdrawal.smsExpiredSeconds };
        },
        verifyDeliveryAgencySmsCode: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const accountKey = `${conditions.storeId}:${conditions.deliveryAgencyId}`;
            if (smsLocked(accountKey)) return { isVerified: false, reason: 'SMS_VERIFICATION_LOCKED' };
            const sms = data.smsVerifications.get(conditions.verificationSmsKey);
            if (!sms || sms.used || sms.account !== accountKey) {
                smsFailed(accountKey);
                return { isVerified: false, reason: 'NOT_FOUND_SMS_VERIFICATION' };
            }
            if (now() > sms.sentAt + data.withdrawal.smsExpiredSeconds * 1000) {
                smsFailed(accountKey);
                return { isVerified: false, reason: 'EXPIRED_SMS_CODE' };
            }
            if (conditions.smsCode !== data.withdrawal.smsCode) {
                smsFailed(accountKey);
                return { isVerified: false, reason: 'INVALID_SMS_CODE' };
            }
            data.smsFailures.delete(accountKey);
            sms.used = true;
            const key = newToken('wak');
            data.withdrawalKeys.set(key, { account: sms.account, issuedAt: now() });
            return { isVerified: true, withdrawalAccountKey: key, withdrawalExpiredSeconds: data.withdrawal.withdrawalExpiredSeconds };
        },
        deliveryAgencyWithdrawalAccountInfo: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const account = accountOf(conditions);
            const { reason } = validWithdrawalKey(conditions);
            if (reason) throw fail(reason, 'the withdrawal account key is not valid');
            return clone(account.info);
        },
        requestDeliveryAgencyWithdrawal: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const account = accountOf(conditions);
            const { reason } = validWithdrawalKey(conditions);
            if (reason) return { isRequested: false, reason };
            const info = account.info;
            const amount = conditions.withdrawalAmount;
            if (amount < info.oneTimeWithdrawalMinAmount) return { isRequested: false, reason: 'LESS_THAN_MIN_AMOUNT' };
            if (amount > info.oneTimeWithdrawalMaxAmount) return { isRequested: false, reason: 'EXCEEDED_MAX_AMOUNT' };
            if (amount > info.withdrawalPossibleAmount) return { isRequested: false, reason: 'EXCEEDED_WITHDRAWAL_POSSIBLE_AMOUNT' };
            // The remaining limits, where the account has them.
            const over = (limit) => limit !== undefined && limit !== null && amount > limit;
            if (over(info.dailyRemainingLimitAmount) || over(info.monthlyRemainingLimitAmount)
                || (info.countRemainingLimitAmount !== undefined && info.countRemainingLimitAmount < 1)) {
                return { isRequested: false, reason: 'EXCEEDED_LIMIT' };
            }
            if (inMaintenance(info.bankMaintenanceStartTime, info.bankMaintenanceEndTime)) {
                return { isRequested: false, reason: 'BANK_MAINTENANCE_TIME' };
            }
            info.deposit -= amount;
            info.withdrawalPossibleAmount -= amount;
            if (info.dailyRemainingLimitAmount !== undefined) info.dailyRemainingLimitAmount -= amount;
            if (info.monthlyRemainingLimitAmount !== undefined) info.monthlyRemainingLimitAmount -= amount;
            if (info.countRemainingLimitAmount !== undefined) info.countRemainingLimitAmount -= 1;
            state.withdrawalRequests = (state.withdrawalRequests || 0) + 1;
            return account.replyWithoutDeposit
                ? { isRequested: true, withdrawalAmount: amount }
                : { isRequested: true, withdrawalAmount: amount, deposit: info.deposit };
        },

        // Identity verification and codes sent by text message; none needs a sign-in.
        requestIdentityVerificationByPhone: ({ conditions }) => {
            const phone = digits(conditions.phone);
            const { status, name } = identityStart(phone);
            if (!status) return '';
            const id = `iv-${String(data.nextIdentityId++).padStart(4, '0')}`;
            data.identityVerifications.set(id, { phone, status, name });
            return id;
        },
        requestIdentityVerificationByLoginId: ({ conditions }) => {
            if (!/^[A-Za-z0-9]+$/.test(String(conditions.loginId))) {
                throw fail('INVALID_INPUT', 'not a login id');
            }
            const user = state.users.find((u) => u.loginId === conditions.loginId);
            if (!user || !user.phone) return { phone: null, identityVerificationId: null };
            const id = `iv-${String(data.nextIdentityId++).padStart(4, '0')}`;
            const status = identityStart(digits(user.phone)).status || 'NOT_YET';
            data.identityVerifications.set(id, { phone: digits(user.phone), status, name: user.name });
            return { phone: user.phone, identityVerificationId: id };
        },
        checkIdentityVerification: ({ conditions }) => {
            const entry = data.identityVerifications.get(conditions.identityVerificationId);
            if (!entry) return { isSuccess: false, status: null };
            return { isSuccess: entry.status === 'DONE', status: entry.status };
        },
        generateTemporaryToken: ({ conditions }) => {
            const user = state.users.find((u) => u.loginId === conditions.loginId);
            const phone = digits(conditions.phone);
            const identity = data.identityVerifications.get(conditions.identityVerificationId);
            const verified = (identity && identity.status === 'DONE' && identity.phone === phone)
                || codeIsValid(phone, conditions.identityVerificationId);
            if (!user || digits(user.phone) !== phone || !verified) return { accessToken: null };
            const token = newToken('tt');
            // Good for the password change only, like an access token of that user.
            state.accessTokens.set(token, { userId: user.userId, expired: false });
            return { accessToken: token };
        },
        sendVerificationCodeToPhone: ({ phone }) => {
            if (!/^01\d{8,9}$/.test(digits(phone))) return { isSuccess: false };
            return { isSuccess: true, expiredAt: sendCode(phone) };
        },
        sendVerificationCodeToPhoneForChangePassword: ({ conditions }) => {
            const user = state.users.find((u) => u.loginId === conditions.loginId);
            if (!user || !user.phone) return { isSuccess: false };
            return { isSuccess: true, expiredAt: sendCode(user.phone), phone: user.phone };
        },
        isVerifyVerificationCodeTypePhone: ({ phone, verificationCode }) => ({
            isVerify: codeIsValid(phone, verificationCode),
        }),
        findLoginId: ({ conditions }) =>
            loginIdsOf(conditions).map((e) => ({ loginId: maskLoginId(e.loginId), lastLoginAt: e.lastLoginAt })),
        findFullLoginId: ({ conditions }) => {
            if (!codeIsValid(conditions.phone, conditions.verificationCode)) {
                throw fail('INVALID_VERIFICATION_CODE', 'the verification code does not match');
            }
            return loginIdsOf(conditions).map((e) => ({ loginId: e.loginId, lastLoginAt: e.lastLoginAt }));
        },

        createStoreClientInfoHistory: ({ data: report }, ctx) => {
            authStore(ctx, report.storeId);
            state.clientInfoHistories.push(clone(report));
            return true;
        },

        deliveryAgencyDepositHistory: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            const rows = historyRows(conditions).sort((a, b) =>
                (conditions.sortType === 'DESC' ? b.createdAt - a.createdAt : a.createdAt - b.createdAt));
            const limit = Math.max(1, conditions.limit);
            const page = Math.max(1, conditions.pageNumber);
            return {
                meta: { totalCount: rows.length, totalPageCount: Math.ceil(rows.length / limit) },
                rows: rows.slice((page - 1) * limit, page * limit),
            };
        },
        deliveryAgencyDepositTotalTransaction: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            return { depositTotalTransaction: historyRows(conditions).reduce((sum, r) => sum + r.transactionAmount, 0) };
        },
        vatReportDownloadPeriods: ({ conditions }, ctx) => {
            authStore(ctx, conditions.storeId);
            return clone(data.vatPeriods[String(conditions.storeId)] || []);
        },
    };
};
