/* Prints what hoverhue.dll answers now, a line per function, calling its
 * exports as C functions through the import library. Build it in the
 * folder of the unpacked archive, with a compiler for the archive's machine:
 *   MinGW:  gcc -o example.exe example.c libhoverhue.dll.a
 *   MSVC:   cl example.c hoverhue.lib
 * and run example.exe with hoverhue.dll beside it. */
#include <stdio.h>

#include "hoverhue.h"

int main(void) {
  /* Each call samples the screen afresh. Its text belongs to hoverhue.dll
   * and lasts until the DLL is unloaded, here when the program ends: print
   * it or copy it, and never free it or write to it. */
  printf("mousex: %s\n", mousex());
  printf("mousey: %s\n", mousey());
  printf("colourRGB: %s\n", colourRGB());
  printf("colourR: %s\n", colourR());
  printf("colourG: %s\n", colourG());
  printf("colourB: %s\n", colourB());
  printf("colourHex: %s\n", colourHex());
  printf("colourRx: %s\n", colourRx());
  printf("colourGx: %s\n", colourGx());
  printf("colourBx: %s\n", colourBx());
  return 0;
}
