// The player's name on the main menu's card, typed with real SDL text events or already stored
// in settings.json: scripts the font has draw as letters, markup in a name is text, a stored
// name is held to the typed length, and characters the font lacks are one box each.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "meta/menus/main_menu.h"
#include "platform/render/draw2d.h"
#include "platform/storage/settings.h"
#include "real_input_fixture.h"

namespace {
using namespace game_test;

const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string kZhuk = "\xD0\x96\xD1\x83\xD0\xBA";  // "Жук"

class NameCardTest : public RealInputTest {
 protected:
  MainMenu* OpenMenu() {
    eng::Settings::SetInt(MainMenu::kFirstRunKey, 1);
    EXPECT_TRUE(eng::SceneManager::LoadSceneNow("MainMenu"));
    Frame();
    return eng::FindObjectOfType<MainMenu>();
  }
  // The name card as drawn this frame.
  const eng::TextLayout& Card(MainMenu* m) {
    eng::UIDrawList list;
    ui->Build(list);
    return m->nameText->lastLayout();
  }
  static size_t DistinctGlyphs(const eng::TextLayout& t) {
    std::set<std::pair<float, float>> uvs;
    for (const auto& g : t.glyphs) uvs.insert({g.uv0.x, g.uv0.y});
    return uvs.size();
  }
  void Click(eng::Vec2 p) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = int(p.x);
      e.button.y = int(p.y);
      Push(e);
    }
    Frame();
    Frame();
  }
  void ClickOn(const std::string& name) {
    auto c = Centre(name);
    ASSERT_TRUE(c) << name << " is not a visible button";
    Click(*c);
  }
  void Type(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    ASSERT_LT(utf8.size(), sizeof e.text.text);
    std::memcpy(e.text.text, utf8.data(), utf8.size());
    Push(e);
    Frame();
  }
  void Key(SDL_Scancode sc) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.scancode = sc;
      Push(e);
      Frame();
    }
  }
};

TEST_F(NameCardTest, AStoredNameShowsAsTypedWithinTheTypedLength) {
  struct Case {
    std::string stored, shown;
    size_t glyphs;    // laid glyphs on the card
    size_t distinct;  // different atlas places among them
  };
  const Case cases[] = {
      {kZhuk, kZhuk, 3, 3},                                                   // letters, not three '?'
      {"\xCE\xA9mega", "\xCE\xA9mega", 5, 5},                                 // Greek beside Latin
      {"<color=red>B", "<color=red>B", 12, 10},                               // markup is text
      {std::string(10000, 'W'), std::string(16, 'W'), 16, 1},                 // not a column over the menu
      {std::string(15, 'a') + kFamily + "b", std::string(15, 'a') + kFamily, 16, 2},  // one box, cut after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 24));
    eng::Settings::SetString(MainMenu::kNameKey, c.stored);
    MainMenu* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nameText->text, c.shown);
    const eng::TextLayout& card = Card(m);
    EXPECT_EQ(card.glyphs.size(), c.glyphs);
    EXPECT_EQ(DistinctGlyphs(card), c.distinct);
    EXPECT_EQ(card.lineWidths.size(), 1u) << "one line";
    EXPECT_LE(card.size.x, m->nameText->gameObject()->GetComponent<eng::RectTransform>()->screenRect().w + 1.f)
        << "inside the card";
    for (const auto& g : card.glyphs) EXPECT_EQ(g.color, card.glyphs.front().color) << "no colour from the name";
  }
}

TEST_F(NameCardTest, ANameTypedWithRealTextEventsIsCutBetweenWholeCharacters) {
  MainMenu* m = OpenMenu();
  ASSERT_NE(m, nullptr);
  ClickOn("ShowProfile");
  ClickOn("ProfileItemClick(0)");
  ASSERT_TRUE(eng::Find("namePanel")->activeSelf());
  // The field is an input, not a button: aim at it by its laid-out rectangle.
  auto* field = eng::Find("PlayerNameInput");
  ASSERT_NE(field, nullptr);
  const eng::UIRect r = field->GetComponent<eng::RectTransform>()->screenRect();
  Click({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  for (const char* t : {"\xD0\x96\xD1\x83\xD0\xBA", " ", "aaaaaaaaaaa"}) Type(t);
  Type(kFamily.substr(0, 7));  // man and the joiner: an on-screen keyboard may send a sequence in parts
  Type(kFamily.substr(7));
  Type("z");                   // the 17th character
  Key(SDL_SCANCODE_RETURN);
  const std::string expected = kZhuk + " aaaaaaaaaaa" + kFamily;
  EXPECT_EQ(eng::Settings::GetString(MainMenu::kNameKey, ""), expected);
  ClickOn("SaveNameBtnClick");
  EXPECT_EQ(m->nameText->text, expected);
  const eng::TextLayout& card = Card(m);
  EXPECT_EQ(card.glyphs.size(), 15u) << "3 letters, 11 a's and one box; the space has no ink";
  EXPECT_EQ(DistinctGlyphs(card), 5u);
  // Backspace takes the whole sequence at once.
  ClickOn("ShowProfile");
  ClickOn("ProfileItemClick(0)");
  Click({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  Key(SDL_SCANCODE_BACKSPACE);
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(eng::Settings::GetString(MainMenu::kNameKey, ""), kZhuk + " aaaaaaaaaaa");
}

}  // namespace
