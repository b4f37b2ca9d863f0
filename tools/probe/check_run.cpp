#include "check_run.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "child.h"
#include "console.h"
#include "desktop.h"
#include "plugin.h"
#include "probe.h"

namespace {

constexpr int timedCalls = 201;

double microsecondsOf(LARGE_INTEGER from, LARGE_INTEGER to) {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
         static_cast<double>(frequency.QuadPart);
}

// The median time of one call of `call`, timed one by one.
template <typename Call>
double medianCall(Call call) {
  std::vector<double> times;
  for (int i = 0; i < timedCalls; ++i) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    call();
    QueryPerformanceCounter(&to);
    times.push_back(microsecondsOf(from, to));
  }
  std::nth_element(times.begin(), times.begin() + timedCalls / 2, times.end());
  return times[timedCalls / 2];
}

bool isColour(const std::string& function) { return function.rfind("colour", 0) == 0; }

// One run, in this process: every point of every monitor, with the ten
// functions that the plug-in has. Returns goOn, or the exit code that a
// failing plug-in stops with (its guard has reported it).
int runChecks(const Plugin& plugin, CheckRun& run) {
  std::vector<std::size_t> checked;
  for (const char* name : valueFunctions) {
    std::size_t i = 0;
    while (i < plugin.functions.size() && plugin.functions[i].name != name) ++i;
    if (i < plugin.functions.size()) checked.push_back(i);
    else run.notes.push_back(std::string("the plug-in has no function ") + name);
  }
  if (checked.empty()) return goOn;
  run.bitsPerPixel = screenBitsPerPixel();
  bool colours = run.bitsPerPixel >= 24;
  if (!colours)
    run.notes.push_back("the display has " + std::to_string(run.bitsPerPixel) +
                        " bits per pixel (a remote session?), which rounds every "
                        "colour: no plug-in can read one exactly, so only the "
                        "positions were checked");
  if (!userDesktopReachable()) {
    run.notes.push_back("the desktop cannot be read: the workstation is locked, or "
                        "a secure desktop (a UAC prompt) is in front");
    return goOn;
  }
  run.monitors = listMonitors();
  Bands bands;
  if (!bands.waitUntilShown(5000)) {
    run.notes.push_back("the bands never showed on the screen");
    return goOn;
  }
  for (std::size_t m = 0; m < run.monitors.size(); ++m) {
    const Area& area = run.monitors[m].area;
    for (Point point : pointsOn(area)) {
      PointFound found{static_cast<int>(m), point, Outcome::unsettled};
      std::vector<Mismatch> mismatches;
      POINT at{point.x, point.y};
      COLORREF seen;
      // A point that mismatched is read once more after a pause, and that
      // reading stands: a plug-in's fault shows again, where the system
      // settling the pointer at a scaled monitor's edge (seen under Wine)
      // does not.
      bool again = false;
      for (int tries = 0; tries < 4 && found.outcome == Outcome::unsettled; ++tries) {
        if (!placePointer(at)) continue;
        if (!bands.onTopAtPointer()) {
          found.outcome = Outcome::covered;
        } else if (!screenPixel(at, seen)) {
          found.outcome = Outcome::unreadable;
        } else {
          // The pointer must stand still through the calls, in this
          // thread's coordinates and in physical pixels alike: under
          // Wine, a scaled point at a monitor's edge has been seen to move
          // a physical pixel while the calls ran.
          POINT physical = physicalPointer();
          std::vector<Text> texts(checked.size());
          for (std::size_t i = 0; i < checked.size(); ++i) {
            int stop = callFunction(plugin, checked[i], texts[i]);
            if (stop != goOn) return stop;
          }
          POINT after{}, physicalAfter = physicalPointer();
          if (!GetCursorPos(&after) || after.x != at.x || after.y != at.y ||
              physicalAfter.x != physical.x || physicalAfter.y != physical.y)
            continue;
          mismatches.clear();
          for (std::size_t i = 0; i < checked.size(); ++i) {
            const std::string& name = plugin.functions[checked[i]].name;
            std::string expected;
            expectedText(name, point, bandColours[bandAt(area, point.x)], expected);
            if ((colours || !isColour(name)) &&
                (!texts[i].answered || texts[i].bytes != expected)) {
              std::string got = texts[i].answered
                                    ? shownText(fromCodePage(texts[i].bytes.c_str()))
                                    : "(a null pointer)";
              mismatches.push_back({static_cast<int>(m), point, name, expected, got});
            }
          }
          if (!mismatches.empty() && !again) {
            again = true;
            Sleep(200);
            continue;
          }
          found.outcome = mismatches.empty() ? Outcome::exact : Outcome::mismatch;
        }
      }
      run.points.push_back(found);
      run.mismatches.insert(run.mismatches.end(), mismatches.begin(), mismatches.end());
    }
  }
  // Timed where the pointer stands now, the last point, over the bands.
  for (std::size_t index : checked) {
    Text text;
    int stop = goOn;
    double micro = medianCall([&] {
      if (stop == goOn) stop = callFunction(plugin, index, text);
    });
    if (stop != goOn) return stop;
    run.timings.push_back({plugin.functions[index].name, micro, false});
  }
  run.timings.push_back({"GetCursorPos", medianCall([] {
                           POINT at;
                           GetCursorPos(&at);
                         }),
                         true});
  run.timings.push_back({"GetDC+GetPixel+ReleaseDC", medianCall([] {
                           POINT at{};
                           COLORREF colour;
                           screenPixel(at, colour);
                         }),
                         true});
  return goOn;
}

// Ctrl+C ends a run at once, with no exit code of the guard's to blame the
// plug-in: its windows go with it, and the probe that started it puts the
// pointer back.
BOOL WINAPI endRun(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  writeError("hoverhue-probe: stopped by Ctrl+C\r\n");
  TerminateProcess(GetCurrentProcess(), exitCannotCheck);
  return TRUE;
}

}  // namespace

int checkRun(const std::wstring& dll, int awareness) {
  SetConsoleCtrlHandler(endRun, TRUE);
  // Refused where the process has an awareness already, which then holds.
  setAwareness(awareness);
  guardCalls();
  Plugin plugin;
  int stop = loadPlugin(dll, plugin);
  if (stop != goOn) return stop;
  CheckRun run;
  run.awareness = awarenessNames[awarenessNow()];
  if ((stop = runChecks(plugin, run)) != goOn) return stop;
  run.finished = true;
  return emit(Stream::out, writeRun(run)) ? exitOk : exitOutputClosed;
}

int check(const std::wstring& dll, bool json) {
  std::vector<int> awarenesses;
  for (int a = 0; a < 3; ++a)
    if (hasAwareness(a)) awarenesses.push_back(a);
  std::string names;
  for (int a : awarenesses)
    names += std::string(names.empty() ? "" : ", ") + awarenessNames[a];
  std::size_t monitors = listMonitors().size();
  std::size_t visits = monitors * pointsOn(Area{0, 0, 800, 600}).size() * awarenesses.size();
  std::size_t seconds = 2 + visits / 20 + awarenesses.size() * 2;
  warn("checking %s: covers every monitor with colour bands and moves the pointer to %s "
       "points, in %s runs (%s), for about %s seconds. Leave the mouse alone; "
       "Ctrl+C stops it.",
       utf8(dll).c_str(), std::to_string(visits).c_str(),
       std::to_string(awarenesses.size()).c_str(), names.c_str(),
       std::to_string(seconds).c_str());
  POINT pointer = physicalPointer();
  std::vector<CheckRun> runs;
  int stop = goOn;
  for (int a : awarenesses) {
    std::string told;
    // A child of its own, which sets its awareness before anything else.
    int code = runChild(
        {L"--check-run", std::wstring(1, static_cast<wchar_t>(L'0' + a)), L"--dll", dll},
        &told);
    if (ctrlCTyped()) {
      // Typed in a run, which said so, or between two.
      stop = code != exitOk ? code : fail(exitCannotCheck, "stopped by Ctrl+C");
      break;
    }
    CheckRun run;
    if (code != exitOk || !readRun(told, run) || !run.finished) {
      // A plug-in that failed has been reported by the run, as the probe
      // reports it, and ends the check with the same code.
      stop = code != exitOk ? code
                            : fail(exitCannotCheck, "the %s run told nothing that "
                                   "could be read", awarenessNames[a]);
      if (code != exitOk)
        warn("the check stopped in its %s run", awarenessNames[a]);
      break;
    }
    if (std::any_of(runs.begin(), runs.end(),
                    [&run](const CheckRun& r) { return r.awareness == run.awareness; }))
      warn("the run asked to be %s ran %s, as an earlier one did: it counts once",
           awarenessNames[a], run.awareness.c_str());
    else
      runs.push_back(run);
  }
  putPointerBack(pointer);
  if (stop != goOn) return stop;
  if (!emit(Stream::out, json ? reportJson(utf8(dll), runs) : reportText(runs)))
    return exitOutputClosed;
  Verdict verdict = verdictOf(runs);
  return verdict == Verdict::exact      ? exitOk
         : verdict == Verdict::mismatch ? exitMismatch
                                        : exitCannotCheck;
}
