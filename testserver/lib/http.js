'use strict';
// Small HTTP helpers shared by the stand-in's endpoints.

// Writes a JSON reply with its length; extra headers go beside the content type.
function sendJson(res, status, value, headers = {}) {
    const body = Buffer.from(JSON.stringify(value), 'utf8');
    res.writeHead(status, {
        'Content-Type': 'application/json; charset=utf-8',
        'Content-Length': body.length,
        ...headers,
    });
    res.end(body);
}

// The whole request body as a Buffer; rejects bodies above the limit.
function readBody(req, limit = 8 * 1024 * 1024) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        let size = 0;
        req.on('data', (chunk) => {
            size += chunk.length;
            if (size > limit) {
                reject(new Error('body too large'));
                req.destroy();
                return;
            }
            chunks.push(chunk);
        });
        req.on('end', () => resolve(Buffer.concat(chunks)));
        req.on('error', reject);
    });
}

module.exports = { sendJson, readBody };
