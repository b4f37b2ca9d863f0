// Loading the plug-in as its host does, and reading its function list.
#include <windows.h>

#include "console.h"
#include "guard.h"
#include "image.h"
#include "plugin.h"
#include "probe.h"

namespace {

// The last exception of a crashing kind seen while the plug-in loads, 0 if
// none. The loader catches one that escapes a DllMain and fails the load
// with a plain error code; one that the plug-in handles itself is no crash.
// The handler only notes it: it runs under the loader's lock.
volatile bool loading = false;
volatile DWORD crashWhileLoading = 0;

LONG CALLBACK noteCrashWhileLoading(EXCEPTION_POINTERS* exception) {
  DWORD code = exception->ExceptionRecord->ExceptionCode;
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
      if (loading) crashWhileLoading = code;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// The loader's search flags of Windows 8, which came to 7 and Vista with
// AddDllDirectory; without them the old search, current folder and PATH
// included.
DWORD searchFlags() {
  HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
  if (GetProcAddress(kernel32, "AddDllDirectory") != nullptr)
    return LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
  return LOAD_WITH_ALTERED_SEARCH_PATH;
}

int loadModule(const std::wstring& path, Plugin& plugin) {
  const char* name = plugin.path.c_str();
  int stop = checkImage(path, name);
  if (stop != goOn) return stop;
  PVOID handler = AddVectoredExceptionHandler(1, noteCrashWhileLoading);
  crashWhileLoading = 0;
  loading = true;
  enterPlugin("DllMain");
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, searchFlags());
  DWORD error = GetLastError();
  leavePlugin();
  loading = false;
  RemoveVectoredExceptionHandler(handler);
  if (module == nullptr && crashWhileLoading != 0)
    return fail(exitPluginCrashed,
                "the plug-in crashed in DllMain (exception 0x%08lX)",
                crashWhileLoading);
  if (module == nullptr)
    return fail(exitCannotLoad, "cannot load %s: %s", name,
                unreadable(error).c_str());
  plugin.module = module;
  guardModule(module);
  return goOn;
}

void* exported(const Plugin& plugin, const char* name) {
  return reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(plugin.module), name));
}

int readFunctionList(Plugin& plugin) {
  const char* path = plugin.path.c_str();
  auto init = reinterpret_cast<hoverhue_text_fn>(exported(plugin, "init"));
  if (init == nullptr)
    return fail(exitNotAPlugin, "%s does not export init: not a plug-in", path);
  Text list;
  int stop = callNamed("init", reinterpret_cast<void*>(init), 0, 0, list);
  if (stop != goOn) return stop;
  if (!list.answered)
    return fail(exitNotAPlugin, "%s: init returned no list (a null pointer)",
                path);
  if (list.bytes.empty())
    return fail(exitNotAPlugin, "%s: init returned an empty function list",
                path);
  std::vector<std::string> names;
  if (!splitFunctionList(list.bytes, names))
    return fail(exitNotAPlugin, "%s: malformed function list \"%s\" (%s)", path,
                shownText(fromCodePage(list.bytes.c_str())).c_str(),
                functionListGrammar);
  for (const std::string& name : names) {
    // A name is letters, digits and '_', but of any length.
    std::string shown = shownText(fromCodePage(name.c_str()));
    for (const Function& earlier : plugin.functions)
      if (earlier.name == name)
        return fail(exitNotAPlugin, "%s lists %s twice", path, shown.c_str());
    auto call =
        reinterpret_cast<hoverhue_text_fn>(exported(plugin, name.c_str()));
    if (call == nullptr)
      return fail(exitMissingFunction, "%s lists %s but does not export it",
                  path, shown.c_str());
    plugin.functions.push_back({name, call});
  }
  plugin.getparam =
      reinterpret_cast<hoverhue_param_fn>(exported(plugin, "getparam"));
  return goOn;
}

}  // namespace

int loadPlugin(const std::wstring& path, Plugin& plugin) {
  plugin.path = utf8(path);
  int stop = loadModule(path, plugin);
  return stop != goOn ? stop : readFunctionList(plugin);
}
