/*
 * Checks that a map container keeps the very image it is given, not a copy, and traces its
 * creation and destruction.
 */
#include "tileview/MapContainer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TraceCapture.h"

using testing::ElementsAre;

TEST(MapContainer, OwnsItsImageAndTracesItsLife) {
  TTraceCapture capture;
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, 48, 80);
  // Taken before the move, which leaves the unique pointer empty; the address then shows that no
  // copy was made.
  TPngImage* const kept = image.get();
  auto container = std::make_unique<TMapContainer>(std::move(image), 3, 5);
  EXPECT_EQ(&container->Map(), kept);
  EXPECT_EQ(container->TileCountX(), 3);
  EXPECT_EQ(container->TileCountY(), 5);
  container.reset();
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TMapContainer.Create", "LeaveMethod TMapContainer.Create",
                                           "EnterMethod TMapContainer.Destroy", "LeaveMethod TMapContainer.Destroy"));
}
