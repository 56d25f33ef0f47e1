'use strict';
// The update host of the stand-in: GET /static/updates/<target>/<file> serves what a test
// published. A manifest is published as an object; the stand-in writes its bytes and signs them
// (Ed25519) with the test key in fixtures/updates, whose public half the development builds
// carry. Controls:
//   updates.publish {target, manifest, files?: {name: base64}, signature?: "test"|"other"|"none",
//                    throttle?: {chunkBytes, delayMs, holdAfterBytes?}}
//       "other" signs with a key made on the spot (a manifest no build trusts); throttle sends
//       the published files (not the manifest) in chunks with a pause between them, and with
//       holdAfterBytes stops sending there and keeps the reply open until the client leaves or
//       an updates.release;
//   updates.release  lets the downloads held at holdAfterBytes go on to their end; answers
//       released, how many;
//   updates.requests {clear?}  the update files asked for, in order.

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const kKeyFile = path.join(__dirname, '..', 'fixtures', 'updates', 'update-test-key.pem');

function createUpdateHandlers(registerControl) {
    const published = new Map(); // "<target>/<name>" -> Buffer
    const throttles = new Map(); // "<target>" -> {chunkBytes, delayMs}
    const requests = [];
    const held = []; // downloads stopped at their holdAfterBytes: each goes on when called
    const testKey = crypto.createPrivateKey(fs.readFileSync(kKeyFile));

    registerControl('updates.publish', (b) => {
        const target = String(b.target || 'qc');
        for (const key of [...published.keys()]) {
            if (key.startsWith(target + '/')) published.delete(key);
        }
        const manifest = Buffer.from(JSON.stringify(b.manifest === undefined ? {} : b.manifest), 'utf8');
        published.set(`${target}/ApplicationFiles.json`, manifest);
        const how = b.signature || 'test';
        if (how !== 'none') {
            const key = how === 'other' ? crypto.generateKeyPairSync('ed25519').privateKey : testKey;
            published.set(`${target}/ApplicationFiles.json.sig`,
                          Buffer.from(crypto.sign(null, manifest, key).toString('base64'), 'utf8'));
        }
        if (b.throttle) {
            throttles.set(target, {
                chunkBytes: Math.max(1, Number(b.throttle.chunkBytes) || 1024),
                delayMs: Math.max(0, Number(b.throttle.delayMs) || 0),
                holdAfterBytes: Math.max(0, Number(b.throttle.holdAfterBytes) || 0),
            });
        } else {
            throttles.delete(target);
        }
        for (const [name, base64] of Object.entries(b.files || {})) {
            published.set(`${target}/${name}`, Buffer.from(String(base64), 'base64'));
        }
        return { ok: true };
    });
    registerControl('updates.release', () => {
        const released = held.length;
        held.splice(0).forEach((goOn) => goOn());
        return { ok: true, released };
    });
    registerControl('updates.requests', (b) => {
        const list = requests.slice();
        if (b.clear) requests.length = 0;
        return list;
    });

    const handler = async (req, res, url) => {
        const match = url.pathname.match(/^\/static\/updates\/([A-Za-z0-9_-]+)\/([A-Za-z0-9_.-]+)$/);
        if (req.method !== 'GET' || !match) return false;
        requests.push({ path: url.pathname, query: url.search });
        const bytes = published.get(`${match[1]}/${match[2]}`);
        if (!bytes) {
            res.writeHead(404, { 'Content-Type': 'text/plain' });
            res.end('not found');
            return true;
        }
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
        const throttle = throttles.get(match[1]);
        if (!throttle || match[2].startsWith('ApplicationFiles.json')) {
            res.end(bytes);
            return true;
        }
        let offset = 0;
        let holdAt = throttle.holdAfterBytes;
        const next = () => {
            if (res.destroyed) return;
            if (holdAt > 0 && offset >= holdAt) {
                held.push(() => {
                    holdAt = 0;
                    next();
                });
                return;
            }
            const chunk = bytes.subarray(offset, offset + throttle.chunkBytes);
            offset += chunk.length;
            if (offset >= bytes.length) {
                res.end(chunk);
                return;
            }
            res.write(chunk);
            setTimeout(next, throttle.delayMs);
        };
        next();
        return true;
    };
    // The stand-in's reset: nothing published, throttled or asked for is left for the next test
    // (a process shares one stand-in among its suites).
    handler.reset = () => {
        published.clear();
        throttles.clear();
        requests.length = 0;
        held.length = 0;
    };
    return handler;
}

module.exports = { createUpdateHandlers };
