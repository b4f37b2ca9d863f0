// Checks the hoverhue package, installed beside this script, under Deno or
// Bun for Windows over position_screen: at each point the ten texts (also
// against hoverhue.dll's own, in the folder above), reading(), cursor() and
// colour(), synchronous and through hoverhue/promises; and the package's
// hoverhue-reading.dll called with no package, through Deno.dlopen or
// bun:ffi, as its README shows. Points are
// given in the coordinates of a process that is not DPI aware; the check
// asks Windows whether this one is, and expects its own coordinates.
// Output goes to OUT, as for check.js.
//   deno run -A --node-modules-dir=manual runtimes.mjs OUT SCALE X,Y ...
//   bun runtimes.mjs OUT SCALE X,Y ...
// SCALE is how much larger physical pixels are than an unaware process's.
import path from 'node:path';
import { createRequire } from 'node:module';
import koffi from 'koffi';
import hoverhue from 'hoverhue';
import promises from 'hoverhue/promises';

const require = createRequire(import.meta.url);
const { checker, checkReadings, moveCursor, pluginTexts } = require('./screen.cjs');
const [out, scale, ...points] = process.argv.slice(2);
const runtime = globalThis.Deno ? `Deno ${Deno.version.deno}` : `Bun ${Bun.version}`;
// Bun under Wine opens no relative path above the current folder.
const { check, report, finish } = checker(path.resolve(out), `${runtime}: `);

const aware = koffi.load('user32.dll').func('int __stdcall IsProcessDPIAware(void)')() !== 0;
const plugin = pluginTexts(path.resolve('..', 'hoverhue.dll'));

// One reading from the library with no package, into 12 bytes.
const library = path.join(path.dirname(require.resolve('hoverhue')), 'x64', 'hoverhue-reading.dll');
const readAlone = globalThis.Deno ? denoReading() : await bunReading();
function denoReading() {
  const { symbols } = Deno.dlopen(library, { hoverhue_reading: { parameters: ['buffer'], result: 'void' } });
  return (bytes) => symbols.hoverhue_reading(bytes);
}
async function bunReading() {
  const { dlopen, FFIType } = await import('bun:ffi');
  const { symbols } = dlopen(library, { hoverhue_reading: { args: [FFIType.ptr], returns: FFIType.void } });
  return (bytes) => symbols.hoverhue_reading(bytes);
}
function libraryAlone() {
  const bytes = new Uint8Array(12);
  readAlone(bytes);
  const view = new DataView(bytes.buffer);
  return { x: view.getInt32(0, true), y: view.getInt32(4, true), r: bytes[8], g: bytes[9], b: bytes[10] };
}

try {
  check('supported', hoverhue.supported, true);
  for (const point of points) {
    const [ux, uy] = point.split(',').map(Number);
    const physical = [Math.trunc(ux * scale), Math.trunc(uy * scale)];
    const [x, y] = aware ? physical : [ux, uy];
    if (!moveCursor(ux, uy)) { check(`the cursor moves to (${ux}, ${uy})`, false, true); continue; }
    await checkReadings(check, hoverhue, promises, [x, y], physical, plugin);
    const { hex, ...numbers } = hoverhue.reading();
    check(`hoverhue-reading.dll alone at (${x}, ${y})`, libraryAlone(), numbers);
    report(`${runtime}${aware ? ', DPI aware' : ''}, at (${x}, ${y}): reading() ${JSON.stringify(hoverhue.reading())}`);
  }
  finish();
} catch (error) {
  finish(error);
}
