'use strict';
// Pictures the stand-in draws itself: a PNG encoder (8-bit RGB, no filter) and the demo's
// delivery photo, a parcel left at a front door.

const zlib = require('zlib');

const kCrcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(buffers) {
    let c = 0xffffffff;
    for (const buf of buffers) {
        for (let i = 0; i < buf.length; i++) c = kCrcTable[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32([head.subarray(4), data]), 0);
    return Buffer.concat([head, data, crc]);
}

// A PNG of width x height whose pixel (x, y) is colour(x, y) = [r, g, b].
function makePng(width, height, colour) {
    const rows = Buffer.alloc((width * 3 + 1) * height);
    let at = 0;
    for (let y = 0; y < height; y++) {
        rows[at++] = 0; // no filter
        for (let x = 0; x < width; x++) {
            const [r, g, b] = colour(x, y);
            rows[at++] = r;
            rows[at++] = g;
            rows[at++] = b;
        }
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

const inside = (x, y, left, top, right, bottom) => x >= left && x < right && y >= top && y < bottom;

// The demo's drop photo (640 x 480): a grey door in a beige wall, its handle, a tiled floor and a
// brown parcel with its tape in front of the door.
function deliveryPhotoPng() {
    return makePng(640, 480, (x, y) => {
        if (inside(x, y, 250, 330, 390, 420)) {
            return inside(x, y, 312, 330, 328, 420) ? [222, 196, 140] : [164, 118, 72];
        }
        if (y >= 400) return ((x >> 5) + (y >> 5)) % 2 ? [150, 150, 146] : [170, 170, 166];
        if (inside(x, y, 200, 60, 440, 400)) {
            if (inside(x, y, 400, 220, 420, 250)) return [212, 175, 55];
            return inside(x, y, 212, 72, 428, 400) ? [92, 98, 108] : [60, 64, 72];
        }
        return [236, 226, 208];
    });
}

module.exports = { makePng, deliveryPhotoPng };
