// The reading library links no C or C++ runtime: the loader enters here. It
// keeps nothing, so it only finds what the platform may lack.

#include <windows.h>

#include "../screen/platform.h"

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) bindPlatform();
  return TRUE;
}
