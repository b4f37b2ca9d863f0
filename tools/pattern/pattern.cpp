// hoverhue-pattern: covers every monitor with vertical bands of known
// colours, so that a probe of the plug-in has something to read. Prints one
// line, "ready", once the bands are on the screen, then stays until it is
// closed, killed, or the given number of seconds has passed. Given a
// position, it puts the cursor there once the bands are shown.
//   hoverhue-pattern [SECONDS [X Y]]

#include <cstdio>
#include <cstdlib>

#include "desktop.h"

int main(int argc, char** argv) {
  unsigned seconds = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
  Bands bands;
  bands.waitUntilShown(5000);
  if (argc > 3) SetCursorPos(std::atoi(argv[2]), std::atoi(argv[3]));
  std::printf("ready %dx%d, %d bands", GetSystemMetrics(SM_CXSCREEN),
              GetSystemMetrics(SM_CYSCREEN), bandCount);
  for (const MonitorSeen& m : listMonitors())
    if (m.area.left != 0 || m.area.top != 0)
      std::printf("; a monitor of %ldx%ld at (%ld, %ld)", m.area.width(),
                  m.area.height(), m.area.left, m.area.top);
  std::printf("\n");
  std::fflush(stdout);
  bands.waitUntilClosed(seconds > 0 ? seconds * 1000 : INFINITE);
  return 0;
}
