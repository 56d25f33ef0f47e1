// Reads the demo store's board from the stand-in once, as the program's full read does, and
// prints how long the stand-in took to answer (ms). scripts/startup-figure uses it to time the
// stand-in's own answer and to warm it up before it times the program.
//
//   node scripts/lib/standin-board-read.js BASE CA_FILE GRAPHQL_RESOURCE_JSON
//
// GRAPHQL_RESOURCE_JSON is the build's resources/graphql/graphql.json (the operation documents).
'use strict';

const fs = require('fs');
const https = require('https');

function post(base, ca, body, token) {
    return new Promise((resolve, reject) => {
        const url = new URL('/graphql', base);
        const headers = { 'Content-Type': 'application/json' };
        if (token) headers.Authorization = `Bearer ${token}`;
        const request = https.request(url, { method: 'POST', ca, headers }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => {
                try {
                    resolve(JSON.parse(Buffer.concat(chunks).toString('utf8')));
                } catch (err) {
                    reject(err);
                }
            });
        });
        request.on('error', reject);
        request.end(JSON.stringify(body));
    });
}

async function main() {
    const [base, caFile, resourceFile] = process.argv.slice(2);
    if (!base || !caFile || !resourceFile) {
        process.stderr.write('usage: standin-board-read.js BASE CA_FILE GRAPHQL_RESOURCE_JSON\n');
        process.exit(2);
    }
    const ca = fs.readFileSync(caFile);
    const digest = require('crypto').createHash('sha256').update('pass1234!').digest('hex');
    const login = await post(base, ca, {
        operationName: 'loginUser',
        query: 'mutation loginUser($loginId: String!, $password: String!) '
            + '{ loginUser(loginId: $loginId, password: $password) { accessToken } }',
        variables: { loginId: 'store01', password: digest },
    });
    const token = login.data.loginUser.accessToken;
    const resource = JSON.parse(fs.readFileSync(resourceFile, 'utf8'));
    const read = resource.queries.find((q) => q.queryId === 'orders.gql');
    const now = Date.now();
    const day = 24 * 60 * 60 * 1000;
    const started = process.hrtime.bigint();
    const reply = await post(base, ca, {
        operationName: read.operationName,
        query: read.code,
        variables: {
            conditions: {
                storeId: 101,
                orderStatus: ['CREATED', 'ACCEPTED', 'PREPARED'],
                createdAt: { startAt: now - day, endAt: now + 60 * 1000 },
                dropWishAt: { startAt: now - day, endAt: now + 60 * day },
            },
        },
    }, token);
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    if (!reply.data || !Array.isArray(reply.data.orders)) {
        process.stderr.write(`the board read failed: ${JSON.stringify(reply).slice(0, 300)}\n`);
        process.exit(1);
    }
    process.stdout.write(`${Math.round(ms)} ${reply.data.orders.length}\n`);
}

main().catch((err) => {
    process.stderr.write(`${err.stack || err}\n`);
    process.exit(1);
});
