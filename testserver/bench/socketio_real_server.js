'use strict';
// A real Socket.IO server (npm `socket.io`) for the Socket.IO client benchmark: what the program
// meets in production, where the server emits each event on its own, so each event reaches the
// client in a TCP segment of its own. Loopback only; prints "LISTENING <port> <count>" and serves
// until stdin closes.
//
// On namespace "/BENCH" the client emits "START" {phase: 4}; the server then emits COUNT events
// "E" (realistic order events of forty fields, 642 bytes), one per turn of its event loop, as a
// server relays events as they come. With {phase: 5} it emits ACK_COUNT events "P" {i} one at a
// time, each after the client's "ACK" for the last, then "RTT" {medianUs, p99Us} with the round
// trips it measured. Counts can be scaled down with --scale N. With --tls DIR it serves the same
// over HTTPS too, on a second port, with DIR's server.pem and server.key (the stand-in's test
// certificates). It prints "LISTENING <port> <count> <ackCount> <tlsPort>" (tlsPort 0 without
// --tls).

const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const { Server } = require('socket.io');
const { orderEvent } = require('./order_event.js');

const args = process.argv.slice(2);
const scaleIndex = args.indexOf('--scale');
const scale = scaleIndex >= 0 ? Number(args[scaleIndex + 1]) || 1 : 1;
const COUNT = Math.floor(200000 / scale);
const ACK_COUNT = Math.floor(10000 / scale);
const tlsIndex = args.indexOf('--tls');
const tlsDir = tlsIndex >= 0 ? args[tlsIndex + 1] : null;
const events = [orderEvent('/BENCH', 0), orderEvent('/BENCH', 1)];

const notFound = (req, res) => { res.writeHead(404); res.end(); };
const server = http.createServer(notFound);
const tlsServer = tlsDir ? https.createServer({
    cert: fs.readFileSync(path.join(tlsDir, 'server.pem')),
    key: fs.readFileSync(path.join(tlsDir, 'server.key')),
}, notFound) : null;
const ioOptions = {
    transports: ['websocket'], perMessageDeflate: false, maxHttpBufferSize: 1e8,
    pingInterval: 25000, pingTimeout: 20000,
};
function percentile(sorted, p) {
    const index = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
    return sorted[Math.max(0, index)];
}

function serve(io) { io.of('/BENCH').on('connection', (socket) => {
    let ackWaiter = null;
    socket.on('ACK', () => { if (ackWaiter) ackWaiter(); });
    socket.on('START', async (data) => {
        if (data && data.phase === 5) {
            const rtts = [];
            for (let i = 0; i < ACK_COUNT; i++) {
                const acked = new Promise((resolve) => { ackWaiter = resolve; });
                const t0 = process.hrtime.bigint();
                socket.emit('P', { i });
                await acked;
                rtts.push(Number(process.hrtime.bigint() - t0) / 1000);
            }
            ackWaiter = null;
            rtts.sort((a, b) => a - b);
            socket.emit('RTT', { medianUs: percentile(rtts, 50), p99Us: percentile(rtts, 99) });
            return;
        }
        if (!data || data.phase !== 4) return;
        let i = 0;
        const step = () => {
            socket.emit('E', events[i & 1]);
            i += 1;
            if (i < COUNT) setImmediate(step);
        };
        step();
    });
}); }
serve(new Server(server, ioOptions));
if (tlsServer) serve(new Server(tlsServer, ioOptions));
server.listen(0, '127.0.0.1', () => {
    const announce = (tlsPort) => process.stdout.write(
        `LISTENING ${server.address().port} ${COUNT} ${ACK_COUNT} ${tlsPort}\n`);
    if (!tlsServer) { announce(0); return; }
    tlsServer.listen(0, '127.0.0.1', () => announce(tlsServer.address().port));
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
