// Shared set-up for UI tests: an engine with the UI and tween systems, a window size, and a
// feeder system that applies pointer input after Input::NewFrame, as the SDL pump does.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"

namespace eng::testing_ui {

class FeedSystem : public EngineSystem {
 public:
  std::vector<std::function<void()>> next;
  void PreUpdate() override {
    auto fns = std::move(next);
    next.clear();
    for (auto& f : fns) f();
  }
};

class UITest : public ::testing::Test {
 protected:
  Engine engine;
  FeedSystem* feed = nullptr;
  UISystem* ui = nullptr;

  void SetUp() override {
    Input::SetScreenSize({1920, 1080});
    feed = engine.AddSystem(std::make_unique<FeedSystem>());
    ui = engine.AddSystem(std::make_unique<UISystem>());
    engine.AddSystem(std::make_unique<TweenSystem>());
  }

  void Frame(std::function<void()> input = nullptr, float dt = 1.f / 60.f) {
    if (input) feed->next.push_back(std::move(input));
    engine.RunFrame(dt);
  }
  // Mouse press and release at a pixel, one frame each.
  void MouseDown(Vec2 p) {
    Frame([p] {
      Input::SetMousePosition(p);
      Input::SetMouseButton(0, true);
    });
  }
  void MouseUp(Vec2 p) {
    Frame([p] {
      Input::SetMousePosition(p);
      Input::SetMouseButton(0, false);
    });
  }
  void Click(Vec2 p) {
    MouseDown(p);
    MouseUp(p);
  }
};

// Sum of triangle areas of a draw list (pixels²), optionally only for one kind.
inline float DrawnArea(const UIDrawList& l, int kind = -1) {
  float a = 0;
  for (const UIDrawCmd& c : l.cmds) {
    if (kind >= 0 && c.kind != kind) continue;
    for (uint32_t i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount; i += 3) {
      Vec2 p = l.vertices[l.indices[i]].pos, q = l.vertices[l.indices[i + 1]].pos, r = l.vertices[l.indices[i + 2]].pos;
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
  }
  return a;
}

}  // namespace eng::testing_ui
