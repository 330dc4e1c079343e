/*
 * Builds a tree in which each node owns its properties and child nodes, found by index or by id.
 * Counts and the DeleteAll calls start from a node's own lists, while whole-subtree operations
 * descend into the children before touching the node itself. Lookups hand out raw pointers to
 * objects the tree still owns, so a pointer is good only until its property or container is
 * deleted.
 */
#pragma once
// A named node of a model's property tree: owned properties and child containers, in order.

#include <cstdint>
#include <deque>
#include <memory>

#include "lumapage/animcore/animation_property.h"

namespace AnimationCore::Properties {

// Forward declarations are enough because the getters only return pointers; code that calls
// methods on the results must include the full definitions.
class CubicBezierProperty;
class BasicColorProperty;
class BasicGradientProperty;
class ConstantUIntProperty;
class ConstantBoolProperty;

class CPropertyContainer {
 public:
  CPropertyContainer() = default;
  explicit CPropertyContainer(const WideString& id) : id_(id) {}
  // The lists hold unique_ptr, so a node has no plain copy; pass it by reference or pointer.
  CPropertyContainer(const CPropertyContainer&) = delete;
  CPropertyContainer& operator=(const CPropertyContainer&) = delete;
  virtual ~CPropertyContainer();

  WideString GetId() const { return id_; }
  const WideString& Id() const { return id_; }
  void SetId(const WideString& id) { id_ = id; }
  Core::CAnimationCore* GetCore() const { return core_; }
  // A null argument leaves the current core in place, so this call cannot detach a node. It sets
  // this node alone and does not pass the core down to children.
  void SetCore(Core::CAnimationCore* core) {
    if (core) core_ = core;
  }

  bool HasProperties() const { return !properties_.empty(); }
  bool HasContainers() const { return !containers_.empty(); }
  std::uint32_t GetPropertyCount() const { return std::uint32_t(properties_.size()); }
  std::uint32_t GetContainerCount() const { return std::uint32_t(containers_.size()); }
  AnimationPropertyBase* GetProperty(std::uint32_t index) const;
  CPropertyContainer* GetContainer(std::uint32_t index) const;
  bool FindPropertyIndex(std::u16string_view id, std::uint32_t& index) const;
  // Sibling containers may share an id, so one match need not be the only one; start lets a search
  // resume, for instance at 3 after a hit at index 2.
  bool FindContainerIndex(std::u16string_view id, std::uint32_t& index, std::uint32_t start = 0) const;
  bool HasProperty(std::u16string_view id) const;
  AnimationPropertyBase* GetPropertyById(std::u16string_view id) const;
  CubicBezierProperty* GetBezierProperty(std::u16string_view id) const;
  BasicColorProperty* GetColorProperty(std::u16string_view id) const;
  BasicGradientProperty* GetGradientProperty(std::u16string_view id) const;
  ConstantUIntProperty* GetUIntProperty(std::u16string_view id) const;
  ConstantBoolProperty* GetBoolProperty(std::u16string_view id) const;
  CPropertyContainer* GetContainerById(std::u16string_view id) const;

  bool AddProperty(const WideString& id);
  // Appended even when a child of that id exists.
  CPropertyContainer* AddContainer(const WideString& id);
  bool DeleteProperty(std::u16string_view id);
  bool RemoveContainer(CPropertyContainer* container);
  // Destroys the properties at once, leaving pointers from earlier lookups dangling. Child
  // containers and their properties stay.
  void DeleteAllProperties() { properties_.clear(); }
  // Each child destroys its own children in turn, so the whole subtree below this node goes, while
  // the node's own properties remain.
  void DeleteAllContainers() { containers_.clear(); }
  void SetAllPropertiesEnabled(bool enabled);

  void AddKeyframesAtTime(TimeValue t);
  void RemoveKeyframesAtTime(TimeValue t, bool notifyCore);
  bool PropertyHasKeyframeAtTime(std::u16string_view id, TimeValue t, bool skipRoving) const;

  // Over the whole subtree: child containers first, then the container's own properties.
  bool SetTimeScale(std::uint32_t scale);
  void SetTimeMapIndexForAll(std::uint32_t index);
  void OnTimeMapRemoved(std::int32_t removed);
  bool AllPropertiesHaveTimeMap() const;
  void ScaleKeyframeTimes(TimeValue ratio);
  void RemoveKeyframesAfter(TimeValue t);
  bool ReverseAll(bool recurse, bool notifyCore);
  bool HasSameLayout(const CPropertyContainer& other) const;
  bool MergeKeyframesFrom(CPropertyContainer& other, TimeValue offset);

  bool WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const;
  // Reads the children of a "PropertyContainer" element; its own id is the caller's.
  bool ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t version);

  // Every keyframed property of the subtree, in walk order.
  template <class F>
  void ForEachProperty(F&& visit) const {
    // If the root holds property r and a child holding a and b, the visits run a, b, r. The same
    // visitor object goes down the recursion, so state it gathers carries across nodes. It must
    // not add or remove properties or containers on the way, since that invalidates the loops'
    // iterators. Properties arrive non-const although the method is const.
    for (const auto& c : containers_) c->ForEachProperty(visit);
    for (const auto& p : properties_) visit(*p);
  }

 private:
  // Growing the deque moves only the owning pointers, so addresses of the properties themselves
  // stay valid when others are added.
  std::deque<std::unique_ptr<AnimationPropertyBase>> properties_;
  std::deque<std::unique_ptr<CPropertyContainer>> containers_;
  WideString id_;
  // Not owned, and null until SetCore receives a non-null core.
  Core::CAnimationCore* core_ = nullptr;
};

}  // namespace AnimationCore::Properties
