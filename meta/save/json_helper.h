// JsonHelper: reads a bare JSON array of records by wrapping it in a one-field record.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/json.h"
#include "platform/core/log.h"

// T needs nlohmann's from_json (NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT fills fields
// by name and leaves missing ones at their defaults).
class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> array;
  };

  // Malformed text or elements of the wrong shape are logged and give an empty list.
  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    const std::string text = "{ \"array\": " + json + "}";
    std::string why;
    std::optional<eng::Json> parsed = eng::ParseJson(text, &why);
    if (!parsed) {
      eng::Log::Error("JsonHelper: not a JSON array (" + why + "): " + json.substr(0, 200));
      return {};
    }
    nlohmann::json& doc = *parsed;
    Wrapper<T> wrapper;
    const nlohmann::json& array = doc["array"];
    if (array.is_null()) return {};
    try {
      wrapper.array = array.get<std::vector<T>>();
    } catch (const nlohmann::json::exception& e) {
      eng::Log::Error(std::string("JsonHelper: cannot read the array: ") + e.what());
      return {};
    }
    return wrapper.array;
  }
};
