import type { Colour, Cursor, Reading } from './index.js';

export type { Colour, Cursor, Reading } from './index.js';

/** As hoverhue's own: true on Windows in an ia32, x64 or arm64 process. */
export const supported: boolean;

/**
 * hoverhue's functions, each one call of the library on libuv's pool, any
 * number pending at once: the promise resolves to what the synchronous
 * function returns, or rejects with the Error it throws, or with code
 * HOVERHUE_CALL_FAILED where koffi could not make the call (with its
 * cause). A position is in the process's own coordinates: the pool's
 * threads have its DPI awareness.
 */
export function reading(): Promise<Reading>;
export function cursor(): Promise<Cursor>;
export function colour(): Promise<Colour>;
export function init(): Promise<string>;
export function mousex(): Promise<string>;
export function mousey(): Promise<string>;
export function colourRGB(): Promise<string>;
export function colourR(): Promise<string>;
export function colourG(): Promise<string>;
export function colourB(): Promise<string>;
export function colourHex(): Promise<string>;
export function colourRx(): Promise<string>;
export function colourGx(): Promise<string>;
export function colourBx(): Promise<string>;
