'use strict';
// The cursor and the colour of the pixel under it, read through
// hoverhue-reading.dll. Synchronous, as the calls underneath are;
// hoverhue/promises has the same functions, run off the calling thread.
// Importing it loads nothing, on any platform; the first call loads the
// library.
const { api, call } = require('./core.js');

module.exports = api(call);
