'use strict';
// Checks the program's GraphQL definitions against the stand-in's schema (schema.graphql):
//   node testserver/validate-documents.js <generated graphql.json>
// Every document must parse and validate, hold exactly one operation whose name and kind match
// its definition, and select its result key at the root. Exits non-zero on any fault.

const fs = require('fs');
const path = require('path');
const { parse, validate, Kind } = require('graphql');

const definitionsPath = process.argv[2];
if (!definitionsPath) {
    console.error('usage: validate-documents.js <graphql.json>');
    process.exit(2);
}
const schema = require('./lib/graphql').buildContractSchema();
const definitions = JSON.parse(fs.readFileSync(definitionsPath, 'utf8'));

let failed = 0;
let passed = 0;
const seen = new Set();
const check = (group, kind, def) => {
    const faults = [];
    const id = String(def.queryId || '');
    if (!id.endsWith('.gql')) faults.push('queryId must end with .gql');
    if (seen.has(id.toLowerCase())) faults.push('queryId used twice');
    seen.add(id.toLowerCase());
    if (def.objectType !== kind.toUpperCase()) faults.push(`objectType ${def.objectType} in "${group}"`);
    if (typeof def.isAccessTokenRequired !== 'boolean') faults.push('isAccessTokenRequired is not a Boolean');
    let document;
    try {
        document = parse(def.code);
    } catch (err) {
        faults.push(`does not parse: ${err.message}`);
    }
    if (document) {
        for (const err of validate(schema, document)) faults.push(err.message);
        const operations = document.definitions.filter((d) => d.kind === Kind.OPERATION_DEFINITION);
        if (operations.length !== 1) {
            faults.push(`holds ${operations.length} operations`);
        } else {
            const op = operations[0];
            if (op.operation !== kind) faults.push(`is a ${op.operation}`);
            if (!op.name || op.name.value !== def.operationName) faults.push(`operation name differs from "${def.operationName}"`);
            const roots = op.selectionSet.selections
                .filter((s) => s.kind === Kind.FIELD)
                .map((s) => (s.alias ? s.alias.value : s.name.value));
            if (!roots.includes(def.resultTypeName)) faults.push(`does not select its result key "${def.resultTypeName}"`);
        }
    }
    if (faults.length) {
        failed++;
        console.log(`FAIL ${id}: ${faults.join('; ')}`);
    } else {
        passed++;
    }
};

for (const def of definitions.queries || []) check('queries', 'query', def);
for (const def of definitions.mutations || []) check('mutations', 'mutation', def);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed || passed === 0 ? 1 : 0);
