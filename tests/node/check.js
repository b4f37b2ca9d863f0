// Checks the hoverhue package, installed beside this script, under Node.js
// for Windows over a screen whose every pixel names its physical position
// (position_screen): at each point given, in this process's own coordinates,
// the ten texts against hoverhue.dll's own (in the folder above), reading(),
// cursor() and colour(), through require, import and hoverhue/promises; a
// second copy of the package; 600 promises at once; process.exit() with
// calls in flight; with HOVERHUE_CHECK_MEMORY=1, two overlapping promise
// loops with memory measured; workers ended by terminate() while they read
// (and with HOVERHUE_CHECK_MEMORY=1, the memory they leave). The temporary
// folder must hold what it held before. Under Wine, output to a pipe fails:
// it goes to OUT.
//   node --expose-gc --max-semi-space-size=1 check.js OUT SCALE X,Y [X,Y ...]
// SCALE is how much larger physical pixels are than this process's.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Worker } = require('worker_threads');

const { checker, checkReadings, moveCursor, pluginTexts } = require('./screen.cjs');
const committed = require('./committed.js');

const [out, scale, ...points] = process.argv.slice(2);
const { check, report, finish } = checker(out);

// The modules of this process that export hoverhue_reading, whatever their
// names or paths.
const koffi = require('koffi');
const kernel32 = koffi.load('kernel32.dll');
const currentProcess = kernel32.func('void *__stdcall GetCurrentProcess(void)')();
const enumModules = kernel32.func(
  'int __stdcall K32EnumProcessModules(void *process, void *modules, uint32_t size, _Out_ uint32_t *needed)');
const procAddress = kernel32.func('uintptr_t __stdcall GetProcAddress(uintptr_t module, const char *name)');
function readingLibrariesLoaded() {
  const modules = Buffer.alloc(8 * 4096), needed = [0];
  enumModules(currentProcess, modules, modules.length, needed);
  const size = koffi.sizeof('void *');
  let count = 0;
  for (let at = 0; at < Math.min(needed[0], modules.length); at += size) {
    const module = size === 8 ? modules.readBigUInt64LE(at) : modules.readUInt32LE(at);
    if (procAddress(module, 'hoverhue_reading')) count++;
  }
  return count;
}

// Workers ended by terminate() while they read, COUNT reading through the
// package and COUNT calling its library through koffi directly,
// in alternating batches of ten so that both meet the same drift: the
// committed memory that each kind left. Node.js and koffi keep some of
// every Worker's memory after it ends (under Wine, 15 to 220 KB a Worker),
// which is no doing of the package's.
async function terminatedWorkers(count, measure) {
  const bodies = {
    direct: `const k = require('koffi'), path = require('path');
      const r = k.struct({ x: 'int32_t', y: 'int32_t', r: 'uint8_t', g: 'uint8_t', b: 'uint8_t', reserved: 'uint8_t' });
      const f = k.load(path.join(path.dirname(require.resolve('hoverhue')), process.arch, 'hoverhue-reading.dll'))
        .func('hoverhue_reading', 'void', [k.out(k.pointer(r))]);
      const sync = () => f({}), async = () => new Promise((done) => f.async({}, done));`,
    package: `const h = require('hoverhue'), p = require('hoverhue/promises');
      const sync = h.reading, async = p.reading;`,
  };
  const start = async (body) => {
    const worker = new Worker(`const { parentPort } = require('worker_threads'); ${body}
      sync();
      parentPort.postMessage('reading');
      (async () => { for (;;) { sync(); await async(); } })();`,
    { eval: true, resourceLimits: { maxYoungGenerationSizeMb: 4 } });
    await new Promise((done, fail) => { worker.once('message', done); worker.once('error', fail); });
    await worker.terminate();
  };
  await start(bodies.direct);  // Node's own first-worker costs, before the measure
  const grown = { direct: 0, package: 0 };
  for (let done = 0; done < count; done += 10) {
    for (const kind of measure ? ['package', 'direct'] : ['package']) {
      const before = committed();
      for (let i = 0; i < Math.min(10, count - done); i++) await start(bodies[kind]);
      grown[kind] += committed() - before;
    }
  }
  return grown;
}

// process.exit(7) in the main thread, with calls in flight there and in a
// worker, and process.exit(5) in a worker with calls in flight in it: the
// codes they give, and no crash.
function exitWithCallsInFlight() {
  const inProcess = spawnSync(process.execPath, ['-e', `const { Worker } = require('worker_threads');
    const read = "const p = require('hoverhue/promises'); setInterval(() => { for (let i = 0; i < 50; i++) p.reading(); }, 1);";
    new Worker(read, { eval: true });
    eval(read);
    setTimeout(() => process.exit(7), 500);`], { cwd: __dirname, stdio: 'ignore', timeout: 60000 });
  const inWorker = new Promise((done) => {
    const worker = new Worker(`const p = require('hoverhue/promises');
      for (let i = 0; i < 50; i++) p.colour();
      setImmediate(() => process.exit(5));`, { eval: true });
    worker.once('exit', done);
  });
  return inWorker.then((workerCode) => [inProcess.status, workerCode]);
}

// Two loops of promises that overlap, as a UI poll and a logger would: each
// awaits its own reading while the other's is in flight. The committed
// memory that up to three windows of COUNT readings (after WARM) each
// added: any cost per reading shows in every window, while V8 and koffi
// may still settle in the first.
async function overlappingLoops(warm, count) {
  const promises = require('hoverhue/promises');
  const loop = async (n) => { for (let i = 0; i < n; i++) await promises.reading(); };
  await Promise.all([loop(warm / 2), loop(warm / 2)]);
  const windows = [];
  while (windows.length < 3 && !(Math.min(...windows) <= 256 * 1024)) {
    const before = committed();
    await Promise.all([loop(count / 2), loop(count / 2)]);
    windows.push(committed() - before);
  }
  return windows;
}

async function main() {
  const temporary = fs.readdirSync(os.tmpdir()).sort();
  const hoverhue = require('hoverhue');
  const promises = require('hoverhue/promises');
  const imported = await import('hoverhue');
  const importedPromises = await import('hoverhue/promises');
  const plugin = pluginTexts(path.join(__dirname, '..', 'hoverhue.dll'));
  check('supported', hoverhue.supported, true);
  check('the default import is the module that require gives', imported.default === hoverhue, true);
  check('a named import is the function that require gives',
    [imported.reading, importedPromises.reading], [hoverhue.reading, promises.reading]);
  check('init', hoverhue.init(), 'mousex|mousey|colourRGB|colourR|colourG|colourB|colourHex|colourRx|colourGx|colourBx');
  let last, lastPoint;
  for (const point of points) {
    const [x, y] = point.split(',').map(Number);
    const physical = [Math.trunc(x * scale), Math.trunc(y * scale)];
    if (!moveCursor(x, y)) { check(`the cursor moves to (${x}, ${y})`, false, true); continue; }
    last = await checkReadings(check, hoverhue, promises, [x, y], physical, plugin);
    lastPoint = [x, y];
    report(`at (${x}, ${y}): reading() ${JSON.stringify(hoverhue.reading())}`);
  }

  // Other processes have started since: the cursor is put again where the
  // texts expect it.
  moveCursor(...lastPoint);
  const all = await Promise.all(Array.from({ length: 600 }, () => promises.colourHex()));
  check('600 promises at once all answer', all.filter((text) => text === last.colourHex).length, 600);
  check('process.exit(7) with calls in flight in the main thread and a worker, and process.exit(5) in a worker',
    await exitWithCallsInFlight(), [7, 5]);

  if (process.env.HOVERHUE_CHECK_MEMORY === '1') {
    const windows = await overlappingLoops(20000, 200000);
    report(`two overlapping promise loops, 200000 readings at a time after 20000: committed memory grew by ${windows.join(', then ')} bytes`);
    check('two overlapping promise loops: a window of 200000 readings grows at most 256 KiB',
      Math.min(...windows) <= 256 * 1024, true);
  }
  const workers = Number(process.env.HOVERHUE_CHECK_WORKERS || 100);
  const measure = process.env.HOVERHUE_CHECK_MEMORY === '1';
  const grown = await terminatedWorkers(workers, measure);
  const loaded = readingLibrariesLoaded();
  report(`${workers} workers ended by terminate() while reading: ${loaded} copy of hoverhue-reading.dll loaded` +
    (measure ? `; committed memory grew by ${grown.package} bytes (by ${grown.direct} bytes for as many ` +
      'calling the library through koffi directly)' : ''));
  // Under Wine x64, Workers calling the library through koffi directly
  // leave over 20 MB themselves; between runs the two kinds have differed
  // by up to 5 MB. A cost of the package's own of 100 KB a Worker would
  // show.
  if (measure) {
    const limit = 1.5 * Math.max(8 * 1024 * 1024, grown.direct);
    check(`${workers} workers ended by terminate() leave at most half again the larger of 8 MiB and what ` +
      `as many calling the library through koffi directly leave (${Math.round(limit)} bytes)`, grown.package <= limit, true);
  }
  check(`after ${workers} workers, one copy of hoverhue-reading.dll is loaded`, loaded, 1);
  moveCursor(...lastPoint);
  const copy = path.join(__dirname, 'node_modules', 'other', 'node_modules', 'hoverhue');
  fs.cpSync(path.dirname(require.resolve('hoverhue/package.json')), copy, { recursive: true });
  check('a second copy of the package reads the same texts', require(copy).colourHex(), last.colourHex);
  check('the temporary folder holds what it held before', fs.readdirSync(os.tmpdir()).sort(), temporary);
}

main().then(() => finish(), finish);
