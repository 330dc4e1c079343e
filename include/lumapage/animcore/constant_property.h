#pragma once
// A setting that does not change over time: a filter's quality or kind, or an on/off switch.

#include <optional>

#include "lumapage/animcore/animation_property.h"

namespace AnimationCore::Properties {

template <class T>
class ConstantAnimationProperty : public AnimationPropertyBase {
 public:
  // Always within the bounds, even when the stored value is not.
  bool GetValue(T& out) const {
    out = value_;
    ClampValue(out);
    return true;
  }
  T StoredValue() const { return value_; }
  bool SetValue(T value) {
    if (IsReadOnly()) return false;
    ClampValue(value);
    value_ = value;
    return true;
  }
  // Stores the value as given, without clamping: how a filter gets its defaults.
  void AssignValue(T value) {
    if (GetCore() && !IsReadOnly()) value_ = value;
  }
  virtual void ClampValue(T&) const {}

  bool WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const override;
  bool ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t version) override;

 protected:
  T value_{};
};

class ConstantUIntProperty : public ConstantAnimationProperty<std::uint32_t> {
 public:
  ConstantUIntProperty() { SetValue(0); }
  void SetMinimum(std::uint32_t value) { minValue_ = value; }
  void SetMaximum(std::uint32_t value) { maxValue_ = value; }
  void ClampValue(std::uint32_t& value) const override;

 private:
  std::optional<std::uint32_t> minValue_;
  std::optional<std::uint32_t> maxValue_;
};

class ConstantBoolProperty : public ConstantAnimationProperty<bool> {
 public:
  ConstantBoolProperty() { SetValue(false); }
};

extern template class ConstantAnimationProperty<std::uint32_t>;
extern template class ConstantAnimationProperty<bool>;

}  // namespace AnimationCore::Properties
