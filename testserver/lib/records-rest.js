'use strict';
// REST and static routes of the store's small records:
// - GET /static/ads/ad-guide.json: the advertisement guide ("{{base}}" in it becomes this
//   server's own https://host:port, so image URLs point back here);
// - GET /static/ads/images/<name>: the guide's images (huge.png is made on the fly, 6 MiB);
// - GET /static/pages/order-map/index.html: the order map page: the store and the drop place of
//   its query's four coordinates drawn on a plain grid with the line between them and their
//   coordinates as text (nothing loaded from elsewhere; the real page draws a street map). The
//   queries are kept in "orderMapPages";
// - GET /static/drop-images/<name>: the riders' delivery photos ("door.png", drawn here, and
//   those a test gives; the query is ignored, as a photo host's signature would be);
// - GET /static/pages/terms/index.html: the terms and policies page (a short stand-in text);
// - GET /static/pages/channel-talk/index.html?ticket=: the contact centre's chat page for a
//   ticket the GraphQL query contactChatLink issued (404 for any other ticket);
// - GET /static/banners/wexo-banner.png: the store programme's banner (drawn here, 640 x 200);
// - POST /api/address/search and /api/v2/address/search: the address service. Both want the
//   headers "user-identifier" (the machine's hashed id: 64 hex digits, never a raw MAC
//   address) and "x-api-key" (the environment's test key); anything else is refused with 401.
// - GET /programs/map/addressServices/index_installed.html: the address-services page: the
//   addresses of the address service as buttons ("pick-<originSeq>"); a press fills the input
//   elements the program reads (roadAddress, jibunAddress, coordinate "lat,lng", sido, sgg, emd,
//   lee, jmno, jsno, dmno, dsno, dname, buildname, san, jiha). Its search box (focused at load)
//   filters the list; isKeyboardOpened says "true" while the box has the focus, "false" after.
//   The query's centre and store id ("c", "i") are shown and kept in "addressServicesPages".
// Controls: "adGuide" {guide} replaces the guide; "addressSearches" {clear?} lists the searches;
// "addressServicesPages" {clear?} lists the queries the address-services page was opened with;
// "orderMapPages" {clear?} lists the order map page's queries;
// "dropImage" {name, base64} serves those bytes as that delivery photo (until "reset").

const fs = require('fs');
const path = require('path');

const { recordsOf, fixturesDir } = require('./records-data');
const { deliveryPhotoPng, makePng } = require('./pictures');

// The store programme's banner: an orange band with a white phone outline on the left.
const kStoreProgramBanner = makePng(640, 200, (x, y) => {
    const phone = x >= 60 && x < 140 && y >= 30 && y < 170;
    const screen = x >= 68 && x < 132 && y >= 42 && y < 150;
    if (phone && !screen) return [255, 255, 255];
    if (y >= 90 && y < 110 && x >= 200 && x < 560) return [255, 240, 224];
    return [242, 110, 34];
});

const kApiKey = 'test-pellow-api-key';
const kHashedIdPattern = /^[0-9a-f]{64}$/;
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

const kServiceFields = ['roadAddress', 'jibunAddress', 'coordinate', 'sido', 'sgg', 'emd', 'lee',
    'jmno', 'jsno', 'dmno', 'dsno', 'dname', 'buildname', 'san', 'jiha'];

const htmlText = (text) => String(text === undefined || text === null ? '' : text)
    .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function addressServicesPage(addresses, centre, storeId) {
    const picks = addresses.map((a) => {
        const values = {
            roadAddress: a.roadAddress, jibunAddress: a.jibunAddress,
            coordinate: `${a.location.latitude},${a.location.longitude}`,
            sido: a.siDo, sgg: a.siGunGu, emd: a.eupMyeonDong, lee: a.ri,
            jmno: a.mainLandNumber, jsno: a.subLandNumber, dmno: a.mainBuildingNumber,
            dsno: a.subBuildingNumber, dname: a.roadName, buildname: a.buildingName, san: '0', jiha: '0',
        };
        return `<li><button id="pick-${a.originSeq}" data-values="${htmlText(JSON.stringify(values))}">`
            + `${htmlText(a.buildingName)}<small>${htmlText(a.roadAddress)}</small></button></li>`;
    }).join('');
    const inputs = kServiceFields.map((id) => `<input type="hidden" id="${id}" value="">`).join('');
    return '<!doctype html><html lang="ko"><head><meta charset="utf-8"><title>주소 검색</title>'
        + '<style>body{font-family:"Noto Sans CJK KR",sans-serif;margin:16px;color:#111}'
        + 'ul{list-style:none;padding:0}li{margin:6px 0}button{width:100%;text-align:left;padding:10px;'
        + 'border:1px solid #d5d8de;border-radius:8px;background:#fff;font-size:15px}'
        + 'small{display:block;color:#6b7079;font-size:12px}</style></head><body>'
        + `<h3>주소를 골라 주세요</h3><p id="centre">중심 ${htmlText(centre)} · 가게 ${htmlText(storeId)}</p>`
        + '<input id="search" type="search" autofocus placeholder="건물명, 도로명, 지번" '
        + 'style="width:100%;box-sizing:border-box;padding:10px;font-size:15px;border:1px solid #d5d8de;'
        + 'border-radius:8px">'
        + `<input id="isKeyboardOpened" type="hidden" value="true">${inputs}<ul>${picks}</ul>`
        + '<script>var search = document.getElementById("search");'
        + 'var keyboard = document.getElementById("isKeyboardOpened");'
        + 'search.addEventListener("focus", function () { keyboard.value = "true"; });'
        + 'search.addEventListener("blur", function () { keyboard.value = "false"; });'
        + 'search.addEventListener("input", function () { var w = search.value.trim();'
        + 'document.querySelectorAll("li").forEach(function (li) {'
        + 'li.style.display = (!w || li.textContent.indexOf(w) >= 0) ? "" : "none"; }); });'
        + 'document.querySelectorAll("button[data-values]").forEach(function (b) {'
        + 'b.addEventListener("click", function () { var v = JSON.parse(b.dataset.values);'
        + 'Object.keys(v).forEach(function (k) { document.getElementById(k).value = v[k]; }); });'
        + '});</script></body></html>';
}

// The order map page: the two places on a grid scaled to hold both, with the line between them.
function orderMapPage(params) {
    const value = (name) => {
        const number = Number(params.get(name));
        return params.get(name) !== null && Number.isFinite(number) ? number : null;
    };
    const from = { lat: value('from_lat'), lng: value('from_lng') };
    const to = { lat: value('to_lat'), lng: value('to_lng') };
    const text = (p) => (p.lat === null || p.lng === null ? '-' : `${p.lat.toFixed(7)}, ${p.lng.toFixed(7)}`);
    let drawing = '<text x="300" y="180" text-anchor="middle" fill="#6b7079">좌표가 없습니다</text>';
    if ([from.lat, from.lng, to.lat, to.lng].every((v) => v !== null)) {
        const span = Math.max(Math.abs(to.lat - from.lat), Math.abs(to.lng - from.lng), 0.002) * 1.4;
        const midLat = (from.lat + to.lat) / 2;
        const midLng = (from.lng + to.lng) / 2;
        const at = (p) => [300 + ((p.lng - midLng) / span) * 300, 180 - ((p.lat - midLat) / span) * 300];
        const [fx, fy] = at(from);
        const [tx, ty] = at(to);
        const pin = (x, y, colour, label) => `<circle cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" r="9" `
            + `fill="${colour}" stroke="#fff" stroke-width="3"/><text x="${(x + 14).toFixed(1)}" `
            + `y="${(y + 5).toFixed(1)}" font-size="14" font-weight="700" fill="#222">${label}</text>`;
        drawing = `<line x1="${fx.toFixed(1)}" y1="${fy.toFixed(1)}" x2="${tx.toFixed(1)}" `
            + `y2="${ty.toFixed(1)}" stroke="#f26e22" stroke-width="4" stroke-dasharray="10 6"/>`
            + pin(fx, fy, '#2b6ef2', '가게') + pin(tx, ty, '#f26e22', '배달지');
    }
    const grid = [];
    for (let i = 0; i <= 600; i += 40) grid.push(`<line x1="${i}" y1="0" x2="${i}" y2="360"/>`);
    for (let i = 0; i <= 360; i += 40) grid.push(`<line x1="0" y1="${i}" x2="600" y2="${i}"/>`);
    return '<!doctype html><html lang="ko"><head><meta charset="utf-8"><title>주문 지도</title>'
        + '<style>html,body{margin:0;height:100%;font-family:"Noto Sans CJK KR",sans-serif;background:#eef1e6}'
        + 'svg{display:block;width:100%;height:calc(100% - 28px)}'
        + 'p{margin:0;height:28px;line-height:28px;font-size:12px;color:#444;padding:0 10px;background:#fff}</style>'
        + '</head><body><svg viewBox="0 0 600 360" preserveAspectRatio="xMidYMid slice">'
        + `<g stroke="#d9ddd0" stroke-width="1">${grid.join('')}</g>${drawing}</svg>`
        + `<p id="places">가게 ${text(from)} · 배달지 ${text(to)}</p></body></html>`;
}

function createRecordsRestHandlers(state, registerControl) {
    registerControl('orderMapPages', (b) => {
        const records = recordsOf(state);
        const list = (records.orderMapPages || []).slice();
        if (b.clear) records.orderMapPages = [];
        return list;
    });
    registerControl('adGuide', (b) => {
        recordsOf(state).adGuide = b.guide;
        return { ok: true };
    });
    registerControl('dropImage', (b) => {
        if (!kDropImageName.test(String(b.name || ''))) return { ok: false, error: 'bad name' };
        recordsOf(state).dropImages.set(b.name, Buffer.from(String(b.base64 || ''), 'base64'));
        return { ok: true };
    });
    registerControl('addressServicesPages', (b) => {
        const records = recordsOf(state);
        const list = (records.addressServicesPages || []).slice();
        if (b.clear) records.addressServicesPages = [];
        return list;
    });
    // A notice published while the store is open: added to the store's notices (a banner unless
    // "isBannerDisplay" is false) and announced on its "NOTICE" room as the server does.
    registerControl('notices.publish', (b) => {
        const records = recordsOf(state);
        const storeId = Number.isInteger(b.storeId) ? b.storeId : 101;
        const now = Date.now();
        const notice = {
            noticeId: records.notices.reduce((last, n) => Math.max(last, n.noticeId), 0) + 1,
            storeId,
            type: ['GENERAL', 'UPDATE', 'ERROR'].includes(b.type) ? b.type : 'GENERAL',
            title: String(b.title || '긴급 공지'),
            contentsPlainText: String(b.text || '공지 내용'),
            contentsHtml: `<p>${String(b.text || '공지 내용').replace(/[<>&"]/g, (c) => `&#${c.charCodeAt(0)};`)}</p>`,
            isBannerDisplay: b.isBannerDisplay !== false,
            publisherType: String(b.publisherType || 'CONTROL_ROOM'),
            publisherName: String(b.publisherName || '관제실'),
            createdAt: now,
            updatedAt: now,
        };
        records.notices.push(notice);
        if (registerControl.emitEvent) {
            registerControl.emitEvent('NOTICE', storeId, 'NOTICE_CREATE', {
                noticeId: notice.noticeId, type: notice.type, title: notice.title,
                isBannerDisplay: notice.isBannerDisplay, publisherName: notice.publisherName,
                noticedAt: now, publisherType: notice.publisherType, contentsHtml: notice.contentsHtml,
            });
        }
        return { noticeId: notice.noticeId };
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
        if (req.method === 'GET' && url.pathname === '/static/banners/wexo-banner.png') {
            send(res, 200, kStoreProgramBanner, 'image/png');
            return true;
        }
        if (req.method === 'GET' && url.pathname === '/static/pages/channel-talk/index.html') {
            const ticket = records.chatTickets.get(url.searchParams.get('ticket') || '');
            if (!ticket) {
                send(res, 404, 'unknown ticket', 'text/plain; charset=utf-8');
                return true;
            }
            send(res, 200, `<!doctype html><meta charset="utf-8"><title>상담 채팅</title>`
                + `<p>가게 ${ticket.storeId}의 상담 채팅</p>`, 'text/html; charset=utf-8');
            return true;
        }
        if (req.method === 'GET' && url.pathname === '/static/pages/order-map/index.html') {
            records.orderMapPages = records.orderMapPages || [];
            records.orderMapPages.push(Object.fromEntries(url.searchParams.entries()));
            send(res, 200, orderMapPage(url.searchParams), 'text/html; charset=utf-8');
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
        if (req.method === 'GET' && url.pathname === '/programs/map/addressServices/index_installed.html') {
            const centre = url.searchParams.get('c') || '';
            const storeId = url.searchParams.get('i') || '';
            records.addressServicesPages = records.addressServicesPages || [];
            records.addressServicesPages.push({ c: centre, i: storeId });
            send(res, 200, addressServicesPage(records.addresses, centre, storeId), 'text/html; charset=utf-8');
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
            if (!kHashedIdPattern.test(String(req.headers['user-identifier'] || ''))) {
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
