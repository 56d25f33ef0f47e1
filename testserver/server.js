'use strict';
// Local stand-in for the maker's servers: GraphQL, the account REST service, the log sink and
// (through ./socketio.js when present) Socket.IO. Loopback only. Tests script it through
// POST /control/<name> with a JSON body and read back a JSON reply.
//
//   node testserver/server.js [--port N] [--plain] [--ping-interval MS] [--ping-timeout MS]
//                             [--exit-with-stdin] [--wrong-host-cert] [--state-file PATH]
//                             [--rotate-refresh-tokens]
// --wrong-host-cert presents a certificate of the test CA made for another host name.
// --state-file keeps the accounts, the tokens and the orders across a stop and the next start
// (lib/state-file.js).
// --rotate-refresh-tokens: each renewal hands out a new refresh token and refuses the spent one
// (also after a reset; the control "rotateRefreshTokens" switches it for tests).
//
// Prints "LISTENING <port>" on stdout once it accepts connections.

const fs = require('fs');
const path = require('path');
const http = require('http');
const https = require('https');
const { execFileSync } = require('child_process');

const { createState } = require('./lib/state');
const { createGraphqlHandler } = require('./lib/graphql');
const { createRestHandlers } = require('./lib/rest');
const { sendJson, readBody } = require('./lib/http');
const { createRecordsRestHandlers } = require('./lib/records-rest');
const { createUpdateHandlers } = require('./lib/updates');
const { attachDemo } = require('./lib/demo');
const { attachStateFile } = require('./lib/state-file');

function parseArgs(argv) {
    const options = { port: 0, plain: false, exitWithStdin: false, pingInterval: 25000, pingTimeout: 20000,
        demo: false, demoOrders: 40, demoInterval: 0 };
    for (let i = 0; i < argv.length; i++) {
        const arg = argv[i];
        const next = () => {
            if (i + 1 >= argv.length) throw new Error(`missing value after ${arg}`);
            return argv[++i];
        };
        switch (arg) {
        case '--port': options.port = Number(next()); break;
        case '--plain': options.plain = true; break;
        case '--exit-with-stdin': options.exitWithStdin = true; break;
        case '--wrong-host-cert': options.wrongHostCert = true; break;
        case '--ping-interval': options.pingInterval = Number(next()); break;
        case '--ping-timeout': options.pingTimeout = Number(next()); break;
        case '--demo': options.demo = true; break;
        case '--demo-orders': options.demoOrders = Number(next()); break;
        case '--demo-interval': options.demoInterval = Number(next()); break;
        case '--state-file': options.stateFile = next(); break;
        case '--rotate-refresh-tokens': options.rotateRefreshTokens = true; break;
        default: throw new Error(`unknown argument ${arg}`);
        }
    }
    for (const key of ['port', 'pingInterval', 'pingTimeout']) {
        if (!Number.isInteger(options[key]) || options[key] < 0) {
            throw new Error(`bad value for ${key}`);
        }
    }
    return options;
}

function loadCertificates(wrongHost) {
    const dir = path.join(__dirname, 'certs');
    const need = ['server.pem', 'server.key', 'ca.pem', 'wronghost.pem', 'wronghost.key'];
    if (!need.every((f) => fs.existsSync(path.join(dir, f)))) {
        execFileSync(path.join(__dirname, 'make-certs.sh'), { stdio: ['ignore', 'ignore', 'inherit'] });
    }
    const name = wrongHost ? 'wronghost' : 'server';
    return {
        cert: fs.readFileSync(path.join(dir, `${name}.pem`)),
        key: fs.readFileSync(path.join(dir, `${name}.key`)),
    };
}

function main() {
    const options = parseArgs(process.argv.slice(2));
    const state = createState();
    const controls = new Map();

    const registerControl = (name, handler) => {
        if (typeof name !== 'string' || !/^[A-Za-z0-9_.-]+$/.test(name)) {
            throw new Error(`bad control name ${name}`);
        }
        if (controls.has(name)) throw new Error(`control ${name} registered twice`);
        controls.set(name, handler);
    };

    const graphql = createGraphqlHandler(state, registerControl);
    const rest = createRestHandlers(state);
    const recordsRest = createRecordsRestHandlers(state, registerControl);
    const updates = createUpdateHandlers(registerControl);
    const resetState = state.reset;
    state.reset = () => {
        resetState();
        updates.reset();
    };
    state.registerControls(registerControl);
    registerControl('ping', () => ({ ok: true }));

    const handler = async (req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        try {
            if (req.method === 'POST' && url.pathname.startsWith('/control/')) {
                const name = decodeURIComponent(url.pathname.slice('/control/'.length));
                const control = controls.get(name);
                if (!control) {
                    sendJson(res, 404, { error: `no control ${name}` });
                    return;
                }
                const raw = (await readBody(req)).toString('utf8');
                const body = raw.trim() === '' ? {} : JSON.parse(raw);
                const reply = await control(body);
                state.changed();
                sendJson(res, 200, reply === undefined ? null : reply);
                return;
            }
            if (url.pathname.startsWith('/socket.io/')) {
                // Socket.IO's own request listener takes these when it is attached.
                sendJson(res, 404, { error: 'socket.io is not attached' });
                return;
            }
            const body = await readBody(req);
            state.recordRequest(req, url, body);
            if (await state.applyFaults(req, url, res)) return;
            if (req.method === 'POST' && (url.pathname === '/graphql' || url.pathname === '/')) {
                await graphql(req, res, body);
                state.changed();
                return;
            }
            if (await rest(req, res, url, body)) return;
            if (await recordsRest(req, res, url, body)) return;
            if (await updates(req, res, url)) return;
            sendJson(res, 404, { error: 'not found' });
        } catch (err) {
            if (!res.headersSent) sendJson(res, 500, { error: String(err && err.message || err) });
            else res.destroy();
        }
    };

    const server = options.plain ? http.createServer(handler)
                                 : https.createServer(loadCertificates(options.wrongHostCert), handler);
    server.keepAliveTimeout = 30000;

    const socketioPath = path.join(__dirname, 'socketio.js');
    if (fs.existsSync(socketioPath)) {
        require(socketioPath).attach(server, {
            pingInterval: options.pingInterval,
            pingTimeout: options.pingTimeout,
            registerControl,
            state,
        });
    }

    attachDemo(state, registerControl, options);
    if (options.rotateRefreshTokens) {
        const resetKeepingTheMode = state.reset;
        state.reset = () => {
            resetKeepingTheMode();
            state.rotatesRefreshTokens = true;
        };
        state.rotatesRefreshTokens = true;
    }
    // Last: the kept state replaces what the start seeded.
    if (options.stateFile) attachStateFile(state, options.stateFile);

    server.listen(options.port, '127.0.0.1', () => {
        state.baseUrl = `${options.plain ? 'http' : 'https'}://127.0.0.1:${server.address().port}`;
        process.stdout.write(`LISTENING ${server.address().port}\n`);
    });

    const stop = () => {
        server.close();
        process.exit(0);
    };
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
    if (options.exitWithStdin) {
        // The test that started us may die without killing us: end with its pipe.
        process.stdin.on('end', stop);
        process.stdin.on('error', stop);
        process.stdin.resume();
    }
}

main();
