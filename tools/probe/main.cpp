// hoverhue-probe: a host of the plug-in interface that loads any plug-in DLL,
// asks it for its function list and calls every function by name, printing
// one line per function. For trying a plug-in without its host application,
// a broken one included: whatever a plug-in answers reaches the terminal
// escaped and cut to a sane length, and a crash, an abort() or a wrong
// calling convention is reported as one. The plug-in's code runs in a child
// of the probe, with the probe's rights, as it would in its host: the probe
// is no sandbox for a plug-in that is not trusted.

#include <windows.h>

#include <string>
#include <vector>

#include "check_run.h"
#include "child.h"
#include "console.h"
#include "desktop.h"
#include "options.h"
#include "output.h"
#include "plugin.h"
#include "probe.h"

namespace {

std::wstring besideProbe(const wchar_t* file) {
  std::wstring path = probePath();
  size_t slash = path.find_last_of(L"\\/");
  path.erase(slash == std::wstring::npos ? 0 : slash + 1);
  return path + file;
}

std::wstring fullPath(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  full.resize(length);
  return full;
}

// True when the probe itself can read the screen under the cursor; with no
// display every colour reads as white, which a plug-in cannot tell apart.
bool screenReadable() {
  POINT at{};
  COLORREF colour;
  GetCursorPos(&at);
  return screenPixel(at, colour);
}

// Every function's answer, with what getparam says of it.
int takeReading(const Plugin& plugin, std::vector<Answer>& answers) {
  answers.clear();
  for (std::size_t i = 0; i < plugin.functions.size(); ++i) {
    Text text, description;
    int stop = callFunction(plugin, i, text);
    if (stop == goOn) stop = describeParameters(plugin, i, description);
    if (stop != goOn) return stop;
    Answer answer;
    answer.name = plugin.functions[i].name;
    answer.answered = text.answered;
    answer.text = fromCodePage(text.bytes.c_str());
    if (description.answered)
      answer.description = fromCodePage(description.bytes.c_str());
    answers.push_back(answer);
  }
  return goOn;
}

// Set by Ctrl+C while --watch runs: the way a user ends watching, so the
// probe finishes its reading and exits as a success.
HANDLE stopWatching = nullptr;

BOOL WINAPI endWatch(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  SetEvent(stopWatching);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  int stop = parseOptions(argc, argv, options);
  if (stop != goOn) return stop;
  options.dll = fullPath(options.dll.empty() ? besideProbe(L"hoverhue.dll")
                                             : options.dll);

  if (options.check) return check(options.dll, options.json);
  // The plug-in runs in a child, so that even an exit no handler sees is
  // reported.
  if (options.floor == 0) return runChild(std::vector<std::wstring>(argv + 1, argv + argc));
  openFloor(options.floor);
  if (options.checkRun >= 0)
    return checkRun(options.dll, static_cast<int>(options.checkRun));

  guardCalls();
  Plugin plugin;
  if ((stop = loadPlugin(options.dll, plugin)) != goOn) return stop;

  if (options.moveCursor &&
      !placePointer({static_cast<LONG>(options.x), static_cast<LONG>(options.y)}))
    warn("the cursor did not reach %ld, %ld; values are read where it is",
         options.x, options.y);
  if (!screenReadable())
    warn(
        "the screen cannot be read here (no display?): colours read as "
        "white");

  Format format = options.json         ? Format::json
                  : outputIsTerminal() ? Format::terminal
                                       : Format::plain;
  std::size_t width = format == Format::terminal ? consoleWidth() : 0;
  std::size_t rows = 0;
  std::vector<Answer> answers;
  if (options.watchMs > 0) {
    stopWatching = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(endWatch, TRUE);
  }
  for (bool first = true;; first = false) {
    if (!first &&
        WaitForSingleObject(stopWatching, static_cast<DWORD>(options.watchMs)) == WAIT_OBJECT_0) {
      stop = exitOk;
      break;
    }
    if ((stop = takeReading(plugin, answers)) != goOn) break;
    std::string out = first ? "" : betweenReadings(format, rows);
    if (!emit(Stream::out, out + formatReading(answers, format, width, rows))) {
      stop = exitOutputClosed;
      break;
    }
    if (options.watchMs == 0) {
      stop = exitOk;
      break;
    }
  }
  return stop;  // and the console's mode comes back at exit
}
