// The run report's view of a menu screen: the names of its panels that are showing
// ("open_panels"), registered while the screen exists.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace menus {

// Names of the objects that are active in the hierarchy, in the given order.
std::vector<std::string> ShowingNames(const std::vector<const eng::Ref<eng::GameObject>*>& panels);
// Registers "open_panels" with `list` as its content; returns the section id.
int AddOpenPanelsSection(std::function<std::vector<std::string>()> list);
void RemoveSection(int& id);

}  // namespace menus
