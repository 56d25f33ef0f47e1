'use strict';
// Resolvers of schema/agencies.graphql: the order channel and delivery agency catalogues, the
// same for every signed-in user. Data: fixtures/agencies/.

const fs = require('fs');
const path = require('path');

const fixturesDir = path.join(__dirname, '..', '..', 'fixtures', 'agencies');

function loadFixture(name) {
    const value = JSON.parse(fs.readFileSync(path.join(fixturesDir, name), 'utf8'));
    delete value._comment;
    return value;
}

module.exports = (state, { clone }) => {
    const load = () => {
        const data = loadFixture('agencies.json');
        state.orderAgencies = data.orderAgencies;
        state.deliveryAgencies = data.deliveryAgencies;
    };
    load();
    // The control endpoint's "reset" puts these back too.
    const baseReset = state.reset;
    state.reset = () => {
        baseReset();
        load();
    };

    return {
        orderAgencies: (args, ctx) => {
            ctx.auth();
            return clone(state.orderAgencies);
        },
        deliveryAgencies: (args, ctx) => {
            ctx.auth();
            return clone(state.deliveryAgencies);
        },
    };
};
