// The desktop, as the check and hoverhue-pattern use it: the monitors, the
// pointer, whether the screen can be read at all, and bands of known
// colours painted over every monitor.
#ifndef HOVERHUE_PROBE_DESKTOP_H
#define HOVERHUE_PROBE_DESKTOP_H

#include <windows.h>

#include <vector>

#include "check.h"

// Every monitor: its area in this thread's coordinates, and its physical
// pixels and scale where the system has per-monitor awareness (else the
// area, at the system's scale).
std::vector<MonitorSeen> listMonitors();

// Sets this process's DPI awareness (index into awarenessNames), as a host
// declares it; the first thing a process must do, as it is set once.
// False where the system has no such awareness.
bool setAwareness(int awareness);
// Whether the system has that awareness, without setting it.
bool hasAwareness(int awareness);
// The awareness that this thread has now. A system may give a process
// another than the one asked for (Wine 8 makes every program per-monitor
// aware).
int awarenessNow();

// Bands of bandColours over every monitor, in topmost borderless windows
// of a thread of their own, unscaled where the system can draw them so.
// Removed when destroyed, or when the process ends.
class Bands {
 public:
  Bands();
  ~Bands();
  Bands(const Bands&) = delete;
  Bands& operator=(const Bands&) = delete;
  // Waits until the screen shows them on every monitor; false after
  // `milliseconds` without.
  bool waitUntilShown(DWORD milliseconds);
  // Waits until one of their windows is closed, or `milliseconds` pass.
  void waitUntilClosed(DWORD milliseconds);
  // Whether the window under the pointer is one of them.
  bool onTopAtPointer() const;

 private:
  static DWORD WINAPI paint(void* self);
  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
  DWORD threadId_ = 0;
  std::vector<RECT> areas_;
};

// Moves the pointer and waits until the system reports it there: false if
// it never gets there.
bool placePointer(POINT at);

// The pointer in physical pixels, where the system tells them, to be put
// back exactly.
POINT physicalPointer();
void putPointerBack(POINT physical);

// The colour depth of the display, in bits per pixel.
int screenBitsPerPixel();

// False when this program cannot reach the desktop the user sees: a locked
// workstation, or a secure desktop (a UAC prompt) in front.
bool userDesktopReachable();

// The probe's own read of the pixel at `at`, as a host would make it; false
// when the screen gives no pixel there.
bool screenPixel(POINT at, COLORREF& colour);

#endif
