// The hoverhue package from Node.js: the pointer and the pixel under it, as
// numbers and as the plug-in's texts, and a reading off the main thread.
//   node usage.js [OUTPUT_FILE]
const fs = require('fs');
const hoverhue = require('hoverhue');
const promises = require('hoverhue/promises');

async function main() {
  const lines = [
    hoverhue.reading(),        // { x, y, r, g, b, hex } from one call; x, y from 0
    hoverhue.cursor(),         // { x, y }
    hoverhue.colour(),         // { r, g, b, hex }, hex as in CSS: '#ff8000'
    hoverhue.colourHex(),      // 'FF 80 00', the plug-in's own text
    hoverhue.mousex(),         // '401': the plug-in's texts count from 1
    await promises.reading(),  // the same, read on libuv's thread pool
  ].map((value) => JSON.stringify(value) + '\n');
  if (process.argv[2]) fs.writeFileSync(process.argv[2], lines.join(''));
  else process.stdout.write(lines.join(''));
}
main();
