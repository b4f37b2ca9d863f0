// Plug-ins that each get the interface wrong in one way, built once per
// variant, for the probe's bad-input tests.

#if defined(FAKE_MISSING)
#define FAKE_LIST "mousex|colourQ"
#elif defined(FAKE_EMPTY)
#define FAKE_LIST ""
#elif defined(FAKE_MALFORMED)
#define FAKE_LIST "mousex||answer"
#elif defined(FAKE_CRASH)
#define FAKE_LIST "mousex|crash"
#elif defined(FAKE_DESCRIBED)
#define FAKE_LIST "mousex|answer"
#elif defined(FAKE_HOSTILE)
#define FAKE_LIST "mousex|hostile"
#elif defined(FAKE_NULLINIT)
#define FAKE_LIST nullptr
#elif defined(FAKE_CRASHLOAD) || defined(FAKE_HANDLEDLOAD) || \
    defined(FAKE_STDCALL) || defined(FAKE_NEEDSDEP)
#define FAKE_LIST "mousex"
#elif defined(FAKE_POPPER)
#define FAKE_LIST "mousex|popper"
#elif defined(FAKE_ABORT)
#define FAKE_LIST "mousex|colourHex"
#elif defined(FAKE_ERRORMODE)
#define FAKE_LIST "errormode"
#elif defined(FAKE_STATICBUF)
#define FAKE_LIST "shared"
#elif defined(FAKE_DIRFLAG)
#define FAKE_LIST "mousex|backwards"
#elif defined(FAKE_UNREADABLE)
#define FAKE_LIST "mousex|unterminated"
#elif defined(FAKE_EXITS)
#define FAKE_LIST "mousex|leave"
#elif defined(FAKE_HANG)
#define FAKE_LIST "mousex|forever"
#elif defined(FAKE_LOADHANG)
#define FAKE_LIST "mousex"
#elif defined(FAKE_THREADCRASH) || defined(FAKE_THREADABORT)
#define FAKE_LIST "spawn|mousex"
#elif defined(FAKE_FILTER)
#define FAKE_LIST "mousex|crash"
#elif defined(FAKE_TWICE)
#define FAKE_LIST "mousex|mousex"
#elif defined(FAKE_FAILFAST)
#define FAKE_LIST "mousex|failfast"
#elif defined(FAKE_NAIVE) || defined(FAKE_SWAPPED)
#define FAKE_LIST \
  "mousex|mousey|colourRGB|colourR|colourG|colourB|colourHex|colourRx|colourGx|colourBx"
#endif

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define EXPORT extern "C" __declspec(dllexport)

#if defined(FAKE_HUGE)
// Five million characters of one malformed list.
EXPORT const char* __cdecl init() {
  static const std::string list = "-" + std::string(5000000, 'x');
  return list.c_str();
}
#elif defined(FAKE_LONGNAME)
// A well-formed list with a name of five million characters.
EXPORT const char* __cdecl init() {
  static const std::string list = "mousex|" + std::string(5000000, 'x');
  return list.c_str();
}
#elif defined(FAKE_LIST)
EXPORT const char* __cdecl init() { return FAKE_LIST; }
#endif

#if defined(FAKE_CRASHLOAD)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  return TRUE;
}
#endif

#if defined(FAKE_HANDLEDLOAD)
// An access violation that the plug-in handles itself while it loads, by a
// handler of its own that a host's first-chance handler sees it before.
static LONG CALLBACK carryOn(EXCEPTION_POINTERS* exception) {
  return exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION
             ? EXCEPTION_CONTINUE_EXECUTION
             : EXCEPTION_CONTINUE_SEARCH;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    PVOID handler = AddVectoredExceptionHandler(0, carryOn);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    RemoveVectoredExceptionHandler(handler);
  }
  return TRUE;
}
#endif

// Clears the screen and breaks its line, shown raw.
EXPORT const char* __cdecl hostile() { return "\x1b[2Jcleared\nline"; }

#if defined(FAKE_STATICBUF)
// One static buffer for every answer, getparam's too: a host must copy a
// text before its next call.
static char buffer[16];
EXPORT const char* __cdecl shared() { return lstrcpyA(buffer, "7"); }
EXPORT const char* __cdecl getparam(unsigned) { return lstrcpyA(buffer, "none"); }
#elif defined(FAKE_STDCALL)
// The commonest mistake on 32-bit Windows: getparam as stdcall, which pops
// its argument (exported undecorated, as with --kill-at).
EXPORT const char* __stdcall getparam(unsigned) { return ""; }
#else
EXPORT const char* __cdecl getparam(unsigned index) {
#ifdef FAKE_DESCRIBED
  return index == 1 ? "takes no parameters" : "";
#else
  (void)index;
  return "";
#endif
}
#endif

// A value function that takes an argument and pops it, stdcall.
EXPORT const char* __stdcall popper(int) { return "popped"; }

#if defined(FAKE_ABORT)
EXPORT const char* __cdecl colourHex() { std::abort(); }
#endif

// The process's error mode, as the plug-in sees it.
EXPORT const char* __cdecl errormode() {
  static char text[16];
  std::snprintf(text, sizeof text, "%04X", GetErrorMode());
  return text;
}

#if defined(FAKE_DIRFLAG)
// Returns with the direction flag set, which the calling convention
// forbids: a host's next string copy would run backwards.
EXPORT const char* __cdecl backwards() {
  asm volatile("std");
  return "set";
}
#endif

#if defined(FAKE_UNREADABLE)
// A text with no NUL before a page that cannot be read.
EXPORT const char* __cdecl unterminated() {
  auto* pages = static_cast<char*>(
      VirtualAlloc(nullptr, 8192, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  DWORD old;
  VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &old);
  for (int i = 0; i < 4096; ++i) pages[i] = 'x';
  return pages + 4090;
}
#endif

#if defined(FAKE_EXITS)
EXPORT const char* __cdecl leave() { ExitProcess(0); }
#endif

#if defined(FAKE_HANG)
EXPORT const char* __cdecl forever() {
  Sleep(INFINITE);
  return "";
}
#endif

#if defined(FAKE_LOADHANG)
// Waits in DllMain for a thread of its own, which cannot start until the
// loader's lock that DllMain holds is free.
static DWORD WINAPI nothing(void*) { return 0; }
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HANDLE thread = CreateThread(nullptr, 0, nothing, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
  }
  return TRUE;
}
#endif

#if defined(FAKE_THREADCRASH) || defined(FAKE_THREADABORT)
// A thread of the plug-in's own that crashes, or calls abort(), while the
// host waits in spawn.
static DWORD WINAPI fail(void*) {
#if defined(FAKE_THREADABORT)
  std::abort();
#else
  const char* volatile* nowhere = nullptr;
  return **nowhere;
#endif
}
EXPORT const char* __cdecl spawn() {
  HANDLE thread = CreateThread(nullptr, 0, fail, nullptr, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  return "done";
}
#endif

#if defined(FAKE_FAILFAST)
// Ends the program past every handler, as a /GS check does.
EXPORT const char* __cdecl failfast() {
  RaiseFailFastException(nullptr, nullptr, 0);
  return "never";
}
#endif

#if defined(FAKE_FILTER)
// Takes the process's last word on a crash for itself, and says nothing.
static LONG WINAPI quietly(EXCEPTION_POINTERS*) { ExitProcess(0); }
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetUnhandledExceptionFilter(quietly);
  return TRUE;
}
#endif

#if defined(FAKE_DEPENDENCY)
EXPORT int fakeDependency() { return 1; }
#endif

#if defined(FAKE_NEEDSDEP)
// Imports a DLL of the tests' own, which the loader must find beside it.
extern "C" __declspec(dllimport) int fakeDependency();
EXPORT const char* __cdecl needsdep() { return fakeDependency() ? "y" : "n"; }
#endif

#if defined(FAKE_NAIVE) || defined(FAKE_SWAPPED)
// The ten value functions as a careless plug-in writes them: the pixel read
// where GetCursorPos puts the pointer in the caller's own coordinates,
// right only where nothing is scaled; SWAPPED gives red for blue.
namespace {
char text[40];
POINT pointer() {
  POINT at{};
  GetCursorPos(&at);
  return at;
}
unsigned component(int which) {
  POINT at = pointer();
  HDC screen = GetDC(nullptr);
  COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
#if defined(FAKE_SWAPPED)
  if (which != 1) which = 2 - which;
#endif
  return (colour >> (8 * which)) & 0xFF;
}
const char* number(const char* pattern, long value) {
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}
const char* triple(const char* pattern) {
  std::snprintf(text, sizeof text, pattern, component(0), component(1), component(2));
  return text;
}
}  // namespace
EXPORT const char* __cdecl mousex() { return number("%ld", pointer().x + 1); }
EXPORT const char* __cdecl mousey() { return number("%ld", pointer().y + 1); }
EXPORT const char* __cdecl colourRGB() { return triple("R:%u G:%u B:%u"); }
EXPORT const char* __cdecl colourR() { return number("%ld", component(0)); }
EXPORT const char* __cdecl colourG() { return number("%ld", component(1)); }
EXPORT const char* __cdecl colourB() { return number("%ld", component(2)); }
EXPORT const char* __cdecl colourHex() { return triple("%02X %02X %02X"); }
EXPORT const char* __cdecl colourRx() { return number("%02lX", component(0)); }
EXPORT const char* __cdecl colourGx() { return number("%02lX", component(1)); }
EXPORT const char* __cdecl colourBx() { return number("%02lX", component(2)); }
#else
EXPORT const char* __cdecl mousex() { return "7"; }
#endif
EXPORT const char* __cdecl answer() { return "42"; }

EXPORT const char* __cdecl crash() {
  const char* volatile* nowhere = nullptr;
  return *nowhere;
}
