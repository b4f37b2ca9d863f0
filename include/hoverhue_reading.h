/* hoverhue_reading.h: the one export of hoverhue-reading.dll, a library for
 * programs that want numbers rather than texts (the npm package, or any
 * FFI: Deno.dlopen, bun:ffi, ctypes). For C (C89 and later) and C++, on
 * 32-bit and 64-bit x86 and on ARM64 Windows.
 *
 * hoverhue_reading fills the caller's structure with one reading of the
 * screen. It allocates nothing and keeps nothing, may be called from any
 * thread, and never fails: where Windows cannot tell where the cursor is (a
 * locked workstation) x and y are 0, and an unreadable pixel reads as white,
 * as hoverhue.dll's texts say. */
#ifndef HOVERHUE_READING_H
#define HOVERHUE_READING_H

#include <stdint.h>

#if defined(_WIN32)
#define HOVERHUE_READING_CALL __cdecl
#else
#define HOVERHUE_READING_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 12 bytes, with no padding in any build. */
typedef struct hoverhue_reading_t {
  /* The cursor, zero-based, in the calling thread's own coordinates: what
   * hoverhue.dll's mousex and mousey answer, less one. Negative left of or
   * above the primary monitor. */
  int32_t x;
  int32_t y;
  /* The pixel physically under the cursor, whatever the thread's DPI
   * awareness: what colourHex answers. */
  uint8_t r;
  uint8_t g;
  uint8_t b;
  /* Always 0. */
  uint8_t reserved;
} hoverhue_reading_t;

/* Fills *reading; does nothing when reading is null. */
void HOVERHUE_READING_CALL hoverhue_reading(hoverhue_reading_t* reading);

#ifdef __cplusplus
}
#endif

#endif
