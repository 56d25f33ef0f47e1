'use strict';
// REST endpoints of the stand-in: the delivery agency's account service (password grant and
// the account's store), a log sink that keeps what the program posts, the prepared Excel files
// and the VAT report files.

const { clone, newToken } = require('./state');
const { sendJson: json } = require('./http');

function createRestHandlers(state) {
    return async (req, res, url, body) => {
        if (req.method === 'POST' && url.pathname === '/api/v1/auth/token') {
            // Credentials belong in the form body; a grant with any of them in the address is
            // refused and counted (the tests assert that none ever came).
            const secrets = state.marvento.accounts.map((a) => a.password)
                .concat(state.marvento.clients.map((c) => c.clientSecret));
            let address = req.url;
            try { address = decodeURIComponent(req.url); } catch { /* kept as sent */ }
            if (['username', 'password', 'client_id', 'client_secret'].some((k) => url.searchParams.has(k))
                || secrets.some((secret) => address.includes(secret))) {
                state.credentialsInAddress++;
                json(res, 400, { error: 'invalid_request', error_description: 'credentials in the URL' });
                return true;
            }
            const type = String(req.headers['content-type'] || '');
            if (!type.startsWith('application/x-www-form-urlencoded')) {
                json(res, 400, { error: 'invalid_request', error_description: 'form body expected' });
                return true;
            }
            const form = new URLSearchParams(body.toString('utf8'));
            const client = state.marvento.clients.find((c) =>
                c.clientId === form.get('client_id') && c.clientSecret === form.get('client_secret'));
            if (form.get('grant_type') !== 'password' || !client) {
                json(res, 401, { error: 'invalid_client' });
                return true;
            }
            const account = state.marvento.accounts.find((a) =>
                a.username === form.get('username') && a.password === form.get('password')
                && a.accountType === form.get('accountType'));
            if (!account) {
                json(res, 400, { error: 'invalid_grant', error_description: 'bad credentials' });
                return true;
            }
            const token = newToken('mv');
            state.marventoTokens.set(token, account);
            json(res, 200, { access_token: token, token_type: 'bearer', expires_in: 3600 });
            return true;
        }
        if (req.method === 'GET' && url.pathname === '/api/v1/stores/me') {
            const auth = (req.headers.authorization || '').match(/^Bearer (.+)$/);
            const account = auth && state.marventoTokens.get(auth[1]);
            if (!account) {
                json(res, 401, { error: 'unauthorized' });
                return true;
            }
            if (!account.store) {
                json(res, 404, { error: 'no store for this account' });
                return true;
            }
            const store = clone(account.store);
            delete store.transferError;
            json(res, 200, { data: store });
            return true;
        }
        if (req.method === 'POST' && /^\/(api\/)?(v1\/)?logs?$/.test(url.pathname)) {
            let entry;
            try { entry = JSON.parse(body.toString('utf8')); } catch { entry = body.toString('utf8'); }
            state.logs.push({ path: url.pathname, headers: req.headers, entry });
            if (state.logs.length > 1000) state.logs.shift();
            json(res, 200, { ok: true });
            return true;
        }
        // A prepared Excel file (downloadOrders announces it): a few fixed bytes of a workbook's
        // zip container, the same for every name.
        if (req.method === 'GET' && url.pathname.startsWith('/downloads/')) {
            const name = decodeURIComponent(url.pathname.slice('/downloads/'.length));
            if (!/^[A-Za-z0-9._-]+\.xlsx$/.test(name)) {
                json(res, 404, { error: 'no such file' });
                return true;
            }
            const bytes = Buffer.from(`PK\u0003\u0004dalvenor-standin-workbook:${name}`, 'latin1');
            res.writeHead(200, {
                'Content-Type': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
                'Content-Length': bytes.length,
            });
            res.end(bytes);
            return true;
        }
        // The VAT report files of an agency store ("<agency store id>_01.xlsx" and "_02"): a few
        // fixed bytes of a workbook's zip container. Like the real static host it asks for no
        // credentials; tests script other answers (302, 404, 500) with the "fail" control.
        const surtax = url.pathname.match(/^\/static\/surtax\/([A-Za-z0-9-]+_0[12]\.xlsx)$/);
        if (req.method === 'GET' && surtax) {
            const bytes = Buffer.from(`PK\u0003\u0004dalvenor-standin-vat-report:${surtax[1]}`, 'latin1');
            res.writeHead(200, {
                'Content-Type': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
                'Content-Length': bytes.length,
            });
            res.end(bytes);
            return true;
        }
        return false;
    };
}

module.exports = { createRestHandlers };
