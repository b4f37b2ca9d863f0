// The check of a plug-in on this machine's own screens, its plain part:
// the bands painted over each monitor, the points the pointer visits, what
// each value function must answer there, what one run (one DPI awareness)
// found, told by the run to the probe that started it as lines of text,
// and the report made of every run. Free of Windows: it builds and is
// tested natively.
#ifndef HOVERHUE_PROBE_CHECK_H
#define HOVERHUE_PROBE_CHECK_H

#include <string>
#include <vector>

struct Area {
  long left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
  long width() const { return right - left; }
  long height() const { return bottom - top; }
};

struct Point {
  long x = 0, y = 0;
};

// Vertical bands of these colours cover each monitor from left to right,
// each band as wide as the others within a pixel.
constexpr int bandCount = 8;
extern const unsigned char bandColours[bandCount][3];

// The band that column x of `area` lies in.
int bandAt(const Area& area, long x);

// Where the pointer goes on a monitor: halfway down the middle of every
// band, and the first and last rows and columns (the four corners, and a
// band's middle on the first and last rows). None lies within a few pixels
// of a band's edge, so a monitor that the system scales for a program
// (drawing each of its pixels as 1.5, say) shows the same band there.
std::vector<Point> pointsOn(const Area& area);

// The value functions checked, in the order a report lists them.
constexpr int valueCount = 10;
extern const char* const valueFunctions[valueCount];

// What value function `name` must answer with the pointer at (x, y) in the
// caller's coordinates over a pixel of colour `rgb`; false for a function
// that is not one of the ten.
bool expectedText(const std::string& name, Point at,
                  const unsigned char rgb[3], std::string& text);

// The awarenesses a host can have, as the runs are named.
extern const char* const awarenessNames[3];

// One monitor as a run saw it: its device name (the same in every run), its
// area in the run's own coordinates, and in physical pixels with its scale.
struct MonitorSeen {
  std::string device;
  Area area, physical;
  int scalePercent = 100;
};

enum class Outcome {
  exact,       // all ten texts as expected
  mismatch,    // one or more texts not
  covered,     // another window lay over the bands there
  unreadable,  // the probe itself read no pixel there
  unsettled,   // the pointer would not stay there (someone moved it)
};
const char* outcomeName(Outcome outcome);

struct PointFound {
  int monitor = 0;  // index into CheckRun::monitors
  Point at;
  Outcome outcome = Outcome::exact;
};

struct Mismatch {
  int monitor = 0;
  Point at;
  std::string function, expected, got;  // got as the probe shows it
};

struct Timing {
  std::string name;      // a function, or a platform call of the probe's
  double microseconds;   // the median of one call
  bool platform = false;
};

// All that one run found.
struct CheckRun {
  std::string awareness;
  int bitsPerPixel = 32;
  std::vector<MonitorSeen> monitors;
  std::vector<PointFound> points;
  std::vector<Mismatch> mismatches;
  std::vector<Timing> timings;
  std::vector<std::string> notes;  // what kept it from checking, if aught
  bool finished = false;           // it told everything
};

// A run as lines of text, one record a line, fields split by tabs; and
// back. Fields hold no tab or line break (a plug-in's text is escaped
// before). readRun is false on a line it cannot read.
std::string writeRun(const CheckRun& run);
bool readRun(const std::string& lines, CheckRun& run);

// What the probe reports of all runs, as text for a person and as JSON.
enum class Verdict { exact, mismatch, couldNotCheck };
Verdict verdictOf(const std::vector<CheckRun>& runs);
std::string reportText(const std::vector<CheckRun>& runs);
std::string reportJson(const std::string& dll, const std::vector<CheckRun>& runs);

#endif
