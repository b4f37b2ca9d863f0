#include "check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

const unsigned char bandColours[bandCount][3] = {
    {0, 0, 0},   {255, 255, 255}, {255, 0, 0},  {0, 255, 0},
    {0, 0, 255}, {255, 128, 0},   {7, 10, 200}, {123, 45, 6}};

const char* const valueFunctions[valueCount] = {
    "mousex",  "mousey",    "colourRGB", "colourR",  "colourG",
    "colourB", "colourHex", "colourRx",  "colourGx", "colourBx"};

const char* const awarenessNames[3] = {"unaware", "system aware",
                                       "per-monitor aware"};

int bandAt(const Area& area, long x) {
  if (area.width() <= 0) return 0;
  long band = (x - area.left) * bandCount / area.width();
  return static_cast<int>(std::min<long>(std::max<long>(band, 0), bandCount - 1));
}

std::vector<Point> pointsOn(const Area& a) {
  auto middleOf = [&a](int band) {
    return a.left + a.width() * (2 * band + 1) / (2 * bandCount);
  };
  long lastX = a.right - 1, lastY = a.bottom - 1, halfway = a.top + a.height() / 2;
  std::vector<Point> points;
  for (int band = 0; band < bandCount; ++band) points.push_back({middleOf(band), halfway});
  for (Point corner : {Point{a.left, a.top}, Point{lastX, a.top},
                       Point{a.left, lastY}, Point{lastX, lastY}})
    points.push_back(corner);
  points.push_back({middleOf(2), a.top});
  points.push_back({middleOf(5), lastY});
  points.push_back({a.left, halfway});
  points.push_back({lastX, halfway});
  return points;
}

bool expectedText(const std::string& name, Point at, const unsigned char rgb[3],
                  std::string& text) {
  char out[40];
  unsigned r = rgb[0], g = rgb[1], b = rgb[2];
  if (name == "mousex") std::snprintf(out, sizeof out, "%lld", at.x + 1LL);
  else if (name == "mousey") std::snprintf(out, sizeof out, "%lld", at.y + 1LL);
  else if (name == "colourRGB") std::snprintf(out, sizeof out, "R:%u G:%u B:%u", r, g, b);
  else if (name == "colourR") std::snprintf(out, sizeof out, "%u", r);
  else if (name == "colourG") std::snprintf(out, sizeof out, "%u", g);
  else if (name == "colourB") std::snprintf(out, sizeof out, "%u", b);
  else if (name == "colourHex") std::snprintf(out, sizeof out, "%02X %02X %02X", r, g, b);
  else if (name == "colourRx") std::snprintf(out, sizeof out, "%02X", r);
  else if (name == "colourGx") std::snprintf(out, sizeof out, "%02X", g);
  else if (name == "colourBx") std::snprintf(out, sizeof out, "%02X", b);
  else return false;
  text = out;
  return true;
}

namespace {

const char* const outcomeNames[] = {"exact", "mismatch", "covered", "unreadable",
                                    "unsettled"};

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool number(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

bool areaOf(const std::vector<std::string>& f, std::size_t at, Area& area) {
  return number(f[at], area.left) && number(f[at + 1], area.top) &&
         number(f[at + 2], area.right) && number(f[at + 3], area.bottom);
}

std::string areaFields(const Area& a) {
  return std::to_string(a.left) + '\t' + std::to_string(a.top) + '\t' +
         std::to_string(a.right) + '\t' + std::to_string(a.bottom);
}

std::string pointFields(int monitor, Point at) {
  return std::to_string(monitor) + '\t' + std::to_string(at.x) + '\t' +
         std::to_string(at.y);
}

bool pointOf(const std::vector<std::string>& f, const CheckRun& run, int& monitor,
             Point& at) {
  long index;
  if (!number(f[1], index) || index < 0 ||
      index >= static_cast<long>(run.monitors.size()))
    return false;
  monitor = static_cast<int>(index);
  return number(f[2], at.x) && number(f[3], at.y);
}

}  // namespace

const char* outcomeName(Outcome outcome) {
  return outcomeNames[static_cast<int>(outcome)];
}

std::string writeRun(const CheckRun& run) {
  std::string out = "run\t" + run.awareness + '\t' +
                    std::to_string(run.bitsPerPixel) + '\n';
  for (const MonitorSeen& m : run.monitors)
    out += "monitor\t" + m.device + '\t' + areaFields(m.area) + '\t' +
           areaFields(m.physical) + '\t' + std::to_string(m.scalePercent) + '\n';
  for (const PointFound& p : run.points)
    out += "point\t" + pointFields(p.monitor, p.at) + '\t' +
           outcomeName(p.outcome) + '\n';
  for (const Mismatch& m : run.mismatches)
    out += "mismatch\t" + pointFields(m.monitor, m.at) + '\t' + m.function +
           '\t' + m.expected + '\t' + m.got + '\n';
  for (const Timing& t : run.timings) {
    char micro[32];
    std::snprintf(micro, sizeof micro, "%.3f", t.microseconds);
    out += "timing\t" + t.name + '\t' + micro + '\t' +
           (t.platform ? "platform" : "function") + '\n';
  }
  for (const std::string& note : run.notes) out += "note\t" + note + '\n';
  if (run.finished) out += "end\n";
  return out;
}

bool readRun(const std::string& lines, CheckRun& run) {
  for (std::size_t start = 0, end; start < lines.size(); start = end + 1) {
    end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f = fieldsOf(line);
    const std::string& kind = f[0];
    long value;
    if (kind == "run" && f.size() == 3 && number(f[2], value)) {
      run.awareness = f[1];
      run.bitsPerPixel = static_cast<int>(value);
    } else if (kind == "monitor" && f.size() == 11 && number(f[10], value)) {
      MonitorSeen m;
      m.device = f[1];
      m.scalePercent = static_cast<int>(value);
      if (!areaOf(f, 2, m.area) || !areaOf(f, 6, m.physical)) return false;
      run.monitors.push_back(m);
    } else if (kind == "point" && f.size() == 5) {
      PointFound p;
      if (!pointOf(f, run, p.monitor, p.at)) return false;
      auto name = std::find(std::begin(outcomeNames), std::end(outcomeNames), f[4]);
      if (name == std::end(outcomeNames)) return false;
      p.outcome = static_cast<Outcome>(name - std::begin(outcomeNames));
      run.points.push_back(p);
    } else if (kind == "mismatch" && f.size() == 7) {
      Mismatch m;
      if (!pointOf(f, run, m.monitor, m.at)) return false;
      m.function = f[4];
      m.expected = f[5];
      m.got = f[6];
      run.mismatches.push_back(m);
    } else if (kind == "timing" && f.size() == 4) {
      char* end = nullptr;
      double micro = std::strtod(f[2].c_str(), &end);
      if (*end != '\0') return false;
      run.timings.push_back({f[1], micro, f[3] == "platform"});
    } else if (kind == "note" && f.size() == 2) {
      run.notes.push_back(f[1]);
    } else if (kind == "end" && f.size() == 1) {
      run.finished = true;
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// Every monitor that any run saw, by device name, in the order first seen,
// with its physical place as that run saw it.
std::vector<MonitorSeen> allMonitors(const std::vector<CheckRun>& runs) {
  std::vector<MonitorSeen> all;
  for (const CheckRun& run : runs)
    for (const MonitorSeen& m : run.monitors)
      if (std::none_of(all.begin(), all.end(),
                       [&m](const MonitorSeen& a) { return a.device == m.device; }))
        all.push_back(m);
  return all;
}

int numberOf(const std::vector<MonitorSeen>& all, const std::string& device) {
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].device == device) return static_cast<int>(i) + 1;
  return 0;
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string micro(double value) {
  char out[32];
  std::snprintf(out, sizeof out, value < 10 ? "%.2f" : "%.1f", value);
  return out;
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

std::string jsonArea(const Area& a) {
  return "{\"left\":" + std::to_string(a.left) + ",\"top\":" + std::to_string(a.top) +
         ",\"width\":" + std::to_string(a.width()) +
         ",\"height\":" + std::to_string(a.height()) + '}';
}

const char* verdictName(Verdict verdict) {
  return verdict == Verdict::exact      ? "exact"
         : verdict == Verdict::mismatch ? "mismatch"
                                        : "could not check";
}

}  // namespace

Verdict verdictOf(const std::vector<CheckRun>& runs) {
  bool whole = !runs.empty();
  for (const CheckRun& run : runs) {
    if (!run.mismatches.empty()) return Verdict::mismatch;
    whole = whole && run.finished && run.notes.empty() && !run.points.empty() &&
            std::all_of(run.points.begin(), run.points.end(),
                        [](const PointFound& p) { return p.outcome == Outcome::exact; });
  }
  return whole ? Verdict::exact : Verdict::couldNotCheck;
}

std::string reportText(const std::vector<CheckRun>& runs) {
  std::vector<MonitorSeen> all = allMonitors(runs);
  std::string out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const MonitorSeen& m = all[i];
    std::size_t counts[5] = {}, awarenesses = 0;
    for (const CheckRun& run : runs) {
      bool seen = false;
      for (const PointFound& p : run.points)
        if (run.monitors[static_cast<std::size_t>(p.monitor)].device == m.device) {
          ++counts[static_cast<int>(p.outcome)];
          seen = true;
        }
      awarenesses += seen;
    }
    std::size_t total = 0;
    for (std::size_t c : counts) total += c;
    out += "monitor " + std::to_string(i + 1) + ": " + std::to_string(m.physical.width()) +
           'x' + std::to_string(m.physical.height()) + " at (" +
           std::to_string(m.physical.left) + ", " + std::to_string(m.physical.top) +
           "), " + std::to_string(m.scalePercent) + "%: ";
    if (total > 0 && counts[0] == total) {
      out += "exact at " + plural(total, "point", "points") + ", " +
             std::to_string(valueCount) + " functions, " +
             plural(awarenesses, "awareness", "awarenesses");
    } else {
      out += std::to_string(counts[0]) + " of " + plural(total, "point", "points") +
             " exact";
      for (int o = 1; o < 5; ++o)
        if (counts[o] > 0)
          out += ", " + std::to_string(counts[o]) + ' ' + outcomeNames[o];
    }
    out += '\n';
  }
  std::size_t shown = 0, mismatches = 0;
  for (const CheckRun& run : runs)
    for (const Mismatch& m : run.mismatches) {
      if (++mismatches > 20) continue;
      ++shown;
      out += "mismatch: monitor " +
             std::to_string(numberOf(all, run.monitors[static_cast<std::size_t>(m.monitor)].device)) + ", " +
             run.awareness + ", at (" + std::to_string(m.at.x) + ", " +
             std::to_string(m.at.y) + "): " + m.function + " answered \"" + m.got +
             "\", expected \"" + m.expected + "\"\n";
    }
  if (mismatches > shown)
    out += "... and " + std::to_string(mismatches - shown) +
           " more mismatches (--json lists every one)\n";
  for (const CheckRun& run : runs) {
    for (const std::string& note : run.notes)
      out += "note (" + run.awareness + "): " + note + '\n';
    if (!run.finished && run.notes.empty())
      out += "note (" + run.awareness + "): the run ended before it had told everything\n";
    std::string functions, platform;
    for (const Timing& t : run.timings) {
      std::string& list = t.platform ? platform : functions;
      list += (list.empty() ? "" : ", ") + t.name + ' ' + micro(t.microseconds) + " \xC2\xB5s";
    }
    if (!functions.empty())
      out += "timing (" + run.awareness + "), the median call: " + functions +
             "; the probe's own " + platform + '\n';
  }
  Verdict verdict = verdictOf(runs);
  out += std::string("verdict: ") + verdictName(verdict) +
         (verdict == Verdict::exact
              ? ": every function answered exactly at every point"
          : verdict == Verdict::mismatch
              ? ": the plug-in answered otherwise than the screen shows (above)"
              : ": see the notes above; nothing was found wrong where it could "
                "check") +
         '\n';
  return out;
}

std::string reportJson(const std::string& dll, const std::vector<CheckRun>& runs) {
  std::vector<MonitorSeen> all = allMonitors(runs);
  std::string out = "{\"dll\":" + jsonText(dll) + ",\"verdict\":" +
                    jsonText(verdictName(verdictOf(runs))) + ",\"monitors\":[";
  for (std::size_t i = 0; i < all.size(); ++i)
    out += std::string(i ? "," : "") + "{\"number\":" + std::to_string(i + 1) +
           ",\"device\":" + jsonText(all[i].device) +
           ",\"physical\":" + jsonArea(all[i].physical) +
           ",\"scalePercent\":" + std::to_string(all[i].scalePercent) + '}';
  out += "],\"runs\":[";
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const CheckRun& run = runs[r];
    auto where = [&](int monitor, Point at) {
      return "\"monitor\":" + std::to_string(numberOf(all, run.monitors[static_cast<std::size_t>(monitor)].device)) +
             ",\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y);
    };
    out += std::string(r ? "," : "") + "{\"awareness\":" + jsonText(run.awareness) +
           ",\"bitsPerPixel\":" + std::to_string(run.bitsPerPixel) +
           ",\"finished\":" + (run.finished ? "true" : "false") + ",\"monitors\":[";
    for (std::size_t i = 0; i < run.monitors.size(); ++i)
      out += std::string(i ? "," : "") + "{\"number\":" +
             std::to_string(numberOf(all, run.monitors[i].device)) +
             ",\"area\":" + jsonArea(run.monitors[i].area) + '}';
    out += "],\"points\":[";
    for (std::size_t i = 0; i < run.points.size(); ++i)
      out += std::string(i ? "," : "") + '{' + where(run.points[i].monitor, run.points[i].at) +
             ",\"outcome\":" + jsonText(outcomeName(run.points[i].outcome)) + '}';
    out += "],\"mismatches\":[";
    for (std::size_t i = 0; i < run.mismatches.size(); ++i) {
      const Mismatch& m = run.mismatches[i];
      out += std::string(i ? "," : "") + '{' + where(m.monitor, m.at) +
             ",\"function\":" + jsonText(m.function) + ",\"expected\":" +
             jsonText(m.expected) + ",\"got\":" + jsonText(m.got) + '}';
    }
    out += "],\"timings\":[";
    for (std::size_t i = 0; i < run.timings.size(); ++i)
      out += std::string(i ? "," : "") + "{\"name\":" + jsonText(run.timings[i].name) +
             ",\"platform\":" + (run.timings[i].platform ? "true" : "false") +
             ",\"microseconds\":" + micro(run.timings[i].microseconds) + '}';
    out += "],\"notes\":[";
    for (std::size_t i = 0; i < run.notes.size(); ++i)
      out += std::string(i ? "," : "") + jsonText(run.notes[i]);
    out += "]}";
  }
  return out + "]}\n";
}
