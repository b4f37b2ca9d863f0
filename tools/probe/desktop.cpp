#include "desktop.h"

namespace {

// DPI functions newer than the oldest Windows the probe runs on, looked up
// where they are.
template <typename Function>
Function systemFunction(const char* module, const char* name) {
  HMODULE handle = GetModuleHandleA(module);
  if (handle == nullptr) handle = LoadLibraryA(module);
  if (handle == nullptr) return nullptr;
  FARPROC found = GetProcAddress(handle, name);
  Function function;
  static_assert(sizeof function == sizeof found, "a function pointer");
  memcpy(&function, &found, sizeof function);
  return function;
}

using SetProcessContext = BOOL(WINAPI*)(HANDLE);
using SetThreadContext = HANDLE(WINAPI*)(HANDLE);
using SetProcessAwareness = HRESULT(WINAPI*)(int);
using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using SetProcessAware = BOOL(WINAPI*)();
using ThreadContext = HANDLE(WINAPI*)();
using AwarenessOf = int(WINAPI*)(HANDLE);
using ProcessAwareness = HRESULT(WINAPI*)(HANDLE, int*);
using IsProcessAware = BOOL(WINAPI*)();

HANDLE context(INT_PTR value) { return reinterpret_cast<HANDLE>(value); }
const INT_PTR systemAware = -2, perMonitorAware = -3, perMonitorAwareV2 = -4;

// Switches the calling thread to physical pixels for as long as it lives,
// where the system can.
class PhysicalPixels {
 public:
  PhysicalPixels()
      : set_(systemFunction<SetThreadContext>("user32.dll",
                                              "SetThreadDpiAwarenessContext")) {
    if (set_ == nullptr) return;
    old_ = set_(context(perMonitorAwareV2));
    if (old_ == nullptr) old_ = set_(context(perMonitorAware));
  }
  ~PhysicalPixels() {
    if (old_ != nullptr) set_(old_);
  }
  bool switched() const { return old_ != nullptr; }

 private:
  SetThreadContext set_;
  HANDLE old_ = nullptr;
};

struct Found {
  std::vector<MonitorSeen> monitors;
  bool physical;
};

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& found = *reinterpret_cast<Found*>(data);
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  MonitorSeen seen;
  seen.device = info.szDevice;
  const RECT& r = info.rcMonitor;
  seen.area = {r.left, r.top, r.right, r.bottom};
  seen.physical = seen.area;
  UINT x = 0, y = 0;
  auto dpiFor = systemFunction<DpiForMonitor>("shcore.dll", "GetDpiForMonitor");
  if (found.physical && dpiFor != nullptr && dpiFor(monitor, 0, &x, &y) == S_OK && x > 0)
    seen.scalePercent = static_cast<int>((x * 100 + 48) / 96);
  found.monitors.push_back(seen);
  return TRUE;
}

std::vector<MonitorSeen> enumerate(bool physical) {
  Found found{{}, physical};
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&found));
  return found.monitors;
}

int systemScale() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? (dpi * 100 + 48) / 96 : 100;
}

LRESULT CALLBACK paintBands(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      Area area{client.left, client.top, client.right, client.bottom};
      for (int i = 0; i < bandCount; ++i) {
        // The same bands as bandAt() gives: its first column is where
        // bandAt turns to band i.
        long from = area.left + (area.width() * i + bandCount - 1) / bandCount;
        long to = area.left + (area.width() * (i + 1) + bandCount - 1) / bandCount;
        RECT band = {from, 0, to, client.bottom};
        const unsigned char* c = bandColours[i];
        HBRUSH brush = CreateSolidBrush(RGB(c[0], c[1], c[2]));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

std::vector<MonitorSeen> listMonitors() {
  std::vector<MonitorSeen> monitors = enumerate(false);
  PhysicalPixels physical;
  if (!physical.switched()) {
    for (MonitorSeen& m : monitors) m.scalePercent = systemScale();
    return monitors;
  }
  for (const MonitorSeen& p : enumerate(true))
    for (MonitorSeen& m : monitors)
      if (m.device == p.device) {
        m.physical = p.physical;
        m.scalePercent = p.scalePercent;
      }
  return monitors;
}

bool hasAwareness(int awareness) {
  if (awareness == 0) return true;
  if (awareness == 1)
    return systemFunction<SetProcessAware>("user32.dll", "SetProcessDPIAware") != nullptr;
  return systemFunction<SetProcessContext>("user32.dll", "SetProcessDpiAwarenessContext") ||
         systemFunction<SetProcessAwareness>("shcore.dll", "SetProcessDpiAwareness");
}

bool setAwareness(int awareness) {
  if (awareness == 0) return true;
  // The newest way first; Wine 8 refuses some that it lists.
  auto setContext =
      systemFunction<SetProcessContext>("user32.dll", "SetProcessDpiAwarenessContext");
  auto setAwareness =
      systemFunction<SetProcessAwareness>("shcore.dll", "SetProcessDpiAwareness");
  if (awareness == 1) {
    auto aware = systemFunction<SetProcessAware>("user32.dll", "SetProcessDPIAware");
    return (setContext != nullptr && setContext(context(systemAware))) ||
           (setAwareness != nullptr && setAwareness(1) == S_OK) ||
           (aware != nullptr && aware());
  }
  return (setContext != nullptr && (setContext(context(perMonitorAwareV2)) ||
                                    setContext(context(perMonitorAware)))) ||
         (setAwareness != nullptr && setAwareness(2) == S_OK);
}

int awarenessNow() {
  auto threadContext =
      systemFunction<ThreadContext>("user32.dll", "GetThreadDpiAwarenessContext");
  auto awarenessOf =
      systemFunction<AwarenessOf>("user32.dll", "GetAwarenessFromDpiAwarenessContext");
  if (threadContext != nullptr && awarenessOf != nullptr) {
    int awareness = awarenessOf(threadContext());
    if (awareness >= 0 && awareness <= 2) return awareness;
  }
  auto processAwareness =
      systemFunction<ProcessAwareness>("shcore.dll", "GetProcessDpiAwareness");
  int awareness = 0;
  if (processAwareness != nullptr && processAwareness(nullptr, &awareness) == S_OK)
    return awareness;
  auto aware = systemFunction<IsProcessAware>("user32.dll", "IsProcessDPIAware");
  return aware != nullptr && aware() ? 1 : 0;
}

Bands::Bands() {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, paint, this, 0, &threadId_);
  if (thread_ != nullptr) WaitForSingleObject(ready_, 10000);
}

Bands::~Bands() {
  if (thread_ != nullptr) {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
  }
  CloseHandle(ready_);
}

DWORD WINAPI Bands::paint(void* self) {
  auto& bands = *static_cast<Bands*>(self);
  PhysicalPixels physical;
  WNDCLASSA wc{};
  wc.lpfnWndProc = paintBands;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "hoverhue bands";
  RegisterClassA(&wc);
  std::vector<HWND> windows;
  // A window of its own for each monitor: one window spanning them all
  // may be kept on one.
  for (const MonitorSeen& m : enumerate(physical.switched())) {
    HWND window = CreateWindowExA(
        WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "hoverhue bands",
        WS_POPUP | WS_VISIBLE, m.area.left, m.area.top, m.area.width(),
        m.area.height(), nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr) continue;
    UpdateWindow(window);
    windows.push_back(window);
    bands.areas_.push_back({m.area.left, m.area.top, m.area.right, m.area.bottom});
  }
  // Ready once the windows stand, but shown only once the screen says so.
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
  SetEvent(bands.ready_);
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  for (HWND window : windows) DestroyWindow(window);
  return 0;
}

bool Bands::waitUntilShown(DWORD milliseconds) {
  PhysicalPixels physical;
  // A display of fewer than 24 bits shows every colour rounded.
  int slack = screenBitsPerPixel() < 24 ? 8 : 0;
  auto within = [slack](unsigned shown, unsigned painted) {
    return (shown > painted ? shown - painted : painted - shown) <= static_cast<unsigned>(slack);
  };
  DWORD start = GetTickCount();
  do {
    bool shown = !areas_.empty();
    for (const RECT& a : areas_) {
      COLORREF last = 0;
      const unsigned char* c = bandColours[bandCount - 1];
      shown = shown && screenPixel({a.right - 1, a.bottom - 1}, last) &&
              within(GetRValue(last), c[0]) && within(GetGValue(last), c[1]) &&
              within(GetBValue(last), c[2]);
    }
    if (shown) return true;
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
  return false;
}

void Bands::waitUntilClosed(DWORD milliseconds) {
  WaitForSingleObject(thread_, milliseconds);
}

bool Bands::onTopAtPointer() const {
  // In physical pixels, where the windows are: a program that the system
  // scales may be told of another window at a point on another monitor.
  PhysicalPixels physical;
  POINT at{};
  GetCursorPos(&at);
  HWND top = GetAncestor(WindowFromPoint(at), GA_ROOT);
  DWORD process = 0, thread = top ? GetWindowThreadProcessId(top, &process) : 0;
  return thread == threadId_;
}

bool placePointer(POINT at) {
  SetCursorPos(at.x, at.y);
  for (int tries = 0; tries < 100; ++tries) {
    POINT now{};
    if (GetCursorPos(&now) && now.x == at.x && now.y == at.y) return true;
    Sleep(10);
  }
  return false;
}

POINT physicalPointer() {
  PhysicalPixels physical;
  POINT at{};
  GetCursorPos(&at);
  return at;
}

void putPointerBack(POINT physical) {
  PhysicalPixels pixels;
  // A system may answer from its own record of a move before the pointer's
  // device has taken it (Wine does for 100 ms, and a move X never made then
  // shows late): the pointer is back only once it is still there after that.
  for (int moves = 0; moves < 5; ++moves) {
    if (!placePointer(physical)) continue;
    Sleep(150);
    POINT now{};
    if (GetCursorPos(&now) && now.x == physical.x && now.y == physical.y) return;
  }
}

int screenBitsPerPixel() {
  HDC screen = GetDC(nullptr);
  int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return bits;
}

bool userDesktopReachable() {
  HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (desktop == nullptr) return false;
  char name[64] = "";
  GetUserObjectInformationA(desktop, UOI_NAME, name, sizeof name, nullptr);
  CloseDesktop(desktop);
  return lstrcmpiA(name, "Default") == 0;
}

bool screenPixel(POINT at, COLORREF& colour) {
  HDC screen = GetDC(nullptr);
  colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return colour != CLR_INVALID;
}
