'use strict';
// The npm socket.io-client in Node, run through the same phases as our client against the
// benchmark sender (socketio_sender.js). Prints one JSON line with its figures:
// per phase the seconds from "START" to the last event, the CPU seconds and context switches of
// the small-event phase, the round trips the sender measured and the peak RSS. The event handler
// reads a field of each event (socket.io-client hands it over parsed).
//   node socketio_node_client.js <port> <smallCount> <largeCount> <ackCount>
// Against the real Socket.IO server (socketio_real_server.js) it runs its stream of events and
// prints its seconds, CPU seconds and context switches, then answers its events one at a time
// and prints the round trips the server measured and that phase's context switches:
//   node socketio_node_client.js --real <port> <count> <ackCount>
// Over TLS to the real server's HTTPS port, trusting the CA in CAFILE, only the answered events,
// with the context switches and CPU seconds of that phase:
//   node socketio_node_client.js --real-tls <port> <ackCount> <caFile>

const fs = require('fs');
const { io } = require('socket.io-client');

const isRealTls = process.argv[2] === '--real-tls';
const isReal = process.argv[2] === '--real' || isRealTls;
const [port, smallCount, largeCount, ackCount] = process.argv.slice(isReal ? 3 : 2).map(Number);
const socket = io(`${isRealTls ? 'https' : 'http'}://127.0.0.1:${port}/BENCH`, {
    transports: ['websocket'], reconnection: false, query: { authorization: 'Bearer bench' },
    ...(isRealTls ? { ca: fs.readFileSync(process.argv[5]) } : {}),
});

const result = {};
let onEvent = null;
socket.on('E', (data) => onEvent && onEvent('E', data));
socket.on('P', (data) => onEvent && onEvent('P', data));
socket.on('RTT', (data) => onEvent && onEvent('RTT', data));

function phase(number, expected, handle) {
    return new Promise((resolve) => {
        let count = 0;
        const t0 = process.hrtime.bigint();
        onEvent = (name, data) => {
            handle(name, data);
            if (++count === expected) {
                onEvent = null;
                resolve(Number(process.hrtime.bigint() - t0) / 1e9);
            }
        };
        socket.emit('START', { phase: number });
    });
}

let checksum = 0;
const readField = (name, data) => { checksum += data && data.orderId ? 1 : 0; };

// CPU seconds and context switches of FN's run.
async function measured(fn) {
    const cpu0 = process.cpuUsage();
    const usage0 = process.resourceUsage();
    const seconds = await fn();
    const cpu = process.cpuUsage(cpu0);
    const usage1 = process.resourceUsage();
    return {
        seconds,
        cpuSeconds: (cpu.user + cpu.system) / 1e6,
        contextSwitches: usage1.voluntaryContextSwitches - usage0.voluntaryContextSwitches
            + usage1.involuntaryContextSwitches - usage0.involuntaryContextSwitches,
    };
}

socket.on('connect', async () => {
    if (isRealTls) {
        // In this mode the second number is the count of answered events.
        let rtt = null;
        const ack = await measured(() => phase(5, smallCount + 1, (name, data) => {
            if (name === 'P') socket.emit('ACK', data);
            else rtt = data;
        }));
        process.stdout.write(JSON.stringify({
            ...ack, medianUs: rtt.medianUs, p99Us: rtt.p99Us,
        }) + '\n');
        socket.close();
        process.exit(0);
    }
    if (isReal) {
        const real = await measured(() => phase(4, smallCount, readField));
        let rtt = null;
        // In this mode the third number is the count of answered events.
        const realAckCount = largeCount;
        const ack = await measured(() => phase(5, realAckCount + 1, (name, data) => {
            if (name === 'P') socket.emit('ACK', data);
            else rtt = data;
        }));
        process.stdout.write(JSON.stringify({
            ...real, medianUs: rtt.medianUs, p99Us: rtt.p99Us, checksum,
            ackContextSwitches: ack.contextSwitches,
        }) + '\n');
        socket.close();
        process.exit(0);
    }
    const cpu0 = process.cpuUsage();
    const usage0 = process.resourceUsage();
    result.smallSeconds = await phase(1, smallCount, readField);
    const cpuSmall = process.cpuUsage(cpu0);
    const usage1 = process.resourceUsage();
    result.smallCpuSeconds = (cpuSmall.user + cpuSmall.system) / 1e6;
    result.smallContextSwitches = usage1.voluntaryContextSwitches - usage0.voluntaryContextSwitches
        + usage1.involuntaryContextSwitches - usage0.involuntaryContextSwitches;
    result.largeSeconds = await phase(2, largeCount, readField);
    let rtt = null;
    const ackUsage0 = process.resourceUsage();
    await phase(3, ackCount + 1, (name, data) => {
        if (name === 'P') socket.emit('ACK', data);
        else rtt = data;
    });
    const ackUsage1 = process.resourceUsage();
    result.ackContextSwitches = ackUsage1.voluntaryContextSwitches
        - ackUsage0.voluntaryContextSwitches + ackUsage1.involuntaryContextSwitches
        - ackUsage0.involuntaryContextSwitches;
    const cpu = process.cpuUsage(cpu0);
    result.medianUs = rtt.medianUs;
    result.p99Us = rtt.p99Us;
    result.cpuSeconds = (cpu.user + cpu.system) / 1e6;
    result.checksum = checksum;
    result.peakRssKb = process.resourceUsage().maxRSS;
    process.stdout.write(JSON.stringify(result) + '\n');
    socket.close();
    process.exit(0);
});
socket.on('connect_error', (err) => {
    process.stderr.write(`connect error: ${err.message}\n`);
    process.exit(1);
});
