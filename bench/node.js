// Times the hoverhue package as an app calls it, beside the same platform
// calls made directly through koffi, in rounds that alternate so both meet
// the same load: cursor() beside one GetCursorPos; a pixel read alone
// (GetDC, GetPixel, ReleaseDC); reading() and colour() beside what the
// library does (the thread switched to physical pixels and back around
// GetDC, GetCursorPos, GetPixel and ReleaseDC, then GetCursorPos); and the
// same from hoverhue/promises, each call awaited. Writes Markdown to OUT
// (under Wine, output to a pipe fails).
//   node bench.js OUT
'use strict';
const fs = require('fs');
const koffi = require('koffi');
const hoverhue = require('hoverhue');
const promises = require('hoverhue/promises');

const out = process.argv[2];
const user32 = koffi.load('user32.dll');
const gdi32 = koffi.load('gdi32.dll');
koffi.struct('BenchPoint', { x: 'int32_t', y: 'int32_t' });
const getCursorPos = user32.func('int __stdcall GetCursorPos(_Out_ BenchPoint *point)');
const getDC = user32.func('void *__stdcall GetDC(void *window)');
const releaseDC = user32.func('int __stdcall ReleaseDC(void *window, void *context)');
const getPixel = gdi32.func('uint32_t __stdcall GetPixel(void *context, int x, int y)');
const setAwareness = user32.func('intptr_t __stdcall SetThreadDpiAwarenessContext(intptr_t context)');

function pixelAlone() {
  const context = getDC(null);
  getPixel(context, 0, 0);
  releaseDC(null, context);
}

// What hoverhue_reading calls, in its order.
function platformReading() {
  const previous = setAwareness(-4) || setAwareness(-3);
  const context = getDC(null);
  const point = {};
  getCursorPos(point);
  getPixel(context, point.x, point.y);
  releaseDC(null, context);
  if (previous) setAwareness(previous);
  getCursorPos({});
}

const microseconds = (start, n) => Number(process.hrtime.bigint() - start) / 1e3 / n;
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const times = (call) => (n) => { for (let i = 0; i < n; i++) call(); };

// Median per-item time of each job, over rounds of `n` items, the jobs
// taking turns within each round.
async function rounds(jobs, n) {
  const results = jobs.map(() => []);
  for (let round = 0; round < 21; round++) {
    for (let j = 0; j < jobs.length; j++) {
      const start = process.hrtime.bigint();
      await jobs[j](n);
      results[j].push(microseconds(start, n));
    }
  }
  return results.map(median);
}

async function timing() {
  const [cursor, rawCursor, pixel, reading, colour, rawReading, promised] = await rounds([
    times(hoverhue.cursor), times(() => getCursorPos({})), times(pixelAlone),
    times(hoverhue.reading), times(hoverhue.colour), times(platformReading),
    async (n) => { for (let i = 0; i < n; i++) await promises.reading(); },
  ], 1000);
  const row = (what, us, beside, usBeside, goal) =>
    `| ${what} | ${us.toFixed(1)} | ${beside} | ${usBeside.toFixed(1)} | ${(us / usBeside).toFixed(3)} | ${goal} |`;
  const library = 'the calls `hoverhue_reading` makes';
  return [
    '| The package | us | Through koffi directly | us | Ratio | Goal |',
    '|---|---:|---|---:|---:|---:|',
    row('`cursor()`', cursor, 'one `GetCursorPos`', rawCursor, '1.1'),
    row('`reading()`', reading, library, rawReading, '1.05'),
    row('`colour()`', colour, library, rawReading, '1.05'),
    row('`reading()` from `hoverhue/promises`, awaited', promised, library, rawReading, '-'),
    '',
    '| `reading()`, us | `cursor()` + one pixel read (`GetDC`, `GetPixel`, `ReleaseDC`), us | Goal met |',
    '|---:|---:|---|',
    `| ${reading.toFixed(1)} | ${cursor.toFixed(1)} + ${pixel.toFixed(1)} = ${(cursor + pixel).toFixed(1)} | ${reading <= cursor + pixel ? 'yes' : 'no'} |`,
  ].join('\n');
}

timing().then((table) => fs.writeFileSync(out, table + '\n'));
