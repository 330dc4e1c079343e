#pragma once
// One JSON object of a description being read: every field it has must be read, or it is unknown.

#include <fmt/format.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/loader/json_value.h"

namespace host::loader {

struct LoadError {
  std::string place;
  std::string what;
};

[[noreturn]] inline void Fail(const std::string& place, const std::string& what) {
  throw LoadError{place, what};
}

inline std::string Index(const std::string& place, std::size_t i) { return fmt::format("{}[{}]", place, i); }

class Fields {
 public:
  Fields(JSONValue value, std::string place);
  // A reader that returns a value checks with Done before it returns: a destructor that throws
  // would lose the value being returned.
  ~Fields() noexcept(false);
  void Done();
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  std::string At(std::string_view key) const;
  const std::string& Place() const { return place_; }
  const JSONValue* Find(std::string_view key);
  bool Has(std::string_view key) const;
  JSONValue Need(std::string_view key);
  double Number(std::string_view key) { return NumberOf(Need(key), key); }
  double Number(std::string_view key, double otherwise);
  std::string Text(std::string_view key) { return TextOf(Need(key), key); }
  std::string Text(std::string_view key, const std::string& otherwise);
  // The text without a copy when it holds no escapes; else decoded into `scratch`.
  std::string_view TextView(std::string_view key, std::string& scratch);
  bool Boolean(std::string_view key, bool otherwise);
  JSONElements Array(std::string_view key);

  static double AsNumber(JSONValue value, const std::string& place);
  static std::string AsText(JSONValue value, const std::string& place);

 private:
  // The place of a field is spelled out only for its error.
  double NumberOf(JSONValue value, std::string_view key) const;
  std::string TextOf(JSONValue value, std::string_view key) const;

  std::optional<JSONMembers> members_;
  std::string place_;
  bool done_ = false;
};

}  // namespace host::loader
