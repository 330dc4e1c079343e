#pragma once
// A value of JSON text, read where it lies: nothing of the text is copied until it is asked for, and
// no tree of values is built. The text must have passed CheckJSON and outlive every value of it.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <forward_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::loader {

class JSONText;

class JSONValue {
 public:
  JSONValue() = default;
  JSONValue(const char* at, const JSONText* text) : at_(at), text_(text) {}

  bool IsObject() const { return *at_ == '{'; }
  bool IsArray() const { return *at_ == '['; }
  bool IsString() const { return *at_ == '"'; }
  bool IsBoolean() const { return *at_ == 't' || *at_ == 'f'; }
  bool IsNumber() const { return *at_ == '-' || (*at_ >= '0' && *at_ <= '9'); }

  // Each of these reads a value of its own kind.
  double Number() const;
  bool Boolean() const { return *at_ == 't'; }
  std::string Text() const;
  // The text without a copy when it has no escapes; else decoded into `scratch`.
  std::string_view TextView(std::string& scratch) const;

  const char* Begin() const { return at_; }
  // The first character after the value.
  const char* End() const;
  std::string_view Span() const { return {at_, std::size_t(End() - at_)}; }
  // The value as the JSON library holds it, for what is kept as JSON.
  nlohmann::ordered_json ToJSON() const;

 private:
  friend class JSONElements;
  friend class JSONMembers;
  const char* at_ = nullptr;
  const JSONText* text_ = nullptr;
};

// The elements of an array, found once.
class JSONElements {
 public:
  explicit JSONElements(JSONValue array);
  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  JSONValue operator[](std::size_t i) const { return elements_[i]; }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  std::vector<JSONValue> elements_;
};

// The members of an object in the order of their first appearance; a key given twice holds its
// last value, as the JSON library reads it.
struct JSONMember {
  std::string_view key;
  JSONValue value;
  bool read = false;  // whether a reader has taken it
};
class JSONMembers {
 public:
  explicit JSONMembers(JSONValue object);
  std::size_t size() const { return members_.size(); }
  const JSONMember& operator[](std::size_t i) const { return members_[i]; }
  JSONMember& operator[](std::size_t i) { return members_[i]; }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

 private:
  std::vector<JSONMember> members_;
  std::forward_list<std::string> decodedKeys_;  // the keys that hold escapes
};

// Text that is one JSON value, as strict as the JSON library.
class JSONText {
 public:
  // The value, after a byte order mark and white space.
  JSONValue Root() const { return {root_, this}; }
  // Where a large object or array ends, found once: a value inside it is not skipped again for
  // every level around it.
  const char* RememberedEnd(const char* container) const;

 private:
  friend std::optional<JSONText> CheckJSON(std::string_view text);
  const char* root_ = nullptr;
  std::vector<std::pair<const char*, const char*>> ends_;  // by where the container starts
};

std::optional<JSONText> CheckJSON(std::string_view text);

}  // namespace host::loader
