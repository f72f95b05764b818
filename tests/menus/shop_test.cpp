// The tool shop and the selection screen on their real scenes: paging, buying at the balance,
// video unlocks, the coin text's connection, select and back, the selection panels' steps with
// their interstitials, and the locked-item notification.
#include <gtest/gtest.h>

#include "meta/loading/loading.h"
#include "meta/menus/other_selection.h"
#include "meta/menus/tool_selection.h"
#include "meta/save/gdata.h"
#include "telemetry/analytics/halvex_remote_config.h"
#include "tests/menus/menus_fixture.h"

namespace {

using namespace menus_test;

// Runs the shop and the selection screen through their buttons. Shop() and Selection() search
// afresh on each call because loading a scene replaces its objects, so a pointer from before a
// Load must not be used after it.
class ShopTest : public MenuTest {
 protected:
  ToolSelection* Shop() { return eng::FindObjectOfType<ToolSelection>(); }
  OtherSelection* Selection() { return eng::FindObjectOfType<OtherSelection>(); }
  // The index of the one tool model showing, or -1.
  int ShownTool() {
    int shown = -1;
    eng::Transform& parent = Shop()->toolsParent->transform();
    // A second active model turns the result into -2, and it stays there for further ones, so two
    // models showing at once can never pass for a valid index.
    for (int i = 0; i < parent.childCount(); ++i)
      if (parent.GetChild(i)->gameObject()->activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }
};

TEST_F(ShopTest, PagingWrapsBothWaysAndShowsOneToolAtATime) {
  Load("ToolSelection");
  ToolSelection* shop = Shop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->totalTools, 5);
  EXPECT_EQ(ShownTool(), 0);
  // One step back from index 0 wraps to 4, the last of five, and the next step forward wraps to 0
  // again.
  ASSERT_TRUE(Press("PrevTool"));
  EXPECT_EQ(shop->currentToolIndex, 4);
  EXPECT_EQ(ShownTool(), 4);
  EXPECT_EQ(shop->priceText->text, "2000");
  ASSERT_TRUE(Press("NextTool"));
  EXPECT_EQ(ShownTool(), 0);
  EXPECT_EQ(shop->priceText->text, "0");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("NextTool"));
  EXPECT_EQ(ShownTool(), 3);
  EXPECT_EQ(shop->priceText->text, "1000");
}

TEST_F(ShopTest, BuyingAtExactlyTheBalanceLeavesNothingAndTheCoinTextFollowsAtOnce) {
  Load("ToolSelection");
  ToolSelection* shop = Shop();
  // 200 is exactly the price of tool 1, so the purchase succeeds only if a balance equal to the
  // price is enough.
  GData::Instance->Coins.SetValue(200);
  EXPECT_EQ(shop->coinsText->text, "200") << "the coin text follows every change of the balance";
  ASSERT_TRUE(Press("NextTool"));
  EXPECT_TRUE(Shown("BuyTool") && Shown("WatchAd") && Shown("lockObject"));
  EXPECT_FALSE(Shown("SelectTool"));
  ASSERT_TRUE(Press("BuyTool"));
  EXPECT_EQ(GData::Instance->Coins.Value(), 0);
  EXPECT_EQ(shop->coinsText->text, "0");
  // Only the bought tool's entry changes. The free first tool keeps its 0, so a 0 there does not
  // mean it is locked.
  EXPECT_EQ(GData::Instance->Tools.Value(), (GData::IntArray{0, 1, 0, 0, 0}));
  EXPECT_TRUE(Shown("congratulationsPanel"));
  EXPECT_FALSE(Shown("BuyTool") || Shown("WatchAd") || Shown("lockObject"));
  EXPECT_TRUE(Shown("SelectTool"));

  ASSERT_TRUE(Press("CloseCongratulationsPanel"));
  ASSERT_TRUE(Press("NextTool"));
  // Tool 2 is tried with an empty balance: the refusal must leave both the tool's entry and the
  // coins as they were.
  ASSERT_TRUE(Press("BuyTool"));
  EXPECT_TRUE(Shown("notEnoughCoinsPanel"));
  EXPECT_EQ(GData::Instance->Tools.Value()[2], 0);
  EXPECT_EQ(GData::Instance->Coins.Value(), 0);
}

TEST_F(ShopTest, AVideoUnlocksTheShownToolOnlyWhenItPays) {
  WithAds();
  ads->payReward = false;
  Load("ToolSelection");
  // Back from tool 0 leads to tool 4, hence index 4 in the checks below.
  ASSERT_TRUE(Press("PrevTool"));
  ASSERT_TRUE(Press("WatchAd"));
  EXPECT_EQ(GData::Instance->Tools.Value()[4], 0) << "a video closed early pays nothing";
  ads->payReward = true;
  ASSERT_TRUE(Press("WatchAd"));
  EXPECT_EQ(GData::Instance->Tools.Value()[4], 1);
  // Both videos count as shown, including the one that paid nothing.
  EXPECT_EQ(ads->rewardedShown, 2);
  EXPECT_TRUE(Shown("SelectTool"));
  EXPECT_EQ(ads->mrecHides, 1) << "the shop hides the medium rectangle at start";
}

TEST_F(ShopTest, TheCoinConnectionEndsWithTheShopAndBackLeadsToTheMenu) {
  Load("MainMenu");
  // A baseline, since other objects may listen to the balance as well. The shop may add exactly
  // one connection and has to take it away when it goes.
  const size_t listeners = GData::Instance->Coins.OnValueChanged.size();
  Load("ToolSelection");
  EXPECT_EQ(GData::Instance->Coins.OnValueChanged.size(), listeners + 1);
  ASSERT_TRUE(Press("BackButton"));
  Frame();
  EXPECT_EQ(Scene(), "MainMenu") << "back loads at once";
  EXPECT_EQ(GData::Instance->Coins.OnValueChanged.size(), listeners);
  // A connection left behind would be called here and reach for the text of a shop that no longer
  // exists.
  GData::Instance->Coins.SetValue(5);  // nothing left listening from the shop
}

TEST_F(ShopTest, SelectStoresTheToolAndTheSelectionScreenCarriesItIntoTheGame) {
  WithAds();
  Load("ToolSelection");
  // Unlocks tool 2 directly, so no coins are needed; two steps from tool 0 then reach it.
  GData::Instance->SetArrayValue(GData::Instance->Tools, 2, 1);
  ASSERT_TRUE(Press("NextTool"));
  ASSERT_TRUE(Press("NextTool"));
  ASSERT_TRUE(Press("SelectTool"));
  EXPECT_EQ(GData::Instance->Current_Gun.Value(), 2);
  EXPECT_EQ(ads->interstitials, 0) << "no extra interstitial unless Ad_AllScreen";
  EXPECT_GT(RunUntil([&] { return Scene() == "CharacterSelection"; }, 5.f), 0.f);
  Frame();

  OtherSelection* sel = Selection();
  ASSERT_NE(sel, nullptr);
  EXPECT_TRUE(sel->characterSelector[0]->activeSelf());
  ASSERT_TRUE(Press("OnCharacterButtonClick(0)"));
  EXPECT_TRUE(sel->characterSelector[0]->activeSelf());
  // Panels 0 and 2 ask for an interstitial on the way on, the last one always.
  const int expected[4] = {1, 1, 2, 3};
  for (int panel = 0; panel < 4; ++panel) {
    SCOPED_TRACE(panel);
    ASSERT_TRUE(Shown("selectionPanels(" + std::to_string(panel) + ")"));
    ASSERT_TRUE(Press("Select"));
    EXPECT_EQ(ads->interstitials, expected[panel]);
    // The first three panels lead to another panel once the overlay has run. The last leads to the
    // game, which is awaited after the loop.
    if (panel < 3) {
      RunOverlay();
      EXPECT_FALSE(Shown("selectionPanels(" + std::to_string(panel) + ")"));
    }
  }
  EXPECT_GT(RunUntil([&] { return Scene() == "Game"; }, 6.f), 0.f);
  Frame();
  eng::GameObject* held = eng::Find("Iron Axe");
  ASSERT_NE(held, nullptr) << "tool 2 is the one held";
  EXPECT_TRUE(held->activeInHierarchy());
}

TEST_F(ShopTest, WithAdAllScreenEveryStepAsksAndBackStepsToTheShop) {
  WithAds();
  HalvexRemoteConfig::Ad_AllScreen = true;
  Load("CharacterSelection");
  ASSERT_TRUE(Press("Select"));
  RunOverlay();
  ASSERT_TRUE(Press("Select"));
  RunOverlay();
  // Panel 1 asks as well now; without the setting the total after these two steps would be 1.
  EXPECT_EQ(ads->interstitials, 2);
  EXPECT_EQ(Selection()->currentIndex, 2);
  ASSERT_TRUE(Press("Back"));
  EXPECT_TRUE(Shown("selectionPanels(1)"));
  ASSERT_TRUE(Press("Back"));
  EXPECT_TRUE(Shown("selectionPanels(0)"));
  EXPECT_EQ(Scene(), "CharacterSelection");
  // On the first panel there is no earlier one to return to, so Back leaves the screen for the
  // shop.
  ASSERT_TRUE(Press("Back"));
  Frame();
  EXPECT_EQ(Scene(), "ToolSelection");
}

// The characters are the profile's avatars and carry their one unlock state: a face unlocked in
// the menu is free here, a locked one says so and is not chosen.
TEST_F(ShopTest, TheCharactersAreLockedAsTheAvatarsAre) {
  Load("CharacterSelection");
  GData::Instance->SetArrayValue(GData::Instance->ModeArray, 3, 1);
  // The first load is there to create the game data. The second builds the screen anew, so that
  // its locks reflect the unlock just stored.
  Load("CharacterSelection");
  OtherSelection* sel = Selection();
  ASSERT_NE(sel, nullptr);
  ASSERT_EQ(sel->characterLocks.size(), 4u);
  // Character 0 is open from the start and 3 was unlocked above, which leaves 1 and 2 locked.
  const bool locked[4] = {false, true, true, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sel->characterLocks[i]->activeSelf(), locked[i]) << "character " << i;
  ASSERT_TRUE(Press("OnCharacterButtonClick(3)"));
  EXPECT_TRUE(sel->characterSelector[3]->activeSelf());
  EXPECT_FALSE(Shown("notification"));
  ASSERT_TRUE(Press("OnCharacterButtonClick(1)"));
  EXPECT_TRUE(sel->characterSelector[3]->activeSelf()) << "the choice stays";
  EXPECT_FALSE(sel->characterSelector[1]->activeSelf());
  EXPECT_TRUE(Shown("notification"));
}

TEST_F(ShopTest, ASecondLockClickKeepsTheNotificationForThreeSecondsMore) {
  Load("CharacterSelection");
  ASSERT_TRUE(Press("OnCharacterButtonClick(1)"));
  eng::GameObject* note = Shown("notification");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->transform().GetChild(0)->gameObject()->GetComponent<eng::Text>()->text, "Selected Item is locked");
  RunFor(2.f);
  ASSERT_TRUE(Press("OnCharacterButtonClick(1)"));
  // A timer still running from the first click would hide the notification at 3 s, only 1 s after
  // the second click.
  RunFor(2.5f);
  EXPECT_TRUE(note->activeSelf()) << "4.5 s after the first click, 2.5 s after the second";
  // Now 3.1 s after the second click, just past its own three seconds.
  RunFor(0.6f);
  EXPECT_FALSE(note->activeSelf());
}

}  // namespace
