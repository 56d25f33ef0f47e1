'use strict';
// REST and static routes of the store's small records:
// - GET /static/ads/ad-guide.json: the advertisement guide ("{{base}}" in it becomes this
//   server's own https://host:port, so image URLs point back here);
// - GET /static/ads/images/<name>: the guide's images (huge.png is made on the fly, 6 MiB);
// - GET /static/pages/order-map/index.html: the order map page (the four coordinates of its
//   query shown as text; the real page draws the route);
// - GET /static/drop-images/<name>: the riders' delivery photos ("door.png", drawn here, and
//   those a test gives; the query is ignored, as a photo host's signature would be);
// - GET /static/pages/terms/index.html: the terms and policies page (a short stand-in text);
// - POST /api/address/search and /api/v2/address/search: the address service. Both want the
//   headers "user-identifier" (a MAC address, six hex pairs joined by "-") and "x-api-key"
//   (the environment's test key); anything else is refused with 401.
// Controls: "adGuide" {guide} replaces the guide; "addressSearches" {clear?} lists the searches;
// "dropImage" {name, base64} serves those bytes as that delivery photo (until "reset").

const fs = require('fs');
const path = require('path');

const { recordsOf, fixturesDir } = require('./records-data');
const { deliveryPhotoPng } = require('./pictures');

const kApiKey = 'test-pellow-api-key';
const kMacPattern = /^[0-9A-F]{2}(-[0-9A-F]{2}){5}$/i;
const kHugeImageBytes = 6 * 1024 * 1024;
const kDropImageName = /^[A-Za-z0-9_-]+\.(jpg|jpeg|png)$/i;
let demoDropImage = null;

function send(res, status, body, type) {
    const buf = Buffer.isBuffer(body) ? body : Buffer.from(body, 'utf8');
    res.writeHead(status, { 'Content-Type': type, 'Content-Length': buf.length });
    res.end(buf);
}

function sendJson(res, status, value) {
    send(res, status, JSON.stringify(value), 'application/json; charset=utf-8');
}

const includes = (text, word) => String(text || '').includes(word);

function matchArea(address, area) {
    for (const key of ['siDo', 'siGunGu', 'eupMyeonDong']) {
        if (area[key] !== undefined && address[key] !== area[key]) return false;
    }
    if (area.ri !== undefined && area.ri !== '' && address.ri !== area.ri) return false;
    return true;
}

function search(records, body, v2) {
    let list = records.addresses.filter((a) =>
        (Array.isArray(body.filters) ? body.filters.some((f) => matchArea(a, f)) : matchArea(a, body)));
    if (Array.isArray(body.choseong)) list = list.filter((a) => body.choseong.includes(a.choseong));
    if (body.buildingType) list = list.filter((a) => (a.buildingTypes || []).includes(body.buildingType));
    if (body.searchWord) {
        list = list.filter((a) => includes(a.buildingName, body.searchWord)
            || includes(a.roadAddress, body.searchWord) || includes(a.jibunAddress, body.searchWord));
    }
    if (!v2) {
        const offset = Number(body._offset) || 0;
        const limit = body._limit === undefined ? 100 : Number(body._limit);
        list = list.slice(offset, offset + limit);
    }
    return list;
}

function createRecordsRestHandlers(state, registerControl) {
    registerControl('adGuide', (b) => {
        recordsOf(state).adGuide = b.guide;
        return { ok: true };
    });
    registerControl('dropImage', (b) => {
        if (!kDropImageName.test(String(b.name || ''))) return { ok: false, error: 'bad name' };
        recordsOf(state).dropImages.set(b.name, Buffer.from(String(b.base64 || ''), 'base64'));
        return { ok: true };
    });
    registerControl('addressSearches', (b) => {
        const records = recordsOf(state);
        const list = records.addressSearches.slice();
        if (b.clear) records.addressSearches = [];
        return list;
    });

    return async (req, res, url, body) => {
        const records = recordsOf(state);
        if (req.method === 'GET' && url.pathname === '/static/ads/ad-guide.json') {
            const base = `https://${req.headers.host}`;
            const text = JSON.stringify(records.adGuide).split('{{base}}').join(base);
            send(res, 200, text, 'application/json; charset=utf-8');
            return true;
        }
        if (req.method === 'GET' && url.pathname === '/static/pages/order-map/index.html') {
            const number = (name) => {
                const value = Number(url.searchParams.get(name));
                return Number.isFinite(value) ? value.toFixed(7) : '-';
            };
            const from = `${number('from_lat')}, ${number('from_lng')}`;
            const to = `${number('to_lat')}, ${number('to_lng')}`;
            send(res, 200, `<!doctype html><meta charset="utf-8"><title>주문 지도</title>`
                + `<p>가게 ${from}</p><p>배달지 ${to}</p>`, 'text/html; charset=utf-8');
            return true;
        }
        const photo = url.pathname.match(/^\/static\/drop-images\/([^/]+)$/);
        if (req.method === 'GET' && photo) {
            let name = '';
            try {
                name = decodeURIComponent(photo[1]);
            } catch (err) {
                name = '';
            }
            if (name === 'door.png' && !records.dropImages.has(name)) {
                demoDropImage = demoDropImage || deliveryPhotoPng();
                records.dropImages.set(name, demoDropImage);
            }
            const bytes = records.dropImages.get(name);
            if (!bytes) {
                sendJson(res, 404, { error: 'no such photo' });
                return true;
            }
            send(res, 200, bytes, /\.png$/i.test(name) ? 'image/png' : 'image/jpeg');
            return true;
        }
        if (req.method === 'GET' && url.pathname === '/static/pages/terms/index.html') {
            send(res, 200, '<!doctype html><meta charset="utf-8"><title>약관 및 정책</title>'
                + '<h1>약관 및 정책</h1><p>서비스 이용약관, 개인정보 처리방침, 마케팅 활용 동의, '
                + '광고성 정보 수신 동의</p>', 'text/html; charset=utf-8');
            return true;
        }
        const image = url.pathname.match(/^\/static\/ads\/images\/([A-Za-z0-9_-]+\.png)$/);
        if (req.method === 'GET' && image) {
            if (image[1] === 'huge.png') {
                send(res, 200, Buffer.alloc(kHugeImageBytes, 0x42), 'image/png');
                return true;
            }
            const file = path.join(fixturesDir, 'images', image[1]);
            if (!fs.existsSync(file)) {
                sendJson(res, 404, { error: 'no such image' });
                return true;
            }
            send(res, 200, fs.readFileSync(file), 'image/png');
            return true;
        }
        if (req.method === 'POST' && (url.pathname === '/api/address/search' || url.pathname === '/api/v2/address/search')) {
            const entry = { path: url.pathname, headers: req.headers, body: body.toString('utf8') };
            records.addressSearches.push(entry);
            if (req.headers['x-api-key'] !== kApiKey) {
                sendJson(res, 401, { message: 'invalid api key' });
                return true;
            }
            if (!kMacPattern.test(String(req.headers['user-identifier'] || ''))) {
                sendJson(res, 401, { message: 'invalid user identifier' });
                return true;
            }
            if (!String(req.headers['content-type'] || '').startsWith('application/json')) {
                sendJson(res, 415, { message: 'json body expected' });
                return true;
            }
            let request;
            try {
                request = JSON.parse(entry.body);
            } catch (err) {
                sendJson(res, 400, { message: 'body is not JSON' });
                return true;
            }
            sendJson(res, 200, { data: search(records, request, url.pathname.includes('/v2/')) });
            return true;
        }
        return false;
    };
}

module.exports = { createRecordsRestHandlers };
