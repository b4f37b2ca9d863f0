// The check's plain part: where the pointer goes and what it must read
// there, what a run tells the probe, and the verdict and report made of it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../../tools/probe/check.h"
#include "../../tools/probe/probe.h"

namespace {

// A run over one monitor with `points` points of the outcome given.
CheckRun runOf(const char* awareness, Area area, int scale, std::size_t points,
          Outcome outcome = Outcome::exact) {
  CheckRun run;
  run.awareness = awareness;
  Area physical{area.left * scale / 100, area.top * scale / 100,
                area.right * scale / 100, area.bottom * scale / 100};
  run.monitors.push_back({"\\\\.\\DISPLAY1", area, physical, scale});
  for (std::size_t i = 0; i < points; ++i)
    run.points.push_back({0, {area.left + static_cast<long>(i), area.top}, outcome});
  run.finished = true;
  return run;
}

TEST(CheckPoints, LieInTheSameBandOnAMonitorScaledForTheCaller) {
  // What an unaware program at 150% sees, and where its pixels are drawn;
  // a monitor left of the primary one included.
  struct Case {
    Area seen, physical;
  } cases[] = {{{0, 0, 1066, 800}, {0, 0, 1600, 1200}},
               {{-533, 0, 0, 400}, {-800, 0, 0, 600}},
               {{0, -384, 683, 0}, {0, -768, 1366, 0}},
               {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}};
  for (const Case& c : cases) {
    double scale = static_cast<double>(c.physical.width()) / static_cast<double>(c.seen.width());
    for (Point p : pointsOn(c.seen)) {
      ASSERT_GE(p.x, c.seen.left);
      ASSERT_LT(p.x, c.seen.right);
      ASSERT_GE(p.y, c.seen.top);
      ASSERT_LT(p.y, c.seen.bottom);
      // Every physical pixel that the point's own pixel covers.
      long first = c.physical.left + static_cast<long>(std::floor(static_cast<double>(p.x - c.seen.left) * scale));
      long last = c.physical.left + static_cast<long>(std::ceil(static_cast<double>(p.x + 1 - c.seen.left) * scale)) - 1;
      for (long x = first; x <= last; ++x)
        EXPECT_EQ(bandAt(c.physical, x), bandAt(c.seen, p.x))
            << "point x " << p.x << " over physical x " << x << " of monitor at "
            << c.seen.left;
    }
  }
}

TEST(CheckPoints, VisitEveryBandAndTheFirstAndLastRowsAndColumns) {
  Area area{-800, 0, 0, 600};
  std::vector<Point> points = pointsOn(area);
  bool band[bandCount] = {}, firstRow = false, lastRow = false, firstColumn = false,
       lastColumn = false;
  for (Point p : points) {
    band[bandAt(area, p.x)] = true;
    firstRow |= p.y == 0;
    lastRow |= p.y == 599;
    firstColumn |= p.x == -800;
    lastColumn |= p.x == -1;
  }
  for (bool seen : band) EXPECT_TRUE(seen);
  EXPECT_TRUE(firstRow && lastRow && firstColumn && lastColumn);
}

TEST(CheckExpectedText, IsWhatTheTenFunctionsAnswerThere) {
  const unsigned char rgb[3] = {7, 10, 200};
  const char* expected[valueCount] = {"-399",   "1",      "R:7 G:10 B:200", "7",  "10",
                                      "200",    "07 0A C8", "07",           "0A", "C8"};
  for (int i = 0; i < valueCount; ++i) {
    std::string text;
    ASSERT_TRUE(expectedText(valueFunctions[i], {-400, 0}, rgb, text));
    EXPECT_EQ(text, expected[i]) << valueFunctions[i];
  }
  std::string text;
  EXPECT_FALSE(expectedText("colourA", {0, 0}, rgb, text));
}

TEST(CheckRunLines, ReadBackAsWritten) {
  CheckRun run = runOf("unaware", {-533, 0, 0, 400}, 150, 2);
  run.bitsPerPixel = 16;
  run.points[1].outcome = Outcome::covered;
  run.mismatches.push_back({0, {-500, 3}, "colourHex", "FF 00 00", "\\\"quoted\\\" 00"});
  run.timings.push_back({"mousex", 1.25, false});
  run.timings.push_back({"GetCursorPos", 0.5, true});
  run.notes.push_back("the display has 16 bits per pixel");
  CheckRun back;
  ASSERT_TRUE(readRun(writeRun(run), back));
  EXPECT_EQ(writeRun(back), writeRun(run));
  EXPECT_TRUE(back.finished);
  EXPECT_EQ(back.monitors[0].physical.left, -799);
  EXPECT_EQ(back.points[1].outcome, Outcome::covered);
  EXPECT_EQ(back.mismatches[0].got, "\\\"quoted\\\" 00");

  CheckRun cut = run;
  cut.finished = false;
  CheckRun partial;
  ASSERT_TRUE(readRun(writeRun(cut), partial));
  EXPECT_FALSE(partial.finished);
  for (const char* bad : {"point\t0\t1\t2\texact\n",  // no monitor 0 yet
                          "run\tunaware\tmany\n", "timing\tmousex\tsoon\tfunction\n",
                          "whatever\n"}) {
    CheckRun read;
    EXPECT_FALSE(readRun(bad, read)) << bad;
  }
}

TEST(CheckVerdict, IsExactOnlyWhenEveryPointOfEveryRunWas) {
  Area area{0, 0, 1600, 1200};
  EXPECT_EQ(verdictOf({runOf("unaware", area, 100, 16), runOf("system aware", area, 100, 16)}),
            Verdict::exact);
  EXPECT_EQ(verdictOf({}), Verdict::couldNotCheck);
  for (Outcome outcome : {Outcome::covered, Outcome::unreadable, Outcome::unsettled})
    EXPECT_EQ(verdictOf({runOf("unaware", area, 100, 16, outcome)}), Verdict::couldNotCheck)
        << outcomeName(outcome);
  CheckRun noted = runOf("unaware", area, 100, 16);
  noted.notes.push_back("the display has 16 bits per pixel");
  EXPECT_EQ(verdictOf({noted}), Verdict::couldNotCheck);
  CheckRun unfinished = runOf("unaware", area, 100, 16);
  unfinished.finished = false;
  EXPECT_EQ(verdictOf({unfinished}), Verdict::couldNotCheck);
  CheckRun wrong = runOf("unaware", area, 100, 16, Outcome::covered);
  wrong.mismatches.push_back({0, {1, 0}, "mousex", "2", "1"});
  EXPECT_EQ(verdictOf({noted, wrong}), Verdict::mismatch);
}

TEST(CheckReport, SaysPerMonitorWhatWasExactAndNamesEachMismatch) {
  Area area{0, 0, 1066, 800};
  std::vector<CheckRun> runs = {runOf("unaware", area, 150, 16),
                           runOf("per-monitor aware", area, 150, 16)};
  std::string exact = reportText(runs);
  EXPECT_NE(exact.find("monitor 1: 1599x1200 at (0, 0), 150%: exact at 32 points, "
                       "10 functions, 2 awarenesses\n"),
            std::string::npos)
      << exact;
  EXPECT_NE(exact.find("verdict: exact: "), std::string::npos);

  runs[0].points[3].outcome = Outcome::mismatch;
  for (int i = 0; i < 23; ++i)
    runs[0].mismatches.push_back({0, {3, 0}, "colourR", "255", std::to_string(i)});
  std::string wrong = reportText(runs);
  EXPECT_NE(wrong.find("150%: 31 of 32 points exact, 1 mismatch\n"), std::string::npos) << wrong;
  EXPECT_NE(wrong.find("mismatch: monitor 1, unaware, at (3, 0): colourR answered \"19\", "
                       "expected \"255\"\n"),
            std::string::npos);
  EXPECT_EQ(wrong.find("answered \"20\""), std::string::npos);
  EXPECT_NE(wrong.find("... and 3 more mismatches"), std::string::npos);
  EXPECT_NE(wrong.find("verdict: mismatch: "), std::string::npos);
}

TEST(CheckReport, AsJsonEscapesWhatItQuotes) {
  CheckRun run = runOf("unaware", {0, 0, 10, 10}, 100, 1);
  run.mismatches.push_back({0, {0, 0}, "colourHex", "00 00 00", "\"x\\y\""});
  std::string json = reportJson("C:\\plug\"in.dll", {run});
  EXPECT_EQ(json.rfind("{\"dll\":\"C:\\\\plug\\\"in.dll\",\"verdict\":\"mismatch\",", 0), 0u)
      << json;
  EXPECT_NE(json.find("\"got\":\"\\\"x\\\\y\\\"\""), std::string::npos) << json;
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(json.find('\n'), json.size() - 1);
}

TEST(ProbeExitCodes, AreTheTableThatTheProbesPageGives) {
  std::ifstream file(HOVERHUE_SOURCE_DIR "/docs/probe.md");
  std::stringstream page;
  page << file.rdbuf();
  std::string rows;
  for (int i = 0; i < exitCodeCount; ++i)
    rows += "| " + std::to_string(exitCodeMeanings[i].code) + " | " +
            exitCodeMeanings[i].meaning + " |\n";
  EXPECT_NE(page.str().find("| Code | Meaning |\n|------|---------|\n" + rows + "\n"),
            std::string::npos)
      << "docs/probe.md's table of exit codes should read:\n" << rows;
}

}  // namespace
