// Every control of the report writer's window, on each of its pages, is named by the caption
// it shows, or by its hint when it shows a picture only; the hint is its description.
#include <gtest/gtest.h>

#include "AccessibleNames.h"
#include "TempAppFolder.h"
#include "fSRW.h"

TEST(ReportWriterAccessibleNames, WindowNamesControlsByCaptionOrHint) {
  TTempAppFolder app;
  TSRW writer;
  EXPECT_EQ(AccessibleNameFaults(&writer), "");
}
