// The reading library's one export over the fake screen: which read each
// field comes from, and that nothing is left held.

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "hoverhue_reading.h"

namespace {

// On a display at twice the thread's scale: the position is the thread's
// own, the colour the physical pixel's, each component in its own field.
TEST(Reading, ThreadPositionAndPhysicalPixel) {
  for (auto dpi : {FakeScreen::PerMonitorV2, FakeScreen::PerMonitorV1Only}) {
    FakeScreen& fake = resetFakeScreen();
    fake.dpi = dpi;
    fake.physicalScale = 2;
    fake.cursor = {-300, 41};
    fake.colour = 0x00C80A07;  // red 7, green 10, blue 200
    hoverhue_reading_t reading{1, 1, 1, 1, 1, 1};
    hoverhue_reading(&reading);
    EXPECT_EQ(reading.x, -300);
    EXPECT_EQ(reading.y, 41);
    EXPECT_EQ(reading.r, 7);
    EXPECT_EQ(reading.g, 10);
    EXPECT_EQ(reading.b, 200);
    EXPECT_EQ(reading.reserved, 0);
    bool physicalPixel = false;
    for (const Event& e : fake.events)
      physicalPixel |= e.kind == Event::GetPixel && e.x == -600 && e.y == 82;
    EXPECT_TRUE(physicalPixel) << "dpi case " << dpi;
    EXPECT_EQ(fake.contextsHeld, 0);
    EXPECT_EQ(fake.dpiSwitchesHeld, 0);
  }
}

// What the texts say where the platform cannot tell: (0, 0), and an
// unreadable pixel as white; a null structure is left alone, unread.
TEST(Reading, UnreadableCursorAndPixel) {
  FakeScreen& fake = resetFakeScreen();
  fake.cursorReadable = false;
  fake.colour = 0xFFFFFFFFu;
  hoverhue_reading_t reading{5, 5, 0, 0, 0, 0};
  hoverhue_reading(&reading);
  EXPECT_EQ(reading.x, 0);
  EXPECT_EQ(reading.y, 0);
  EXPECT_EQ(reading.r + reading.g + reading.b, 3 * 255);

  FakeScreen& untouched = resetFakeScreen();
  hoverhue_reading(nullptr);
  EXPECT_TRUE(untouched.events.empty());
}

}  // namespace
