'use strict';
// Benchmark sender for the Socket.IO client benchmark: a minimal Engine.IO 4 / Socket.IO server on
// npm `ws` that writes pre-encoded packets, so the client under test, not the sender, is the
// limit. Loopback only; prints its "LISTENING" line (below) and serves until stdin closes.
//
// Protocol on namespace "/BENCH": the client emits "START" {phase}; the sender then sends
//   phase 1: 200,000 events "E", realistic order events of forty fields and 642 bytes,
//   phase 2: 200 events "E" of about 200 KB,
//   phase 3: 10,000 events "P" {i} one at a time, each after the client's "ACK" for the last,
//            then "RTT" {medianUs, p99Us} with the round trips measured here.
// Counts can be scaled down with --scale N (divides every count).
//
// A second listener is a server that never reads: it answers the upgrade, sends the open packet
// and then writes WebSocket ping frames and Engine.IO pings as fast as its own buffer allows
// while never reading what the client answers. It bounds its own buffered output, so only the
// client can grow.
//
// Prints "LISTENING <port> <small count> <small bytes a> <small bytes b> <large count>
// <large bytes> <ack count> <never-reading port>".

const crypto = require('crypto');
const http = require('http');
const net = require('net');
const { WebSocketServer } = require('ws');
const { orderEvent } = require('./order_event.js');

const args = process.argv.slice(2);
const scaleIndex = args.indexOf('--scale');
const scale = scaleIndex >= 0 ? Number(args[scaleIndex + 1]) || 1 : 1;

const NS = '/BENCH';
const SMALL_COUNT = Math.floor(200000 / scale);
const LARGE_COUNT = Math.max(1, Math.floor(200 / scale));
const ACK_COUNT = Math.floor(10000 / scale);

function eventPacket(name, data) {
    return Buffer.from(`42${NS},` + JSON.stringify([name, data]), 'utf8');
}

function padTo(prefix, unit, bytes) {
    const unitBytes = Buffer.byteLength(unit, 'utf8');
    const count = Math.ceil(Math.max(0, bytes - Buffer.byteLength(prefix, 'utf8')) / unitBytes);
    return prefix + unit.repeat(count);
}

const smallPackets = [eventPacket('E', orderEvent(NS, 0)), eventPacket('E', orderEvent(NS, 1))];
const largePacket = eventPacket('E', {
    orderId: 1, text: padTo('', '대용량 메뉴 데이터 large menu payload ', 200 * 1024),
});

const HIGH_WATER = 1024 * 1024;
// Packets go out as WebSocket frames made once, about 256 KB of frames to one socket write, so
// the sender spends almost nothing per event.
const BYTES_PER_WRITE = 256 * 1024;

// Writes COUNT packets (PACKET_AT gives the i-th) straight to the TCP socket, waiting for it to
// drain above the high-water mark.
function pump(ws, count, packetAt) {
    const frames = [];
    let batchBytes = 0;
    // An even number of frames, so packets that alternate keep alternating across writes.
    while (frames.length < count && (batchBytes < BYTES_PER_WRITE || frames.length % 2 === 1)) {
        frames.push(serverFrame(0x1, packetAt(frames.length)));
        batchBytes += frames[frames.length - 1].length;
    }
    const cycle = frames.length;
    const batch = Buffer.concat(frames);
    const socket = ws._socket;
    return new Promise((resolve) => {
        let sent = 0;
        const step = () => {
            while (sent < count) {
                if (count - sent >= cycle) {
                    socket.write(batch);
                    sent += cycle;
                } else {
                    socket.write(Buffer.concat(frames.slice(0, count - sent)));
                    sent = count;
                }
                if (socket.writableLength > HIGH_WATER) {
                    socket.once('drain', step);
                    return;
                }
            }
            resolve();
        };
        step();
    });
}

function percentile(sorted, p) {
    const index = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
    return sorted[Math.max(0, index)];
}

function serve(ws) {
    let ackWaiter = null;
    ws.send(`0${JSON.stringify({ sid: 'bench', upgrades: [], pingInterval: 25000, pingTimeout: 20000, maxPayload: 1e8 })}`);
    ws.on('message', async (raw) => {
        const text = raw.toString();
        if (text === '3') return;
        if (text.startsWith(`40${NS}`)) {
            ws.send(`40${NS},{"sid":"bench-ns"}`);
            return;
        }
        if (!text.startsWith(`42${NS},`)) return;
        const [name, data] = JSON.parse(text.slice(NS.length + 3));
        if (name === 'ACK') {
            if (ackWaiter) ackWaiter();
            return;
        }
        if (name !== 'START') return;
        if (data.phase === 1) {
            await pump(ws, SMALL_COUNT, (i) => smallPackets[i & 1]);
        } else if (data.phase === 2) {
            await pump(ws, LARGE_COUNT, () => largePacket);
        } else if (data.phase === 3) {
            const rtts = [];
            for (let i = 0; i < ACK_COUNT; i++) {
                const acked = new Promise((resolve) => { ackWaiter = resolve; });
                const t0 = process.hrtime.bigint();
                ws.send(`42${NS},["P",{"i":${i}}]`);
                await acked;
                rtts.push(Number(process.hrtime.bigint() - t0) / 1000);
            }
            ackWaiter = null;
            rtts.sort((a, b) => a - b);
            ws.send(eventPacket('RTT', { medianUs: percentile(rtts, 50), p99Us: percentile(rtts, 99) }), { binary: false });
        }
    });
}

// Unmasked server frame with FIN set.
function serverFrame(opcode, payload) {
    const body = Buffer.from(payload);
    let header;
    if (body.length <= 125) {
        header = Buffer.from([0x80 | opcode, body.length]);
    } else if (body.length <= 0xffff) {
        header = Buffer.from([0x80 | opcode, 126, body.length >> 8, body.length & 0xff]);
    } else {
        header = Buffer.alloc(10);
        header[0] = 0x80 | opcode;
        header[1] = 127;
        header.writeBigUInt64BE(BigInt(body.length), 2);
    }
    return Buffer.concat([header, body]);
}

const FLOOD_BUFFER = 4 * 1024 * 1024;
const floodChunk = (() => {
    const parts = [];
    for (let i = 0; i < 256; i++) {
        parts.push(serverFrame(0x9, Buffer.alloc(125, 0x61)));
        parts.push(serverFrame(0x1, '2'));
    }
    return Buffer.concat(parts);
})();

function serveNeverReading(socket) {
    let request = Buffer.alloc(0);
    socket.on('error', () => {});
    const onData = (chunk) => {
        request = Buffer.concat([request, chunk]);
        const end = request.indexOf('\r\n\r\n');
        if (end < 0) return;
        socket.removeListener('data', onData);
        // From here on nothing is read: the client's answers pile up on its side.
        socket.pause();
        const key = /sec-websocket-key:\s*(\S+)/i.exec(request.toString('latin1'));
        const accept = crypto.createHash('sha1')
            .update((key ? key[1] : '') + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
        socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n'
            + `Connection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
        socket.write(serverFrame(0x1, `0${JSON.stringify({ sid: 'flood', upgrades: [], pingInterval: 25000, pingTimeout: 20000 })}`));
        const pump = () => {
            while (!socket.destroyed && socket.writableLength < FLOOD_BUFFER) socket.write(floodChunk);
            if (!socket.destroyed) socket.once('drain', pump);
        };
        pump();
    };
    socket.on('data', onData);
}

const neverReading = net.createServer(serveNeverReading);

const server = http.createServer((req, res) => { res.writeHead(404); res.end(); });
const wss = new WebSocketServer({ server, path: '/socket.io/', perMessageDeflate: false, maxPayload: 1e8 });
wss.on('connection', serve);
server.listen(0, '127.0.0.1', () => {
    neverReading.listen(0, '127.0.0.1', () => {
        process.stdout.write(`LISTENING ${server.address().port} ${SMALL_COUNT} ${smallPackets[0].length} ${smallPackets[1].length} ${LARGE_COUNT} ${largePacket.length} ${ACK_COUNT} ${neverReading.address().port}\n`);
    });
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
