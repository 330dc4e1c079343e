#pragma once
// The root of one animation model: its time scale and duration, its easing maps, the tree of
// properties under one head container and the factory that makes properties by id.

#include <cstdint>
#include <deque>

#include "lumapage/animcore/property_container.h"
#include "lumapage/animcore/time_map.h"

namespace AnimationCore::Core {

using DataTypes::TimeValue;
using Properties::AnimationPropertyBase;
using Properties::CPropertyContainer;

class CPropertyFactory {
 public:
  virtual ~CPropertyFactory() = default;
  // A new property owned by the caller, or null.
  virtual AnimationPropertyBase* CreateProperty(const WideString& id) = 0;
};

class CAnimationCore {
 public:
  CAnimationCore();
  CAnimationCore(const CAnimationCore&) = delete;
  CAnimationCore& operator=(const CAnimationCore&) = delete;
  virtual ~CAnimationCore();

  virtual bool IsSpatialPathProperty(const AnimationPropertyBase*) const { return false; }
  virtual void SetDuration(TimeValue duration, bool rescale);
  virtual bool WriteXml(WideString& out);
  virtual bool ReadXml(const WideString& text, bool takeTimeScale);
  virtual void NormalizeSpatialPath() {}
  virtual bool Equals(const CAnimationCore* other) const;
  virtual bool CopyFrom(CAnimationCore* other);
  virtual void PlaceRovingKeyframes() = 0;
  virtual void BuildConstantSpeedTimeMaps() = 0;
  virtual void WriteMetadata(XML::CAnimCoreXmlWriter& writer, XMLElement* metadata) = 0;
  virtual void ReadMetadata(const XML::AnimCoreXmlNode* metadata) = 0;
  virtual void BeginRead() {}
  virtual void EndRead() {}

  bool SetPropertyFactory(CPropertyFactory* factory);
  // Made with the id and this core as owner, but not inserted anywhere.
  AnimationPropertyBase* CreateProperty(const WideString& id);
  std::uint32_t GetTimeScale() const { return timeScale_; }
  void SetTimeScale(std::uint32_t scale);
  void GetDuration(TimeValue& duration) const { duration = duration_; }
  TimeValue GetDuration() const { return duration_; }
  TimeValue GetStartTime() const { return TimeValue(0, timeScale_); }
  void GetName(WideString& name) const { name = name_; }
  const WideString& GetName() const { return name_; }
  void SetName(const WideString& name) { name_ = name; }

  std::uint32_t GetTimeMapCount() const { return std::uint32_t(timeMaps_.size()); }
  Easing::TimeMap* GetTimeMap(std::uint32_t index);
  // kind 0 to 15 gives the types Quadratic to DampedWave.
  bool AddTimeMap(std::uint32_t kind, bool keepDefaultStrength, std::int32_t strength, std::uint32_t& index);
  void AddDefaultTimeMap(std::uint32_t kind);
  bool RemoveTimeMap(std::uint32_t index);
  bool ApplyTimeMap(std::uint32_t index, TimeValue t, TimeValue& out) const;
  void SetTimeMapIndexForAll(std::uint32_t index) { headContainer_.SetTimeMapIndexForAll(index); }
  bool AllPropertiesHaveTimeMap() const { return headContainer_.AllPropertiesHaveTimeMap(); }
  // Container ids from the top, a backslash between each, then the property id.
  AnimationPropertyBase* GetPropertyByPath(std::u16string_view path) const;

  CPropertyContainer& HeadContainer() { return headContainer_; }
  const CPropertyContainer& HeadContainer() const { return headContainer_; }

 private:
  WideString name_;
  CPropertyFactory* propertyFactory_ = nullptr;
  CPropertyContainer headContainer_;
  std::uint32_t timeScale_ = 2400;
  TimeValue duration_{0, 2400};
  std::deque<Easing::TimeMap> timeMaps_;
};

}  // namespace AnimationCore::Core
