// Run-report sections: plain sections, replacement by name, and "parent.key" sections that
// extend another subsystem's object.
#include "platform/core/report.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {
using namespace eng;

TEST(Report, DottedSectionsExtendTheirParentWhateverTheRegistrationOrder) {
  Engine engine;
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

namespace {
// A section left behind by one run (a component that never removed it) must not reach the next
// run's report, and a run's report does not see a nested run's sections.
TEST(Report, SectionsBelongToTheirRun) {
  {
    eng::Engine first;
    eng::Report::AddSection("leftover", [] { return eng::Json(1); });
    EXPECT_TRUE(eng::Report::Collect().contains("leftover"));
  }
  eng::Engine second;
  EXPECT_FALSE(eng::Report::Collect().contains("leftover"));
  eng::Report::AddSection("outer", [] { return eng::Json(2); });
  {
    eng::Engine nested;
    EXPECT_FALSE(eng::Report::Collect().contains("outer"));
  }
  EXPECT_EQ(eng::Report::Collect()["outer"], 2);
}
}  // namespace
