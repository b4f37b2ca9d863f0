'use strict';
// What the package's two faces (index.js, synchronous, and promises.js)
// share. Each reading is one call of hoverhue-reading.dll through koffi,
// which fills a structure and keeps nothing, so nothing of a call stays
// anywhere. The library is loaded where the package is installed, at the
// first call in each thread (a module's state is its thread's own).

const path = require('path');

const supported = process.platform === 'win32' && ['ia32', 'x64', 'arm64'].includes(process.arch);
// koffi runs asynchronous calls on libuv's pool, 4 threads unless the app
// says otherwise: more at once would only wait there. It refuses more than
// 256 in a thread, the app's own calls included.
const inFlightLimit = 4;

function failure(code, message, cause) {
  const error = new Error(message, cause === undefined ? undefined : { cause });
  error.code = code;
  return error;
}

// Windows cannot load a DLL from inside an Electron app's archive: packers
// put native files beside it, in app.asar.unpacked.
const libraryPath = path.join(__dirname.replace(/app\.asar(?=[\\/]|$)/, 'app.asar.unpacked'),
  process.arch, 'hoverhue-reading.dll');

function check() {
  if (!supported) {
    throw failure('HOVERHUE_UNSUPPORTED', 'hoverhue runs on Windows only, for ia32, x64 and ' +
      `arm64 processes; this is ${process.platform} on ${process.arch}`);
  }
}

// koffi, loaded at the first call, and each function bound at its first
// call: a thread that never asks for cursor() never loads user32 through
// koffi, whose per-thread cost stays when a Worker ends.
let koffi = null;
const bound = {};
function bind(kind) {
  check();
  if (bound[kind]) return bound[kind];
  try {
    koffi ??= require('koffi');
  } catch (cause) {
    throw failure('HOVERHUE_NO_FFI', `hoverhue needs koffi's binary for win32 ${process.arch}, ` +
      'which did not load (install the app\'s dependencies for this platform and ' +
      `architecture): ${cause.message}`, cause);
  }
  // Anonymous types: every instance of the package in a thread binds its
  // own, and koffi's names are the thread's.
  if (kind === 'cursor') {
    const point = koffi.struct({ x: 'int32_t', y: 'int32_t' });
    return (bound.cursor = koffi.load('user32.dll')
      .func('__stdcall', 'GetCursorPos', 'int', [koffi.out(koffi.pointer(point))]));
  }
  let library;
  try {
    library = koffi.load(libraryPath);
  } catch (cause) {
    throw failure('HOVERHUE_LOAD_FAILED', `hoverhue cannot load ${libraryPath}: ${cause.message}` +
      (/app\.asar/.test(libraryPath) ? ' (in an Electron app, unpack hoverhue from app.asar)' : ''), cause);
  }
  const reading = koffi.struct({ x: 'int32_t', y: 'int32_t', r: 'uint8_t', g: 'uint8_t', b: 'uint8_t', reserved: 'uint8_t' });
  return (bound.reading = library.func('hoverhue_reading', 'void', [koffi.out(koffi.pointer(reading))]));
}

const hex = (value) => value.toString(16).toUpperCase().padStart(2, '0');

// What each face gives, from what each call filled. Where Windows cannot
// tell where the cursor is (a locked workstation), (0, 0), as the plug-in
// says.
const shapes = {
  cursor: (filled, point) => (filled ? { x: point.x, y: point.y } : { x: 0, y: 0 }),
  reading: (_, { x, y, r, g, b }) => ({ x, y, r, g, b, hex: `#${hex(r)}${hex(g)}${hex(b)}`.toLowerCase() }),
};

// The plug-in's ten texts, from a reading, exactly as hoverhue.dll writes them.
const texts = {
  mousex: ({ x }) => String(x + 1),
  mousey: ({ y }) => String(y + 1),
  colourRGB: ({ r, g, b }) => `R:${r} G:${g} B:${b}`,
  colourR: ({ r }) => String(r),
  colourG: ({ g }) => String(g),
  colourB: ({ b }) => String(b),
  colourHex: ({ r, g, b }) => `${hex(r)} ${hex(g)} ${hex(b)}`,
  colourRx: ({ r }) => hex(r),
  colourGx: ({ g }) => hex(g),
  colourBx: ({ b }) => hex(b),
};

function call(kind) {
  const out = {};
  return shapes[kind](bind(kind)(out), out);
}

// Asynchronous calls wait their turn here, in order (from `next` on, as
// Array#shift copies a long queue), and start from a loop, never from each
// other's completions on the stack. A call that cannot be made (off
// Windows, say) rejects at once, with its code.
let queue = [];
let next = 0;
let running = 0;

function callAsync(kind) {
  return new Promise((resolve, reject) => {
    queue.push({ call: bind(kind), kind, resolve, reject });
    startQueued();
  });
}

function startQueued() {
  while (running < inFlightLimit && next < queue.length) {
    const job = queue[next];
    queue[next++] = null;
    const out = {};
    try {
      job.call.async(out, (cause, filled) => {
        running--;
        if (cause) job.reject(callFailed(job.kind, cause));
        else job.resolve(shapes[job.kind](filled, out));
        startQueued();
      });
      running++;
    } catch (cause) {
      // koffi is full, of the app's own calls too: the next of ours to
      // settle starts this one again; with none of ours running, it fails.
      if (running > 0) {
        queue[--next] = job;
        return;
      }
      job.reject(callFailed(job.kind, cause));
    }
  }
  if (next === queue.length) [queue, next] = [[], 0];
}

function callFailed(kind, cause) {
  return failure('HOVERHUE_CALL_FAILED', `hoverhue's ${kind} call failed: ${cause.message}`, cause);
}

// The package's functions, defined once for both faces: `run` is call,
// which gives what it read, or callAsync, which gives a promise of it.
function api(run) {
  const then = (value, use) => (value instanceof Promise ? value.then(use) : use(value));
  const fromReading = (use) => () => then(run('reading'), use);
  const list = () => { check(); return Object.keys(texts).join('|'); };
  const functions = {
    supported,
    reading: () => run('reading'),
    cursor: () => run('cursor'),
    colour: fromReading(({ r, g, b, hex }) => ({ r, g, b, hex })),
    // The plug-in's list of its functions, which reads nothing.
    init: run === call ? list : async () => list(),
  };
  for (const [name, text] of Object.entries(texts)) functions[name] = fromReading(text);
  return functions;
}

module.exports = { api, call, callAsync };
