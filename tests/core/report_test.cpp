// Run-report sections: plain sections, replacement by name, and "parent.key" sections that
// extend another subsystem's object.
#include "platform/core/report.h"

#include <gtest/gtest.h>

namespace {
using namespace eng;

TEST(Report, DottedSectionsExtendTheirParentWhateverTheRegistrationOrder) {
  int early = Report::AddSection("test_player.health", [] { return Json(40); });
  int parent = Report::AddSection("test_player", [] { return Json{{"coins", 3}}; });
  int orphan = Report::AddSection("test_lonely.value", [] { return Json(true); });
  int skipped = Report::AddSection("test_player.none", [] { return Json(); });
  Json r = Report::Collect();
  EXPECT_EQ(r["test_player"]["coins"], 3);
  EXPECT_EQ(r["test_player"]["health"], 40);
  EXPECT_FALSE(r["test_player"].contains("none"));
  EXPECT_EQ(r["test_lonely"]["value"], true);  // no parent section: the object is made

  // Registering a name again replaces the old section.
  int again = Report::AddSection("test_player.health", [] { return Json(70); });
  EXPECT_EQ(Report::Collect()["test_player"]["health"], 70);
  for (int id : {early, parent, orphan, skipped, again}) Report::RemoveSection(id);
  EXPECT_FALSE(Report::Collect().contains("test_player"));
}

}  // namespace
