// The hoverhue package under Deno or Bun, as under Node.js.
//   deno run -A --node-modules-dir=manual usage.mjs [OUTPUT_FILE]
//   bun usage.mjs [OUTPUT_FILE]
import fs from 'node:fs';
import hoverhue from 'hoverhue';
import promises from 'hoverhue/promises';

const line = `${JSON.stringify(hoverhue.reading())} ${await promises.colourHex()}\n`;
if (process.argv[2]) fs.writeFileSync(process.argv[2], line);
else process.stdout.write(line);
