/** The cursor in the calling thread's own screen coordinates, zero-based. */
export interface Cursor {
  x: number;
  y: number;
}

/** One pixel: components 0 to 255, and hex in CSS notation ("#ff8000"). */
export interface Colour {
  r: number;
  g: number;
  b: number;
  hex: string;
}

/** The cursor and the pixel under it, from one call of the library. */
export interface Reading extends Cursor, Colour {}

/**
 * True on Windows in an ia32, x64 or arm64 process. Elsewhere the package
 * imports as well, and every call throws an Error with code
 * HOVERHUE_UNSUPPORTED.
 */
export const supported: boolean;

/**
 * The cursor, as cursor() gives it, and the pixel physically under it, as
 * colour() gives it, from one call of hoverhue-reading.dll. Like every
 * function here it throws an Error with a code: HOVERHUE_UNSUPPORTED off
 * Windows, HOVERHUE_NO_FFI when koffi's binary for this platform did not
 * load, HOVERHUE_LOAD_FAILED when the library would not load (with its
 * path and why; the next call tries again).
 */
export function reading(): Reading;

/**
 * Where the cursor is, from one GetCursorPos in the calling thread: what
 * mousex() and mousey() answer, less one, in the thread's own coordinates.
 * Left of or above the primary monitor, x or y is negative.
 */
export function cursor(): Cursor;

/** The pixel physically under the cursor, on any monitor at any scale. */
export function colour(): Colour;

/** The plug-in's function list: the ten names below, joined by "|". */
export function init(): string;

/**
 * The plug-in's own texts, exactly, each from one reading: positions
 * one-based ("1" at the left).
 */
export function mousex(): string;
export function mousey(): string;
/** "R:255 G:128 B:0" */
export function colourRGB(): string;
export function colourR(): string;
export function colourG(): string;
export function colourB(): string;
/** "FF 80 00" */
export function colourHex(): string;
export function colourRx(): string;
export function colourGx(): string;
export function colourBx(): string;
