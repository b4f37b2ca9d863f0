#include "image.h"

#include "console.h"
#include "probe.h"

namespace {

std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      length ? utf8(std::wstring(text, length)) : "unknown error";
  LocalFree(text);
  // Messages written for a file name to be put in say "%1".
  for (std::size_t at; (at = message.find("%1")) != std::string::npos;)
    message.replace(at, 2, "it");
  while (!message.empty() && (message.back() == '\n' ||
                              message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message + " (error " + std::to_string(error) + ")";
}

}  // namespace

// Why a file that exists cannot be read, in words of its own for the cases
// people meet.
std::string unreadable(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
      return "another program holds it open and lets no one read it (a "
             "sharing violation, error 32)";
    case ERROR_ACCESS_DENIED:
      return "access denied: this user may not read it (error 5)";
    case ERROR_MOD_NOT_FOUND:
      return "a DLL that it needs was not found, beside it or in the "
             "system's folders (error 126)";
    case ERROR_BAD_EXE_FORMAT:
      return "Windows cannot load it: it is no valid DLL for this machine "
             "(error 193)";
    default:
      return systemMessage(error);
  }
}

namespace {

// The machine field of a PE file's header, or 0 when the file is none.
// False, with the error, when the file cannot be read at all.
bool readMachine(const std::wstring& path, WORD& machine, DWORD& error) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  IMAGE_DOS_HEADER dos{};
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  LARGE_INTEGER size{}, at{};
  DWORD read = 0;
  bool ok = GetFileSizeEx(file, &size) &&
            ReadFile(file, &dos, sizeof dos, &read, nullptr) &&
            read == sizeof dos && dos.e_magic == IMAGE_DOS_SIGNATURE &&
            dos.e_lfanew >= static_cast<LONG>(sizeof dos) &&
            static_cast<unsigned long long>(dos.e_lfanew) + sizeof signature + sizeof header <=
                static_cast<unsigned long long>(size.QuadPart);
  at.QuadPart = ok ? dos.e_lfanew : 0;
  ok = ok && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
       ReadFile(file, &signature, sizeof signature, &read, nullptr) &&
       read == sizeof signature && signature == IMAGE_NT_SIGNATURE &&
       ReadFile(file, &header, sizeof header, &read, nullptr) &&
       read == sizeof header;
  CloseHandle(file);
  machine = ok ? header.Machine : 0;
  return true;
}

#if defined(__aarch64__)
constexpr WORD probeMachine = IMAGE_FILE_MACHINE_ARM64;
#elif defined(_WIN64)
constexpr WORD probeMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD probeMachine = IMAGE_FILE_MACHINE_I386;
#endif

// The machines a DLL may be built for, and the probe to use for each: there
// is one for each build's machine, and none for any other.
struct Machine {
  WORD id;
  const char* kind;
  const char* advice;
};
constexpr Machine machines[] = {
    {IMAGE_FILE_MACHINE_I386, "32-bit (i386)", "use the 32-bit hoverhue-probe"},
    {IMAGE_FILE_MACHINE_AMD64, "64-bit (x64)", "use the 64-bit hoverhue-probe"},
    {IMAGE_FILE_MACHINE_ARM64, "64-bit (ARM64)", "use the ARM64 hoverhue-probe"},
    {IMAGE_FILE_MACHINE_IA64, "64-bit (Itanium)", nullptr},
    {IMAGE_FILE_MACHINE_ARMNT, "32-bit (ARM)", nullptr},
};

const Machine* machineOf(WORD id) {
  for (const Machine& m : machines)
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace

int checkImage(const std::wstring& path, const char* name) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return fail(exitCannotLoad, "cannot load %s: %s", name,
                systemMessage(GetLastError()).c_str());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return fail(exitCannotLoad, "cannot load %s: it is a directory, not a DLL",
                name);
  WORD machine = 0;
  DWORD error = 0;
  if (!readMachine(path, machine, error))
    return fail(exitCannotLoad, "cannot load %s: %s", name,
                unreadable(error).c_str());
  if (machine == 0)
    return fail(exitCannotLoad,
                "cannot load %s: not a PE file (no Windows program image in "
                "it; empty or cut short?)",
                name);
  if (machine != probeMachine) {
    const Machine* dll = machineOf(machine);
    return fail(exitWrongBitness,
                "%s is %s%s DLL (machine 0x%04X); this probe is %s: %s", name,
                dll ? "a " : "an ", dll ? dll->kind : "unknown machine's", machine,
                machineOf(probeMachine)->kind,
                dll && dll->advice ? dll->advice
                                   : "only a host built for that machine can load it");
  }
  return goOn;
}
