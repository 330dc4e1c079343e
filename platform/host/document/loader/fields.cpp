/*
 * Wraps one JSON object so that its readers take fields by key and mistakes are reported with
 * their place. The constructor rejects anything but an object; Find marks a member as read, and
 * Need and the typed getters go through it. Done then fails on a member left unmarked, and the
 * destructor runs that check if nobody has.
 */
#include "document/loader/fields.h"

#include <cmath>
#include <exception>

namespace host::loader {

Fields::Fields(JSONValue value, std::string place) : place_(std::move(place)) {
  if (!value.IsObject()) Fail(place_, "is not an object");
  // members_ is optional so that JSONMembers is built only once the value is known to be an
  // object.
  members_.emplace(value);
}

Fields::~Fields() noexcept(false) {
  // While another exception unwinds, fields are unread merely because reading stopped, and a
  // second throw here would terminate the program.
  if (!done_ && !std::uncaught_exceptions()) Done();
}

// Place "items[2]" and key "clip" give "items[2].clip"; at the root the key stands alone.
std::string Fields::At(std::string_view key) const {
  if (place_.empty()) return std::string(key);
  std::string place;
  place.reserve(place_.size() + 1 + key.size());
  place.append(place_).append(1, '.').append(key);
  return place;
}

void Fields::Done() {
  // Set before the loop, so the destructor does not repeat the check.
  done_ = true;
  for (const JSONMember& member : *members_)
    if (!member.read) Fail(At(member.key), "unknown field");
}

// Only the first match is marked, so a repeated key in members_ stays unread and Done fails on it.
const JSONValue* Fields::Find(std::string_view key) {
  for (std::size_t i = 0; i < members_->size(); ++i) {
    JSONMember& member = (*members_)[i];
    if (member.key == key) {
      member.read = true;
      return &member.value;
    }
  }
  return nullptr;
}

// Does not mark the field: one that is only tested here still counts as unknown in Done.
bool Fields::Has(std::string_view key) const {
  for (const JSONMember& member : *members_)
    if (member.key == key) return true;
  return false;
}

JSONValue Fields::Need(std::string_view key) {
  const JSONValue* value = Find(key);
  if (!value) Fail(place_, fmt::format("\"{}\" is missing", key));
  return *value;
}

double Fields::Number(std::string_view key, double otherwise) {
  const JSONValue* value = Find(key);
  // The default serves an absent field only; a value of another type fails.
  return value ? NumberOf(*value, key) : otherwise;
}

std::string Fields::Text(std::string_view key, const std::string& otherwise) {
  const JSONValue* value = Find(key);
  return value ? TextOf(*value, key) : otherwise;
}

std::string_view Fields::TextView(std::string_view key, std::string& scratch) {
  const JSONValue value = Need(key);
  if (!value.IsString()) Fail(At(key), "is not a string");
  return value.TextView(scratch);
}

bool Fields::Boolean(std::string_view key, bool otherwise) {
  const JSONValue* value = Find(key);
  if (!value) return otherwise;
  if (!value->IsBoolean()) Fail(At(key), "is not true or false");
  return value->Boolean();
}

JSONElements Fields::Array(std::string_view key) {
  const JSONValue value = Need(key);
  if (!value.IsArray()) Fail(At(key), "is not a list");
  return JSONElements(value);
}

double Fields::AsNumber(JSONValue value, const std::string& place) {
  if (!value.IsNumber()) Fail(place, "is not a number");
  const double number = value.Number();
  if (!std::isfinite(number)) Fail(place, "is not a finite number");
  return number;
}

std::string Fields::AsText(JSONValue value, const std::string& place) {
  if (!value.IsString()) Fail(place, "is not a string");
  return value.Text();
}

double Fields::NumberOf(JSONValue value, std::string_view key) const {
  if (value.IsNumber())
    if (const double number = value.Number(); std::isfinite(number)) return number;
  return AsNumber(value, At(key));
}

std::string Fields::TextOf(JSONValue value, std::string_view key) const {
  return value.IsString() ? value.Text() : AsText(value, At(key));
}

}  // namespace host::loader
