'use strict';
// The floor for the pre-framed stream: npm `ws` in Node, receiving the sender's phase 1 and only
// comparing the first bytes of each message (no Engine.IO or Socket.IO decoding, no JSON). Prints
// one JSON line: the seconds from "START" to the last event, and its CPU seconds.
//   node socketio_ws_floor.js <port> <count>

const WebSocket = require('ws');

const [port, count] = process.argv.slice(2).map(Number);
const ws = new WebSocket(`ws://127.0.0.1:${port}/socket.io/?EIO=4&transport=websocket`,
    { perMessageDeflate: false, maxPayload: 1e8 });
let received = 0;
let t0 = 0n;
let cpu0 = null;
ws.on('message', (data) => {
    // "42/" an event, "40" the namespace joined, "0" the open packet.
    if (data[0] === 0x34 && data[1] === 0x32 && data[2] === 0x2f) {
        received += 1;
        if (received === count) {
            const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
            const cpu = process.cpuUsage(cpu0);
            process.stdout.write(JSON.stringify({ seconds, cpuSeconds: (cpu.user + cpu.system) / 1e6 }) + '\n');
            ws.close();
            process.exit(0);
        }
    } else if (data[0] === 0x34 && data[1] === 0x30) {
        cpu0 = process.cpuUsage();
        t0 = process.hrtime.bigint();
        ws.send('42/BENCH,["START",{"phase":1}]');
    } else if (data[0] === 0x30) {
        ws.send('40/BENCH,');
    }
});
ws.on('error', (err) => {
    process.stderr.write(`ws floor: ${err.message}\n`);
    process.exit(1);
});
