/*
 * Implements a tree node that owns animation properties and child containers, and passes edits of
 * keyframes, time maps and time scale on to them. Lookups by id search only the node's own lists,
 * not those of its children. New properties are made by the core, whose pointer a child receives
 * when it is added, so the core has to be set before a subtree is built or read. Edits that touch
 * many properties hold back the core's path update and request it once at the end. Layout
 * comparison and merging pair items by position, so the order in both lists matters.
 */
#include "lumapage/animcore/property_container.h"

#include <unordered_set>

#include "lumapage/animcore/animation_core.h"
#include "lumapage/animcore/color_property.h"
#include "lumapage/animcore/constant_property.h"
#include "lumapage/animcore/cubic_bezier_property.h"

namespace AnimationCore::Properties {
namespace {

// Time maps concern only properties that have keyframes and can be animated; the time map methods
// below skip the others, so these neither receive an index nor count as lacking a map.
bool TakesPartInTiming(const AnimationPropertyBase& p) { return p.IsKeyframed() && p.IsAnimatable(); }

}  // namespace

CPropertyContainer::~CPropertyContainer() = default;

// The pointer stays owned by the container. It survives growth of the list, because the vector
// holds unique_ptrs, but dies when the property is deleted; an index shifts as soon as an earlier
// property is removed.
AnimationPropertyBase* CPropertyContainer::GetProperty(std::uint32_t index) const {
  return index < properties_.size() ? properties_[index].get() : nullptr;
}

CPropertyContainer* CPropertyContainer::GetContainer(std::uint32_t index) const {
  return index < containers_.size() ? containers_[index].get() : nullptr;
}

// On failure index is left untouched, so it may be read only after a true result.
bool CPropertyContainer::FindPropertyIndex(std::u16string_view id, std::uint32_t& index) const {
  for (std::size_t i = 0; i < properties_.size(); ++i) {
    if (properties_[i]->Id().View() == id) {
      index = std::uint32_t(i);
      return true;
    }
  }
  return false;
}

// Containers may share an id, as AddContainer does not check for duplicates. To visit them all,
// call again with start set to one past the last hit; a start beyond the end simply returns false.
bool CPropertyContainer::FindContainerIndex(std::u16string_view id, std::uint32_t& index,
                                            std::uint32_t start) const {
  for (std::size_t i = start; i < containers_.size(); ++i) {
    if (containers_[i]->Id().View() == id) {
      index = std::uint32_t(i);
      return true;
    }
  }
  return false;
}

bool CPropertyContainer::HasProperty(std::u16string_view id) const { return GetPropertyById(id) != nullptr; }

AnimationPropertyBase* CPropertyContainer::GetPropertyById(std::u16string_view id) const {
  std::uint32_t index;
  return FindPropertyIndex(id, index) ? properties_[index].get() : nullptr;
}

// Like the other typed getters below, this returns null both when the id is absent and when the
// property has a different class, so null does not prove that the id is free.
CubicBezierProperty* CPropertyContainer::GetBezierProperty(std::u16string_view id) const {
  return dynamic_cast<CubicBezierProperty*>(GetPropertyById(id));
}
BasicColorProperty* CPropertyContainer::GetColorProperty(std::u16string_view id) const {
  return dynamic_cast<BasicColorProperty*>(GetPropertyById(id));
}
BasicGradientProperty* CPropertyContainer::GetGradientProperty(std::u16string_view id) const {
  return dynamic_cast<BasicGradientProperty*>(GetPropertyById(id));
}
ConstantUIntProperty* CPropertyContainer::GetUIntProperty(std::u16string_view id) const {
  return dynamic_cast<ConstantUIntProperty*>(GetPropertyById(id));
}
ConstantBoolProperty* CPropertyContainer::GetBoolProperty(std::u16string_view id) const {
  return dynamic_cast<ConstantBoolProperty*>(GetPropertyById(id));
}

CPropertyContainer* CPropertyContainer::GetContainerById(std::u16string_view id) const {
  std::uint32_t index;
  return FindContainerIndex(id, index) ? containers_[index].get() : nullptr;
}

// Refuses a duplicate id, and fails too if there is no core or the core makes nothing for the id.
// The list changes only on success.
bool CPropertyContainer::AddProperty(const WideString& id) {
  if (!core_ || HasProperty(id.View())) return false;
  std::unique_ptr<AnimationPropertyBase> property(core_->CreateProperty(id));
  if (!property) return false;
  properties_.push_back(std::move(property));
  return true;
}

CPropertyContainer* CPropertyContainer::AddContainer(const WideString& id) {
  auto child = std::make_unique<CPropertyContainer>(id);
  // Must happen before the child is filled: without a core its AddProperty fails and its ReadXml
  // skips the properties.
  child->SetCore(core_);
  containers_.push_back(std::move(child));
  return containers_.back().get();
}

bool CPropertyContainer::DeleteProperty(std::u16string_view id) {
  std::uint32_t index;
  if (!FindPropertyIndex(id, index)) return false;
  properties_.erase(properties_.begin() + index);
  return true;
}

// Matches by address, not by id, so the right one of several containers with the same id goes.
// Only direct children are considered, and the container is destroyed, which leaves the caller's
// pointer dangling.
bool CPropertyContainer::RemoveContainer(CPropertyContainer* container) {
  for (auto it = containers_.begin(); it != containers_.end(); ++it) {
    if (it->get() == container) {
      containers_.erase(it);
      return true;
    }
  }
  return false;
}

void CPropertyContainer::SetAllPropertiesEnabled(bool enabled) {
  for (auto& p : properties_) p->SetEnabled(enabled);
}

void CPropertyContainer::AddKeyframesAtTime(TimeValue t) {
  for (auto& p : properties_) p->AddKeyframeAtTime(t);
}

void CPropertyContainer::RemoveKeyframesAtTime(TimeValue t, bool notifyCore) {
  // The false holds back the update for single properties, so that the path is normalised once,
  // after all keys at t are gone.
  for (auto& p : properties_) p->RemoveKeyframeAtTime(t, false);
  if (notifyCore && core_) core_->NormalizeSpatialPath();
}

bool CPropertyContainer::PropertyHasKeyframeAtTime(std::u16string_view id, TimeValue t,
                                                   bool skipRoving) const {
  const AnimationPropertyBase* p = GetPropertyById(id);
  return p && p->HasKeyframeAtTime(t, skipRoving);
}

bool CPropertyContainer::SetTimeScale(std::uint32_t scale) {
  // A scale of 0 ticks per second has no meaning, so it is rejected before any property is
  // touched.
  if (scale == 0) return false;
  ForEachProperty([scale](AnimationPropertyBase& p) {
    if (p.IsKeyframed()) p.SetTimeScale(scale);
  });
  return true;
}

void CPropertyContainer::SetTimeMapIndexForAll(std::uint32_t index) {
  ForEachProperty([index](AnimationPropertyBase& p) {
    if (TakesPartInTiming(p)) p.SetTimeMapIndex(index);
  });
}

void CPropertyContainer::OnTimeMapRemoved(std::int32_t removed) {
  ForEachProperty([removed](AnimationPropertyBase& p) {
    // A negative index means that no map is assigned, so there is nothing to renumber.
    if (!TakesPartInTiming(p) || p.GetTimeMapIndex() < 0) return;
    if (p.GetTimeMapIndex() == removed) {
      p.SetTimeMapIndex(std::uint32_t(-1));
    } else if (p.GetTimeMapIndex() > removed) {
      // Later maps move down one place. With map 2 removed, index 3 becomes 2, index 2 becomes -1,
      // and index 1 stays.
      p.SetTimeMapIndex(std::uint32_t(p.GetTimeMapIndex() - 1));
    }
  });
}

// True for an empty container as well, since a single property without a map is what makes it
// false.
bool CPropertyContainer::AllPropertiesHaveTimeMap() const {
  for (const auto& c : containers_)
    if (!c->AllPropertiesHaveTimeMap()) return false;
  for (const auto& p : properties_)
    if (TakesPartInTiming(*p) && !p->HasTimeMap()) return false;
  return true;
}

void CPropertyContainer::ScaleKeyframeTimes(TimeValue ratio) {
  ForEachProperty([ratio](AnimationPropertyBase& p) {
    if (p.IsKeyframed()) p.ScaleKeyframeTimes(ratio);
  });
}

void CPropertyContainer::RemoveKeyframesAfter(TimeValue t) {
  ForEachProperty([t](AnimationPropertyBase& p) {
    if (p.IsKeyframed()) p.RemoveKeyframesAfter(t);
  });
}

bool CPropertyContainer::ReverseAll(bool recurse, bool notifyCore) {
  if (recurse) {
    // Children reverse without notifying, so the core sees the finished state once instead of a
    // half-reversed tree.
    for (auto& c : containers_) c->ReverseAll(true, false);
  }
  for (auto& p : properties_)
    if (p->IsKeyframed()) p->ReverseKeyframes();
  if (notifyCore && core_) {
    // The path is normalised first, because the roving keyframes are placed along it.
    core_->NormalizeSpatialPath();
    core_->PlaceRovingKeyframes();
  }
  return true;
}

// Compares property ids position by position through the tree, so the same properties in another
// order count as different. The ids of the containers themselves are not compared.
bool CPropertyContainer::HasSameLayout(const CPropertyContainer& other) const {
  if (containers_.size() != other.containers_.size() || properties_.size() != other.properties_.size())
    return false;
  for (std::size_t i = 0; i < containers_.size(); ++i)
    if (!containers_[i]->HasSameLayout(*other.containers_[i])) return false;
  for (std::size_t i = 0; i < properties_.size(); ++i)
    if (properties_[i]->Id() != other.properties_[i]->Id()) return false;
  return true;
}

// The counts must agree at each level, but a pair of properties with different ids or without
// keyframes is passed over, not treated as an error. A failure stops the merge at once, and
// keyframes merged up to then remain.
bool CPropertyContainer::MergeKeyframesFrom(CPropertyContainer& other, TimeValue offset) {
  if (containers_.size() != other.containers_.size() || properties_.size() != other.properties_.size())
    return false;
  for (std::size_t i = 0; i < containers_.size(); ++i)
    if (!containers_[i]->MergeKeyframesFrom(*other.containers_[i], offset)) return false;
  bool result = true;
  for (std::size_t i = 0; i < properties_.size(); ++i) {
    AnimationPropertyBase& mine = *properties_[i];
    AnimationPropertyBase& theirs = *other.properties_[i];
    if (!mine.IsKeyframed() || !theirs.IsKeyframed() || mine.Id() != theirs.Id()) continue;
    result = mine.MergeKeyframesFrom(&theirs, offset);
    if (!result) return false;
  }
  return result;
}

bool CPropertyContainer::WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const {
  if (!parent) return false;
  auto element = writer.CreateElement(u"PropertyContainer");
  if (!element) return false;
  XML::CAnimCoreXmlWriter::SetAttributeText(element.get(), u"id", id_);
  for (const auto& c : containers_) c->WriteXml(writer, element.get());
  for (const auto& p : properties_) p->WriteXml(writer, element.get());
  // Attached last, when the element is complete, since the move gives ownership to the parent.
  parent->AppendChild(std::move(element));
  return true;
}

bool CPropertyContainer::ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t version) {
  if (!element) return false;
  // Ids already present, so that a long list of properties reads in linear time; the first one wins.
  std::unordered_set<WideString> present;
  // A property that exists before the read is skipped with its stored data and keeps its present
  // values.
  for (const auto& p : properties_) present.insert(p->Id());
  for (const auto& child : element->Children()) {
    if (child->GetName().View() != u"Property") continue;
    WideString id;
    XML::CAnimCoreXmlReader::GetAttribute(child.get(), id, u"id");
    if (!core_ || present.count(id)) continue;
    std::unique_ptr<AnimationPropertyBase> property(core_->CreateProperty(id));
    if (!property) continue;
    present.insert(id);
    // Added before it is read, so a property whose data fails to read stays in the list although
    // the method returns false.
    properties_.push_back(std::move(property));
    if (!properties_.back()->ReadXml(child.get(), version)) return false;
  }
  for (const auto& child : element->Children()) {
    if (child->GetName().View() != u"PropertyContainer") continue;
    WideString id;
    XML::CAnimCoreXmlReader::GetAttribute(child.get(), id, u"id");
    // Always makes a new child, even if one with this id exists, so reading twice into the same
    // container doubles its children.
    CPropertyContainer* container = AddContainer(id);
    if (!container->ReadXml(child.get(), version)) return false;
  }
  return true;
}

}  // namespace AnimationCore::Properties
