'use strict';
// hoverhue's functions returning promises, as in Node's own fs/promises:
// each is one call of the library on libuv's pool, so the calling thread
// (an Electron main process, say) goes on while the screen is read. Any
// number may be pending at once.
const { api, callAsync } = require('./core.js');

module.exports = api(callAsync);
