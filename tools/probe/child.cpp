#include "child.h"

#include <windows.h>

#include <cstring>

#include "console.h"
#include "probe.h"

namespace {

// The floor: the error mode that the probe was given, which Wine does not
// pass on to a child as Windows does, then the function's name.
struct Floor {
  UINT errorMode;
  char function[124];
};
Floor* floorMemory = nullptr;

volatile LONG typed = 0;

BOOL WINAPI leaveToChild(DWORD event) {
  // Ctrl+C is the child's to handle: it puts the console back and ends.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&typed, 1);
  return TRUE;
}

// What ends a process from outside every handler of its own.
const char* failFastKind(DWORD code) {
  switch (code) {
    case 0xC0000409:
      return "a fail-fast exit (0xC0000409: a /GS security check or __fastfail)";
    case 0xC0000602:
      return "a fail-fast exit (0xC0000602: RaiseFailFastException)";
    case 0xC0000374:
      return "a fail-fast exit (0xC0000374: the heap was found corrupted)";
  }
  return nullptr;
}

}  // namespace

// The probe's own path, to start itself.
std::wstring probePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size())));
  return path;
}

namespace {

// An argument quoted as the C runtime's parser reads it back.
std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

int runChild(const std::vector<std::wstring>& arguments, std::string* told) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE floor = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0,
                                    sizeof(Floor), nullptr);
  auto* seen = floor ? static_cast<Floor*>(MapViewOfFile(floor, FILE_MAP_WRITE, 0, 0, 0))
                     : nullptr;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (seen == nullptr || (told != nullptr && !CreatePipe(&readEnd, &writeEnd, &inherit, 0)))
    return fail(exitCannotLoad, "could not start the probe's child (error %lu)",
                GetLastError());
  if (readEnd != nullptr) SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  seen->errorMode = SetErrorMode(0);
  SetErrorMode(seen->errorMode);
  std::string handle = std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(floor)));
  std::wstring command = quoted(probePath());
  for (const std::wstring& argument : arguments) command += L" " + quoted(argument);
  command += L" --floor " + std::wstring(handle.begin(), handle.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = told != nullptr ? writeEnd : GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  SetConsoleCtrlHandler(leaveToChild, TRUE);
  BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &child);
  DWORD error = GetLastError();
  if (writeEnd != nullptr) CloseHandle(writeEnd);
  if (!started) {
    if (readEnd != nullptr) CloseHandle(readEnd);
    return fail(exitCannotLoad, "could not start the probe's child (error %lu)", error);
  }
  if (told != nullptr) {
    char buffer[4096];
    DWORD got;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
      told->append(buffer, got);
    CloseHandle(readEnd);
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = exitCannotLoad;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  char function[sizeof seen->function];
  std::memcpy(function, seen->function, sizeof function);
  function[sizeof function - 1] = '\0';
  UnmapViewOfFile(seen);
  CloseHandle(floor);
  const char* kind = failFastKind(code);
  if (kind == nullptr) return static_cast<int>(code);
  if (function[0] == '\0')
    return fail(exitPluginFailedFast, "the program ended with %s, while the probe ran its "
                "own code (a thread of the plug-in's own?)", kind);
  return fail(exitPluginFailedFast, "%s ended the program with %s", function, kind);
}

bool ctrlCTyped() { return typed != 0; }

void openFloor(long long handle) {
  floorMemory = static_cast<Floor*>(MapViewOfFile(
      reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle)), FILE_MAP_WRITE, 0, 0, 0));
  if (floorMemory != nullptr) SetErrorMode(floorMemory->errorMode);
}

void recordFloor(const char* function) {
  if (floorMemory == nullptr) return;
  // Written as the report writer does: no storage, no lock.
  std::size_t i = 0;
  for (; function != nullptr && function[i] != '\0' && i + 1 < sizeof floorMemory->function;
       ++i)
    floorMemory->function[i] = function[i];
  floorMemory->function[i] = '\0';
}
