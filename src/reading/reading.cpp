#include "hoverhue_reading.h"
#include "../screen/screen.h"

static_assert(sizeof(hoverhue_reading_t) == 12, "the layout FFI callers declare");

// The pixel as sampleScreen reads it, physically under the cursor, and the
// cursor as readCursor gives it, in the calling thread's own coordinates:
// two reads of the cursor, microseconds apart, in one call.
void HOVERHUE_READING_CALL hoverhue_reading(hoverhue_reading_t* reading) {
  if (reading == nullptr) return;
  const ColourRef colour = sampleScreen().colour;
  const Point cursor = readCursor();
  *reading = {cursor.x,
              cursor.y,
              static_cast<uint8_t>(redOf(colour)),
              static_cast<uint8_t>(greenOf(colour)),
              static_cast<uint8_t>(blueOf(colour)),
              0};
}
