/*
 * Defines the value classes that the XML reader builds and the XML writer walks. Callers hold them
 * through the common Object interface, ask GetType which kind they have, and then use the
 * accessors of that kind. Values are mutable, and containers hold shared references, so one value
 * may sit in several places and a change to it shows in all of them.
 */
#pragma once
// The values of the external interface, one class for each type.

#include <map>

#include "lumapage/external_interface_utils.h"

namespace lumapage {

using ExtIntObject = IExternalInterfaceUtils::Object;
using ExtIntPtr = IExternalInterfaceUtils::ObjectPtr;
using ExtIntType = IExternalInterfaceUtils::Type;

// Every operation fails here; each value overrides those of its type.
class ExtIntBaseObject : public ExtIntObject {
 public:
  // Nothing is converted between types: asking a string for its number gives nullopt, not a parsed
  // value. The empty answers also let code probe a value without checking its type first, as the
  // cycle check does with GetKeys and GetCount.
  std::optional<double> GetNumber() const override { return std::nullopt; }
  bool SetNumber(double) override { return false; }
  std::optional<KXString> GetString() const override { return std::nullopt; }
  bool SetString(const KXString&) override { return false; }
  std::optional<bool> GetBool() const override { return std::nullopt; }
  bool SetBool(bool) override { return false; }
  std::optional<std::vector<KXString>> GetKeys() const override { return std::nullopt; }
  ExtIntPtr GetProperty(const KXString&) const override { return nullptr; }
  bool SetProperty(const KXString&, ExtIntPtr) override { return false; }
  std::optional<std::uint64_t> GetCount() const override { return std::nullopt; }
  bool SetCount(std::uint64_t) override { return false; }
  ExtIntPtr GetElement(std::uint64_t) const override { return nullptr; }
  bool SetElement(std::uint64_t, ExtIntPtr) override { return false; }
  bool AppendElement(ExtIntPtr) override { return false; }
};

// Carries no data; its type is the whole value. The writer treats a null pointer in the same way.
class ExtIntUndefined final : public ExtIntBaseObject {
 public:
  ExtIntType GetType() const override { return ExtIntType::kUndefined; }
};

class ExtIntNumber final : public ExtIntBaseObject {
 public:
  explicit ExtIntNumber(double value) : value_(value) {}
  // The type and the overridden getter must agree, since the writer dereferences GetNumber,
  // GetBool, GetString or GetCount on the strength of GetType alone.
  ExtIntType GetType() const override { return ExtIntType::kNumber; }
  std::optional<double> GetNumber() const override { return value_; }
  bool SetNumber(double value) override {
    value_ = value;
    return true;
  }

 private:
  double value_;
};

class ExtIntString final : public ExtIntBaseObject {
 public:
  explicit ExtIntString(KXString value) : value_(std::move(value)) {}
  ExtIntType GetType() const override { return ExtIntType::kString; }
  std::optional<KXString> GetString() const override { return value_; }
  bool SetString(const KXString& value) override {
    value_ = value;
    return true;
  }

 private:
  KXString value_;
};

class ExtIntBool final : public ExtIntBaseObject {
 public:
  explicit ExtIntBool(bool value) : value_(value) {}
  ExtIntType GetType() const override { return ExtIntType::kBool; }
  std::optional<bool> GetBool() const override { return value_; }
  bool SetBool(bool value) override {
    value_ = value;
    return true;
  }

 private:
  bool value_;
};

class ExtIntDictionary final : public ExtIntBaseObject {
 public:
  ExtIntType GetType() const override { return ExtIntType::kObject; }
  std::optional<std::vector<KXString>> GetKeys() const override;
  ExtIntPtr GetProperty(const KXString& key) const override;
  bool SetProperty(const KXString& key, ExtIntPtr value) override;

 private:
  // Ordered by key, so GetKeys and the written XML follow key order, not the order of insertion.
  // Setting an existing key replaces its value.
  std::map<KXString, ExtIntPtr> properties_;
};

class ExtIntArray final : public ExtIntBaseObject {
 public:
  // Starts with count null slots, not undefined objects; GetElement answers null for them, just as
  // it does past the end.
  explicit ExtIntArray(std::uint64_t count) : elements_(count) {}
  ExtIntType GetType() const override { return ExtIntType::kArray; }
  std::optional<std::uint64_t> GetCount() const override { return elements_.size(); }
  bool SetCount(std::uint64_t count) override;
  ExtIntPtr GetElement(std::uint64_t index) const override;
  bool SetElement(std::uint64_t index, ExtIntPtr value) override;
  bool AppendElement(ExtIntPtr value) override;

 private:
  std::vector<ExtIntPtr> elements_;
};

}  // namespace lumapage
