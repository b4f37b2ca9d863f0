// What a TypeScript user writes, imported; compiled with tsc --noEmit only.
import hoverhue, { colour, colourHex, cursor, init, reading, supported, type Colour, type Cursor, type Reading } from 'hoverhue';
import promises, * as each from 'hoverhue/promises';

const at: Cursor = cursor();
const under: Colour = colour();
const both: Reading = reading();
const sum: number = both.x + both.y + both.r + both.g + both.b + both.hex.length;
const x: number = at.x + at.y + hoverhue.cursor().x;
const hex: string = under.hex + colourHex() + init() + hoverhue.colourRx();
const components: number[] = [under.r, under.g, under.b, x];
const soon: Promise<Cursor> = promises.cursor();
const later: Promise<string> = each.colourHex();
const whole: Promise<Reading> = each.reading();
const ready: boolean = supported && hoverhue.supported && promises.supported;
console.log(hex, components, soon, later, whole, sum, ready);
