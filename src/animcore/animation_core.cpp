/*
 * Holds the timeline of an animation: its time scale, its duration, a list of time maps and the
 * head container, under which the properties and their keyframes hang. Changes of scale or
 * duration are passed down to the container, and roving keyframes are placed again afterwards.
 * Properties refer to time maps by index, so the order of that list matters when maps are removed,
 * written or read. ReadXml goes through the same setters as other callers and then replaces the
 * maps and the container's content.
 */
#include "lumapage/animcore/animation_core.h"

namespace AnimationCore::Core {

CAnimationCore::CAnimationCore() : headContainer_(WideString(u"headContainer")) {
  headContainer_.SetCore(this);
}

CAnimationCore::~CAnimationCore() = default;

bool CAnimationCore::SetPropertyFactory(CPropertyFactory* factory) {
  // Null is refused and the factory set before stays in use.
  if (!factory) return false;
  propertyFactory_ = factory;
  return true;
}

AnimationPropertyBase* CAnimationCore::CreateProperty(const WideString& id) {
  if (!propertyFactory_) return nullptr;
  AnimationPropertyBase* property = propertyFactory_->CreateProperty(id);
  if (property) {
    // The property gets its id and its core here, so a factory need not set them; a null from the
    // factory is passed on.
    property->SetId(id);
    property->SetCore(this);
  }
  return property;
}

void CAnimationCore::SetTimeScale(std::uint32_t scale) {
  if (scale == 0 || scale == timeScale_) return;
  timeScale_ = scale;
  duration_.SetTimeScale(scale);
  headContainer_.SetTimeScale(scale);
  // An empty head container has no roving keyframes to place.
  if (headContainer_.HasProperties() || headContainer_.HasContainers()) PlaceRovingKeyframes();
}

void CAnimationCore::SetDuration(TimeValue d, bool rescale) {
  // A duration in another time scale is ignored, so a caller that changes both must call
  // SetTimeScale first, as ReadXml does.
  if (d.GetValue() == 0 || TimeValue::Equal(d, duration_) || d.GetTimeScale() != duration_.GetTimeScale())
    return;
  const bool oneFrame = d.IsOneFrame();
  // The ratio needs the old duration, so this comes before the assignment. It also comes before
  // the cut below, so keyframes are compared with the new end at their scaled times.
  if (rescale && !oneFrame) {
    TimeValue ratio;
    if (TimeValue::ScaleRatio(duration_, d, ratio) && ratio.GetValue() != 0)
      headContainer_.ScaleKeyframeTimes(ratio);
  }
  duration_ = d;
  // A duration of one frame keeps nothing after time 0.
  headContainer_.RemoveKeyframesAfter(oneFrame ? TimeValue(0, d.GetTimeScale()) : d);
  for (auto& map : timeMaps_)
    if (map.IsCustom()) map.OnDurationChanged(d);
  PlaceRovingKeyframes();
}

Easing::TimeMap* CAnimationCore::GetTimeMap(std::uint32_t index) {
  // The pointer leads into the vector, so adding or removing a time map can make it invalid.
  return index < timeMaps_.size() ? &timeMaps_[index] : nullptr;
}

bool CAnimationCore::AddTimeMap(std::uint32_t kind, bool keepDefaultStrength, std::int32_t strength,
                                std::uint32_t& index) {
  if (kind > 15) return false;
  Easing::TimeMap map;
  // Kinds 0 to 15 are stored as types 1 to 16. On a kind above 15 the caller's index is left
  // unchanged.
  map.SetType(kind + 1);
  if (!keepDefaultStrength) map.SetStrength(strength);
  timeMaps_.push_back(std::move(map));
  index = std::uint32_t(timeMaps_.size() - 1);
  return true;
}

void CAnimationCore::AddDefaultTimeMap(std::uint32_t kind) {
  std::uint32_t index;
  AddTimeMap(kind, true, 0, index);
}

bool CAnimationCore::RemoveTimeMap(std::uint32_t index) {
  if (index >= timeMaps_.size()) return false;
  // The container is told while the old numbering still holds. After the erase, later maps move
  // down by one: with maps 0, 1 and 2, removing 1 turns map 2 into map 1.
  headContainer_.OnTimeMapRemoved(std::int32_t(index));
  timeMaps_.erase(timeMaps_.begin() + index);
  return true;
}

bool CAnimationCore::ApplyTimeMap(std::uint32_t index, TimeValue t, TimeValue& out) const {
  // Set first, so that an index out of range leaves the caller with the unmapped time.
  out = t;
  if (index >= timeMaps_.size()) return false;
  return timeMaps_[index].Evaluate(t, duration_, out);
}

AnimationPropertyBase* CAnimationCore::GetPropertyByPath(std::u16string_view path) const {
  std::vector<WideString> parts;
  // The last part names a property and the parts before it name containers, starting below the
  // head container. For box, inner and size, the loop runs once to go from box to inner, where
  // size is looked up. A single part names no container and gives null.
  if (!XML::SplitList(path, u'\\', parts) || parts.size() < 2) return nullptr;
  const CPropertyContainer* container = headContainer_.GetContainerById(parts[0].View());
  for (std::size_t i = 1; container && i + 1 < parts.size(); ++i)
    container = container->GetContainerById(parts[i].View());
  return container ? container->GetPropertyById(parts.back().View()) : nullptr;
}

bool CAnimationCore::Equals(const CAnimationCore* other) const {
  // Only the containers are compared; time scale, duration and time maps may differ.
  return other && headContainer_.HasSameLayout(other->headContainer_);
}

bool CAnimationCore::CopyFrom(CAnimationCore* other) {
  if (!other || !Equals(other)) return false;
  // The duration passed is that of this core, not of the other one.
  const bool merged = headContainer_.MergeKeyframesFrom(other->headContainer_, duration_);
  if (merged) PlaceRovingKeyframes();
  return merged;
}

bool CAnimationCore::WriteXml(WideString& out) {
  XML::CAnimCoreXmlWriter writer;
  if (!writer.CreateDocument(nullptr, WideString(u"AnimationCore")) || !writer.GetRoot()) return false;
  XMLElement* root = writer.GetRoot();
  XML::CAnimCoreXmlWriter::SetUIntAttribute(root, u"TimeScale", timeScale_);
  XML::CAnimCoreXmlWriter::SetIntAttribute(root, u"duration", duration_.GetValue());
  XML::CAnimCoreXmlWriter::SetIntAttribute(root, u"Version", 1);
  // Written in list order, because properties store the index of their map.
  for (const auto& map : timeMaps_) map.WriteXml(writer, root);
  if (auto metadata = writer.CreateElement(u"metadata")) {
    WriteMetadata(writer, metadata.get());
    root->AppendChild(std::move(metadata));
  }
  headContainer_.WriteXml(writer, root);
  return writer.SerializeToString(out, false);
}

bool CAnimationCore::ReadXml(const WideString& text, bool takeTimeScale) {
  using Reader = XML::CAnimCoreXmlReader;
  if (text.empty()) return false;
  Reader reader;
  reader.Init();
  // A text that does not parse returns before BeginRead, so the core keeps its content.
  if (!reader.Parse(text.GrabUTF16Buffer(), text.Length())) return false;
  BeginRead();
  if (const XML::AnimCoreXmlNode* root = reader.GetRoot()) {
    std::uint32_t scale = timeScale_;
    // Without takeTimeScale the scale stays that of this core, and the ticks read below are taken
    // in it. Either way the scale is settled before SetDuration compares it.
    if (takeTimeScale && Reader::GetUIntAttribute(root, u"TimeScale", scale)) SetTimeScale(scale);
    std::int32_t ticks = 100;
    if (Reader::GetIntAttribute(root, u"duration", ticks)) SetDuration(TimeValue(ticks, scale), true);
    std::uint32_t version = 1;
    Reader::GetUIntAttribute(root, u"Version", version);
    timeMaps_.clear();
    for (const auto& child : root->Children()) {
      if (child->GetName().View() != u"TimeMap") continue;
      Easing::TimeMap map;
      map.ReadXml(child.get());
      timeMaps_.push_back(std::move(map));
    }
    if (const auto* metadata = Reader::FindChild(root, u"metadata", 0)) ReadMetadata(metadata);
    // Emptied first, so that the document replaces the old properties and containers and does not
    // add to them.
    headContainer_.DeleteAllProperties();
    headContainer_.DeleteAllContainers();
    if (const auto* head = Reader::FindChild(root, u"PropertyContainer", 0))
      headContainer_.ReadXml(head, version);
  }
  EndRead();
  return true;
}

}  // namespace AnimationCore::Core
