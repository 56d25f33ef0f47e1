'use strict';
// Socket.IO part of the stand-in: the real socket.io 4 server on the stand-in's HTTP(S) server,
// with the four namespaces of the live-event server, token checks and rooms. Tests script it
// through these controls (POST /control/<name>, JSON body):
//   socketio.emit        {namespace, event, data, room?, times?}  emit (times copies, in order)
//   socketio.emitList    {namespace, room?, events: [{event, data}]}
//   socketio.emitFixture {event, room?, data?, times?}  emit the event's fixture
//                        (fixtures/events.json) in its namespace; data's keys replace the
//                        fixture's; room defaults to the demo store 101
//   socketio.received    {clear?}                  what the clients emitted, in order
//   socketio.syncData    {clear?}                  the "SYNC_DATA" messages the clients emitted on
//                                                  "CLIENT_MESSAGE", in order, each as the JSON
//                                                  text of its object with the keys in the order
//                                                  they were sent
//   socketio.clients     {}                        connected sockets with namespace and rooms
//   socketio.expireToken {token}                   namespace connects with it are refused
//   socketio.disconnect  {namespace?, close?}      server-side disconnect (close: whole connection)
//   socketio.stopPings   {}                        stop pinging the connected clients
//   socketio.heartbeats  {}                        Engine.IO pongs received from clients so far
//   socketio.wsPongs     {}                        WebSocket pong frames received so far
//   socketio.rawFrame    {hex}                     write raw bytes to every client connection
//   socketio.refuseUpgrades {refuse}               answer new upgrades "400 Bad Request"
//   socketio.outage      {refuseMs}                close every connection and refuse new ones
//                                                  for refuseMs, then accept them again
//   socketio.attempts    {clear?}                  connection attempts so far: {at, refused}
//   socketio.roomLog     {clear?}                  rooms joined and left, in order:
//                                                  {namespace, room, joined, socketId}
//   socketio.holdJoins   {hold}                    while held, namespace joins wait unanswered
//                                                  (a connection stays between its open and
//                                                  its joins); released, they go on in order.
//                                                  Answers {held}: the joins waiting
//   socketio.pingAll     {}                        pings every connection now and answers once
//                                                  each has answered or ended: whatever a client
//                                                  wrote before its answer has been read by then
//   socketio.reset       {}                        close every connection, forget the above
// A namespace refuses a token that socketio.expireToken named or that the stand-in's own token
// table marks expired (control "expireTokens").

const { Server } = require('socket.io');
const fs = require('fs');
const path = require('path');

// One payload for every live event the program handles, as the server sends it.
const EVENT_FIXTURES = JSON.parse(fs.readFileSync(path.join(__dirname, 'fixtures', 'events.json'), 'utf8'));

const NAMESPACES = ['ORDER_INFO', 'STORE_INFO', 'NOTICE', 'CLIENT_MESSAGE'];

function tokenOf(handshake) {
    const value = String((handshake.query && handshake.query.authorization) || '');
    const match = /^Bearer (.+)$/.exec(value);
    return match ? match[1] : '';
}

function attach(httpServer, { pingInterval, pingTimeout, registerControl, state }) {
    let refuseUpgrades = false;
    let refuseUntil = 0;
    const attempts = [];
    const roomLog = [];
    const io = new Server(httpServer, {
        allowRequest: (req, callback) => {
            const refused = refuseUpgrades || Date.now() < refuseUntil;
            attempts.push({ at: Date.now(), refused });
            if (attempts.length > 1000) attempts.shift();
            callback(refused ? 'refused' : null, !refused);
        },
        pingInterval,
        pingTimeout,
        transports: ['websocket'],
        serveClient: false,
        perMessageDeflate: false,
        maxHttpBufferSize: 16 * 1024 * 1024,
    });
    const expiredTokens = new Set();
    let holdJoins = false;
    const heldJoins = [];
    const received = [];
    let heartbeats = 0;
    let wsPongs = 0;
    io.engine.on('connection', (conn) => {
        conn.on('heartbeat', () => { heartbeats++; });
        const ws = conn.transport && conn.transport.socket;
        if (ws && typeof ws.on === 'function') ws.on('pong', () => { wsPongs++; });
    });

    for (const name of NAMESPACES) {
        const nsp = io.of('/' + name);
        nsp.use((socket, next) => {
            const token = tokenOf(socket.handshake);
            const known = state && state.accessTokens.get(token);
            if (!token || expiredTokens.has(token) || (known && known.expired)) {
                return next(new Error('expired token'));
            }
            socket.data.token = token;
            if (holdJoins) heldJoins.push(next);
            else next();
        });
        nsp.on('connection', (socket) => {
            socket.onAny((event, ...args) => {
                received.push({ namespace: name, event, data: args.length ? args[0] : null });
                const room = args[0] && args[0].room;
                if (room === undefined) return;
                if (event !== 'ROOM_JOIN' && event !== 'ROOM_LEAVE') return;
                const joined = event === 'ROOM_JOIN';
                if (joined) socket.join(String(room));
                else socket.leave(String(room));
                roomLog.push({ namespace: name, room: String(room), joined, socketId: socket.id });
                if (roomLog.length > 5000) roomLog.shift();
            });
        });
    }

    const target = (body) => {
        const nsp = io.of('/' + String(body.namespace || ''));
        return body.room !== undefined && body.room !== null ? nsp.to(String(body.room)) : nsp;
    };

    // Other parts of the stand-in (the demo store) emit through this.
    registerControl.emitEvent = (namespace, room, event, data) => {
        io.of('/' + namespace).to(String(room)).emit(event, data);
    };

    registerControl('socketio.emit', (body) => {
        const times = Number.isInteger(body.times) && body.times > 0 ? body.times : 1;
        const to = target(body);
        for (let i = 0; i < times; i++) to.emit(String(body.event), body.data);
        return { sent: times };
    });

    registerControl('socketio.emitFixture', (body) => {
        const fixture = EVENT_FIXTURES[String(body.event)];
        if (!fixture) throw new Error(`no fixture for the event ${body.event}`);
        const data = Object.assign({}, fixture.data, body.data || {});
        const room = body.room !== undefined && body.room !== null ? body.room : 101;
        const times = Number.isInteger(body.times) && body.times > 0 ? body.times : 1;
        const to = io.of('/' + fixture.namespace).to(String(room));
        for (let i = 0; i < times; i++) to.emit(String(body.event), data);
        return { sent: times, namespace: fixture.namespace, data };
    });

    registerControl('socketio.emitList', (body) => {
        const to = target(body);
        const events = Array.isArray(body.events) ? body.events : [];
        for (const e of events) to.emit(String(e.event), e.data);
        return { sent: events.length };
    });

    registerControl('socketio.received', (body) => {
        const list = received.slice();
        if (body.clear) received.length = 0;
        return list;
    });

    registerControl('socketio.syncData', (body) => {
        const list = received
            .filter((r) => r.namespace === 'CLIENT_MESSAGE' && r.event === 'SYNC_DATA')
            .map((r) => JSON.stringify(r.data));
        if (body.clear) {
            for (let i = received.length - 1; i >= 0; i--) {
                if (received[i].namespace === 'CLIENT_MESSAGE' && received[i].event === 'SYNC_DATA') received.splice(i, 1);
            }
        }
        return list;
    });

    registerControl('socketio.clients', () => {
        const list = [];
        for (const name of NAMESPACES) {
            for (const socket of io.of('/' + name).sockets.values()) {
                list.push({
                    namespace: name,
                    id: socket.id,
                    rooms: [...socket.rooms].filter((r) => r !== socket.id),
                });
            }
        }
        return list;
    });

    registerControl('socketio.expireToken', (body) => {
        expiredTokens.add(String(body.token));
        return { ok: true };
    });

    registerControl('socketio.disconnect', (body) => {
        const close = Boolean(body.close);
        let count = 0;
        const names = body.namespace ? [String(body.namespace)] : NAMESPACES;
        for (const name of names) {
            for (const socket of io.of('/' + name).sockets.values()) {
                socket.disconnect(close);
                count++;
            }
        }
        if (close) {
            for (const conn of Object.values(io.engine.clients)) {
                conn.close();
                count++;
            }
        }
        return { disconnected: count };
    });

    registerControl('socketio.stopPings', () => {
        let count = 0;
        for (const conn of Object.values(io.engine.clients)) {
            clearTimeout(conn.pingIntervalTimer);
            clearTimeout(conn.pingTimeoutTimer);
            conn.pingIntervalTimer = null;
            conn.pingTimeoutTimer = null;
            count++;
        }
        return { stopped: count };
    });

    registerControl('socketio.outage', (body) => {
        const refuseMs = Number.isFinite(body.refuseMs) && body.refuseMs > 0 ? body.refuseMs : 0;
        refuseUntil = Date.now() + refuseMs;
        let closed = 0;
        for (const conn of Object.values(io.engine.clients)) {
            conn.close();
            closed++;
        }
        return { closed, refuseUntil };
    });

    registerControl('socketio.attempts', (body) => {
        const list = attempts.slice();
        if (body.clear) attempts.length = 0;
        return list;
    });

    registerControl('socketio.roomLog', (body) => {
        const list = roomLog.slice();
        if (body.clear) roomLog.length = 0;
        return list;
    });

    registerControl('socketio.holdJoins', (body) => {
        holdJoins = Boolean(body.hold);
        const held = heldJoins.length;
        if (!holdJoins) heldJoins.splice(0).forEach((next) => next());
        return { held };
    });

    // Engine.IO reads a connection's packets in order: its answer to this ping comes after
    // everything the client wrote before it.
    registerControl('socketio.pingAll', () => {
        const answers = Object.values(io.engine.clients).map((conn) => new Promise((resolve) => {
            const done = (answered) => {
                clearTimeout(timer);
                conn.off('heartbeat', onAnswer);
                conn.off('close', onClose);
                resolve(answered);
            };
            const onAnswer = () => done(true);
            const onClose = () => done(false);
            const timer = setTimeout(() => done(false), 10000);
            conn.on('heartbeat', onAnswer);
            conn.on('close', onClose);
            conn.sendPacket('ping');
        }));
        return Promise.all(answers).then((list) => ({
            answered: list.filter(Boolean).length,
            unanswered: list.filter((a) => !a).length,
        }));
    });

    registerControl('socketio.refuseUpgrades', (body) => {
        refuseUpgrades = Boolean(body.refuse);
        return { refuse: refuseUpgrades };
    });

    // A server shared by several tests starts each of them as new.
    registerControl('socketio.reset', () => {
        for (const conn of Object.values(io.engine.clients)) conn.close();
        refuseUpgrades = false;
        refuseUntil = 0;
        holdJoins = false;
        heldJoins.length = 0;
        attempts.length = 0;
        roomLog.length = 0;
        expiredTokens.clear();
        received.length = 0;
        heartbeats = 0;
        wsPongs = 0;
        return { ok: true };
    });

    registerControl('socketio.heartbeats', () => ({ heartbeats }));
    registerControl('socketio.wsPongs', () => ({ wsPongs }));

    registerControl('socketio.rawFrame', (body) => {
        const bytes = Buffer.from(String(body.hex || ''), 'hex');
        let count = 0;
        for (const conn of Object.values(io.engine.clients)) {
            const ws = conn.transport && conn.transport.socket;
            if (ws && ws._socket) {
                ws._socket.write(bytes);
                count++;
            }
        }
        return { written: count };
    });

    return io;
}

module.exports = { attach, NAMESPACES };
