// UISystem: lays out every canvas, runs the event system and emits the frame's UIDrawList.
//  - PreUpdate: layout, then pointer events (mouse, touches, scripted presses by object name),
//    then typing into the focused input field. The topmost element under a pointer that takes
//    raycasts takes the pointer; from its press to its release the pointer is marked consumed
//    in Input, so the look area and the game do not see it.
//  - Drawing: the system adds itself to the RenderSystem as an overlay; when the renderer
//    builds the frame (after this frame's updates and tweens) the UI is laid out again at the
//    frame's viewport and built into the frame's UIDrawList.
// Draw order is hierarchy order (parents under children, earlier siblings under later ones),
// canvases by sortingOrder. Register it after the input system and before the renderer.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/draw2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class InputField;
namespace ui {
struct Sprites;
}

class UISystem : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;

  // The running engine's UI system, or null.
  static UISystem* Get();

  void PreUpdate() override;
  void OnSceneUnloading(const std::string& scene) override;
  void OnShutdown() override;

  // Lays out and builds the draw data of every canvas (pixels of Input::screenSize()).
  void Build(UIDrawList& out);
  void Layout();

  FontLibrary& fonts() { return *fonts_; }
  // Shared procedural sprites (ui_factory.h), made on first use.
  const ui::Sprites& sprites();
  // Safe area in window pixels; empty = the whole window.
  void SetSafeArea(const UIRect& px) { safeArea_ = px; }
  // Called with true when an input field takes focus and false when it lets go (the app starts
  // and stops SDL text input, which shows the on-screen keyboard where there is one).
  void SetTextInputHook(std::function<void(bool)> hook) { textInputHook_ = std::move(hook); }

  // --- Queries ---
  // The element with a raycast-target graphic under a pixel, topmost first; null if none.
  GameObject* Raycast(Vec2 px) const;
  // The object whose handlers take a press on `hit` (hit itself or its nearest parent with a
  // pointer handler); null if none.
  GameObject* HandlerFor(GameObject* hit) const;
  bool IsPointerOverUI(Vec2 px) const { return Raycast(px) != nullptr; }
  // Whether a pointer (finger id, mouse -1) is pressed on the UI right now.
  bool PointerTakenByUI(int pointerId) const;
  InputField* focused() const;

  // Every active, visible button (a pointer handler that IsButton) in the last layout, in draw
  // order: its object's name, its rectangle in drawable pixels (origin top left; the run report's
  // "ui" section gives it in window pixels) and whether it takes presses now (a press at its
  // centre reaches it: nothing that takes the pointer lies over it).
  struct ButtonInfo {
    std::string name;
    UIRect rect;
    bool interactable = false;
  };
  std::vector<ButtonInfo> VisibleButtons() const;
  // Clicks delivered to UI elements since this system started, by pointers or scripts.
  int clicks() const { return clicks_; }

  // Presses an active UI object by name as scripted input does: down, up and click.
  bool ScriptedPress(const std::string& name, ScriptedUIEvent::Kind kind = ScriptedUIEvent::Click);

  // Used by Canvas (while active and enabled) and InputField.
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void Focus(InputField* f);
  void Unfocus(InputField* f);

 private:
  struct Node {
    GameObject* obj;
    RectTransform* rt;
    UIRect rect;
    UIXform toPx;
    UIXform canvasPx;
    float alpha;
    bool blocks;
    bool interactable;
  };
  struct PointerState {
    Ref<GameObject> pressed;  // handler object that took the press
    bool overUI = false;
    Vec2 last{0.f}, pressPos{0.f};
  };
  void Visit(GameObject* g, const UIRect& parent, const UIXform& parentPx, const UIXform& canvasPx, float alpha,
             bool interactable, bool blocks, bool isRoot);
  const Node* NodeOf(const GameObject* g) const;
  void PointerBegan(int id, Vec2 pos);
  void PointerMoved(int id, Vec2 pos);
  void PointerEnded(int id, Vec2 pos, bool canceled);
  void ProcessPointers();
  void ProcessScripted();
  void Send(GameObject* handlerObj, const PointerEvent& e, void (IPointerHandler::*fn)(const PointerEvent&));
  bool Accepts(GameObject* handlerObj) const;
  void PopulateNodes(UIDrawList& out, double now);

  void AttachToRenderer();

  std::vector<std::pair<Ref<Canvas>, uint64_t>> canvases_;  // with their order of arrival
  uint64_t canvasSeq_ = 0;
  bool canvasesScanned_ = false;
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
  int overlayId_ = 0;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<ui::Sprites> sprites_;
  std::vector<Node> nodes_;
  std::map<int, PointerState> pointers_;
  Ref<InputField> focused_;
  UIRect safeArea_;
  std::function<void(bool)> textInputHook_;
  int clicks_ = 0;
  int reportSection_ = 0;
};

// Appends one draw list to another (indices rebased).
void AppendDrawList(UIDrawList& dst, const UIDrawList& src);

}  // namespace eng
