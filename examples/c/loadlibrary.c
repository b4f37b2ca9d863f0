/* Loads hoverhue.dll by name, as a host does, and prints every function
 * that init lists as "name: text". Build it with any C compiler for
 * Windows, for the machine of the DLL; it needs the header for the
 * functions' type alone, and no import library:
 *   MinGW:  gcc -o loadlibrary.exe loadlibrary.c
 *   MSVC:   cl loadlibrary.c */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#define HOVERHUE_NO_PROTOTYPES
#include "hoverhue.h"

int main(void) {
  HMODULE library = LoadLibraryA("hoverhue.dll");
  if (library == NULL) {
    /* Error 193: the DLL is of another machine than this program. */
    fprintf(stderr, "cannot load hoverhue.dll (error %lu)\n", GetLastError());
    return 1;
  }
  hoverhue_text_fn init = (hoverhue_text_fn)(void*)GetProcAddress(library, "init");
  if (init == NULL) {
    fprintf(stderr, "hoverhue.dll has no init: not the plug-in\n");
    FreeLibrary(library);
    return 1;
  }
  /* The texts last until FreeLibrary: copy what you keep past it. */
  char names[256];
  strncpy(names, init(), sizeof names - 1);
  names[sizeof names - 1] = '\0';
  for (char* name = strtok(names, "|"); name != NULL; name = strtok(NULL, "|")) {
    hoverhue_text_fn value = (hoverhue_text_fn)(void*)GetProcAddress(library, name);
    if (value != NULL) printf("%s: %s\n", name, value());
  }
  FreeLibrary(library);
  return 0;
}
