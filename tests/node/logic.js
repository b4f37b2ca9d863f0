// The npm package's own logic, natively, with Node's test runner: on this
// platform as it is, where it must import and refuse every call, and as if
// on Windows over a fake koffi whose library fills readings it is given
// and refuses asynchronous calls past a capacity, as koffi does past 256.
//   node --test logic.js    (HOVERHUE_PACKAGE names the package's folder)
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { after, test } = require('node:test');

const packageDir = path.resolve(process.env.HOVERHUE_PACKAGE);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hoverhue-logic-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

const fakeKoffi = `
  const fake = () => globalThis.fakeKoffi;
  const fill = (out, name) => Object.assign(out, name === 'GetCursorPos' ? fake().cursor : fake().reading);
  exports.struct = exports.out = exports.pointer = (type) => type;
  exports.load = (file) => {
    fake().loads.push(file);
    if (fake().loadFails) throw new Error('The specified module could not be found.');
    return {
      func: (...signature) => {
        const name = signature.includes('GetCursorPos') ? 'GetCursorPos' : signature[0];
        const call = (out) => { fill(out, name); return 1; };
        call.async = (out, done) => {
          if (fake().running >= fake().capacity) throw new Error('Too many asynchronous calls are running');
          fake().most = Math.max(fake().most, ++fake().running);
          setImmediate(() => { fake().running--; done(null, call(out)); });
        };
        return call;
      },
    };
  };`;

// A fresh install of the package in its own app folder (under FOLDER),
// with the fake koffi beside it unless told otherwise.
let installs = 0;
function install({ folder = `app${++installs}`, koffi = true } = {}) {
  const modules = path.join(scratch, folder, 'node_modules');
  fs.cpSync(packageDir, path.join(modules, 'hoverhue'), { recursive: true });
  if (koffi) {
    fs.mkdirSync(path.join(modules, 'koffi'));
    fs.writeFileSync(path.join(modules, 'koffi', 'index.js'), fakeKoffi);
  }
  const load = (face) => require(path.join(modules, 'hoverhue', face));
  return { sync: load('index.js'), promises: load('promises.js') };
}

function useFake(settings = {}) {
  globalThis.fakeKoffi = { loads: [], running: 0, most: 0, capacity: 256, cursor: { x: 5, y: 6 },
    reading: { x: -1, y: 0, r: 0, g: 10, b: 255, reserved: 0 }, ...settings };
  return globalThis.fakeKoffi;
}

function asIfOnWindows(settings) {
  Object.defineProperty(process, 'platform', { value: 'win32' });
  return useFake(settings);
}

test('off Windows: imports, loads nothing, and every call refuses with its code', async () => {
  const fake = useFake();
  const { sync, promises } = install();
  assert.strictEqual(sync.supported, false);
  for (const name of Object.keys(sync).filter((key) => key !== 'supported')) {
    assert.throws(() => sync[name](), { code: 'HOVERHUE_UNSUPPORTED' }, name);
    await assert.rejects(promises[name](), { code: 'HOVERHUE_UNSUPPORTED' }, name);
  }
  assert.deepStrictEqual(fake.loads, []);
});

test('the texts and shapes, from one reading, synchronous and promised', async () => {
  const fake = asIfOnWindows();
  const { sync, promises } = install();
  const cases = [
    [{ x: -1, y: 0, r: 0, g: 10, b: 255 }, ['0', '1', 'R:0 G:10 B:255', '0', '10', '255', '00 0A FF', '00', '0A', 'FF'], '#000aff'],
    [{ x: 2147483646, y: -2147483648, r: 7, g: 128, b: 9 },
      ['2147483647', '-2147483647', 'R:7 G:128 B:9', '7', '128', '9', '07 80 09', '07', '80', '09'], '#078009'],
  ];
  const names = sync.init().split('|');
  assert.strictEqual(await promises.init(), sync.init());
  for (const [reading, texts, hex] of cases) {
    fake.reading = { ...reading, reserved: 0 };
    for (const face of [sync, promises]) {
      assert.deepStrictEqual(await Promise.all(names.map((name) => face[name]())), texts);
      assert.deepStrictEqual(await face.reading(), { ...reading, hex });
      assert.deepStrictEqual(await face.colour(), { r: reading.r, g: reading.g, b: reading.b, hex });
      assert.deepStrictEqual(await face.cursor(), { x: 5, y: 6 });
    }
  }
  assert.strictEqual(fake.loads.filter((file) => file.endsWith('hoverhue-reading.dll')).length, 1);
});

test('promises at once: all answer, never more than 4 in flight, and where koffi is full all reject with a code', async () => {
  for (const capacity of [256, 2]) {
    const fake = asIfOnWindows({ capacity });
    const { promises } = install();
    const answers = await Promise.all(Array.from({ length: 10000 }, () => promises.colourHex()));
    assert.deepStrictEqual([...new Set(answers)], ['00 0A FF'], `capacity ${capacity}`);
    assert.strictEqual(fake.most, Math.min(4, capacity), `capacity ${capacity}`);
  }
  // 100,000 queued behind our first 4, when the app's own calls take the
  // rest of koffi's room.
  const fake = asIfOnWindows();
  const { promises } = install();
  const queued = Array.from({ length: 100000 }, () => promises.colourHex());
  fake.capacity = 0;
  const settled = await Promise.allSettled(queued);
  const count = (outcome) => settled.filter((s) => (s.value ?? s.reason.code) === outcome).length;
  assert.deepStrictEqual([count('00 0A FF'), count('HOVERHUE_CALL_FAILED')], [4, 99996]);
});

test('a library that will not load: its path and code, Electron\'s unpacked folder named, and the next call tries again', () => {
  const fake = asIfOnWindows({ loadFails: true });
  const { sync } = install({ folder: 'resources/app.asar' });
  const unpacked = path.join(scratch, 'resources', 'app.asar.unpacked', 'node_modules', 'hoverhue', process.arch, 'hoverhue-reading.dll');
  assert.throws(() => sync.colour(), (error) => error.code === 'HOVERHUE_LOAD_FAILED' &&
    error.message.includes(unpacked) && /unpack hoverhue from app\.asar/.test(error.message) && error.cause instanceof Error);
  fake.loadFails = false;
  assert.strictEqual(sync.colourHex(), '00 0A FF');
  assert.deepStrictEqual(fake.loads.slice(0, 2), [unpacked, unpacked]);
});

test('without koffi\'s binary: HOVERHUE_NO_FFI', () => {
  asIfOnWindows();
  const { sync } = install({ koffi: false });
  assert.throws(() => sync.cursor(), { code: 'HOVERHUE_NO_FFI' });
});
