#include "guard.h"

#include <windows.h>

#include <csignal>
#include <cstdio>

#include "child.h"
#include "console.h"
#include "plugin.h"
#include "probe.h"

namespace {

// The plug-in code running now, named if it crashes, aborts, hangs or ends
// the program: "DllMain" while the plug-in loads, a function's name during
// its call (and while its text is copied), and null while the probe runs
// its own code. Calls are made from one thread, the probe's.
const char* volatile currentFunction = nullptr;
volatile bool readingText = false;
volatile DWORD callStarted = 0;
DWORD probeThread = 0;

// How long a call (or DllMain) may take before the probe gives up on it.
constexpr DWORD hangLimitMs = 10000;

// One report at a time: a second thread that fails while the first reports
// waits for the end that the first brings.
volatile LONG reporting = 0;
void beginReport() {
  if (InterlockedExchange(&reporting, 1) != 0) Sleep(INFINITE);
}

// A crash report, made in place: the crash may have come from a broken
// heap or an exhausted stack, so the report takes no storage and little
// stack, and ends the probe at once, without running the plug-in's
// detach code.
char report[512];
std::size_t reportLength = 0;

void add(const char* text) {
  while (*text != '\0' && reportLength + 3 < sizeof report)
    report[reportLength++] = *text++;
}

void addHex(DWORD value) {
  char digits[11] = "0x";
  for (int i = 0; i < 8; ++i)
    digits[2 + i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 0xF];
  digits[10] = '\0';
  add(digits);
}

[[noreturn]] void endWithReport(int code) {
  report[reportLength++] = '\r';
  report[reportLength++] = '\n';
  report[reportLength] = '\0';
  writeError(report);
  restoreConsole();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));
}

// Where the probe is, for a report from a thread of the plug-in's own.
void addWhereTheProbeIs() {
  if (currentFunction != nullptr) {
    add(", while the probe was in ");
    add(currentFunction);
  } else {
    add(", while the probe ran its own code");
  }
}

LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
  beginReport();
  add("hoverhue-probe: ");
  bool ownThread = GetCurrentThreadId() != probeThread;
  if (ownThread) {
    add("a thread of the plug-in's own crashed (exception ");
  } else if (currentFunction != nullptr && readingText) {
    add("the text that ");
    add(currentFunction);
    add(" returned cannot be read: no string ends there (exception ");
  } else if (currentFunction != nullptr) {
    add("the plug-in crashed in ");
    add(currentFunction);
    add(" (exception ");
  } else {
    add("a crash outside any call into the plug-in (exception ");
  }
  addHex(exception->ExceptionRecord->ExceptionCode);
  add(")");
  if (ownThread) addWhereTheProbeIs();
  endWithReport(ownThread ? exitPluginThreadFailed : exitPluginCrashed);
}

// abort() raises SIGABRT in the C runtime that the caller links. An abort()
// of the probe's own is left to the runtime.
void reportAbort(int) {
  bool ownThread = GetCurrentThreadId() != probeThread;
  if (currentFunction == nullptr && !ownThread) {
    std::signal(SIGABRT, SIG_DFL);
    return;
  }
  beginReport();
  if (ownThread) {
    add("hoverhue-probe: a thread of the plug-in's own called abort()");
    addWhereTheProbeIs();
    endWithReport(exitPluginThreadFailed);
  }
  add("hoverhue-probe: abort() in ");
  add(currentFunction);
  add(" (the plug-in ended the program)");
  endWithReport(exitPluginAborted);
}

// A call that does not return ends the probe, named: the watchdog runs in
// a thread of the probe's own, running before the plug-in loads, so a
// DllMain that waits on the loader's lock cannot hold it up (a thread
// still starting would wait on that lock itself).
DWORD WINAPI watchCalls(void* running) {
  SetEvent(running);
  for (;;) {
    Sleep(100);
    const char* function = currentFunction;
    if (function == nullptr || GetTickCount() - callStarted < hangLimitMs)
      continue;
    beginReport();
    add("hoverhue-probe: ");
    add(function);
    add(" has not returned after ");
    char seconds[12];
    std::snprintf(seconds, sizeof seconds, "%lu", hangLimitMs / 1000);
    add(seconds);
    add(" s (the plug-in hangs)");
    endWithReport(exitPluginHung);
  }
}

// The program ends while the plug-in has the floor: it called ExitProcess
// in a call or in DllMain, or a thread of its own did.
void reportExit(const char* how) {
  const char* function = currentFunction;
  bool ownThread = GetCurrentThreadId() != probeThread;
  if (function == nullptr && !ownThread) return;
  beginReport();
  add("hoverhue-probe: ");
  if (ownThread) {
    add("a thread of the plug-in's own ended the program (");
    add(how);
    add(")");
    addWhereTheProbeIs();
    endWithReport(exitPluginThreadFailed);
  }
  add(function);
  add(" ended the program (");
  add(how);
  add(") in its call");
  endWithReport(exitPluginEnded);
}

// Windows calls the probe's TLS callback with the process detach on the way
// out of any ExitProcess, in the exiting thread (Wine does not).
void NTAPI noteExit(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_PROCESS_DETACH) reportExit("ExitProcess");
}

extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK probeExitCallback = noteExit;

// The plug-in's own calls of ExitProcess come here, once it has loaded.
void WINAPI exitFromPlugin(UINT code) {
  reportExit("ExitProcess");
  ExitProcess(code);
}

// Points every import of `function`, from whichever DLL, in the module's
// import table at `replacement`.
void redirectImports(HMODULE module, const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.Size == 0) return;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
           base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (entry->OriginalFirstThunk == 0) continue;
    auto* names =
        reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(
          base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<char*>(byName->Name), function) != 0)
        continue;
      DWORD old;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function,
                     PAGE_READWRITE, &old);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
    }
  }
}

// A plug-in may link a C runtime of its own, the UCRT or an older MSVC
// one, whose abort() the probe's signal() does not reach: its handler is
// set through that runtime too, once the plug-in has loaded it.
void catchAbortsOfEveryRuntime() {
  using Handler = void (*)(int);
  using SignalFunction = Handler(__cdecl*)(int, Handler);
  for (const char* runtime : {"ucrtbase.dll", "msvcr120.dll", "msvcr110.dll",
                              "msvcr100.dll", "msvcr90.dll", "msvcr80.dll"}) {
    HMODULE module = GetModuleHandleA(runtime);
    if (module == nullptr) continue;
    auto setSignal = reinterpret_cast<SignalFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "signal")));
    if (setSignal != nullptr) setSignal(SIGABRT, reportAbort);
  }
}

}  // namespace

void enterPlugin(const char* function) {
  callStarted = GetTickCount();
  currentFunction = function;
  recordFloor(function);
}

void readingPluginText(bool reading) { readingText = reading; }

void leavePlugin() {
  currentFunction = nullptr;
  recordFloor(nullptr);
  SetUnhandledExceptionFilter(reportCrash);
}

void guardModule(void* module) {
  catchAbortsOfEveryRuntime();
  redirectImports(static_cast<HMODULE>(module), "ExitProcess",
                  reinterpret_cast<void*>(exitFromPlugin));
}

void guardCalls() {
  probeThread = GetCurrentThreadId();
  HANDLE running = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE watchdog = CreateThread(nullptr, 0, watchCalls, running, 0, nullptr);
  HANDLE started[] = {running, watchdog};
  WaitForMultipleObjects(2, started, FALSE, INFINITE);
  CloseHandle(watchdog);
  UINT inherited = SetErrorMode(0);
  SetErrorMode(inherited | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Room below the stack's guard page for the crash report of a plug-in
  // that overflowed it (Vista and later).
  using Guarantee = BOOL(WINAPI*)(PULONG);
  auto guarantee =
      reinterpret_cast<Guarantee>(reinterpret_cast<void*>(GetProcAddress(
          GetModuleHandleA("kernel32.dll"), "SetThreadStackGuarantee")));
  ULONG bytes = 16384;
  if (guarantee != nullptr) guarantee(&bytes);
  SetUnhandledExceptionFilter(reportCrash);
  std::signal(SIGABRT, reportAbort);
}
