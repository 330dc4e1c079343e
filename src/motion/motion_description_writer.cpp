// The per-frame description of one motion that the exported movie plays: every animated value at
// every frame, as a "TsMotion" document.

#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/motion_preset_as_writer.h"
#include "motion_frames.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "tessaryn/xml.h"

namespace lumapage {
namespace {

// One animated value ready to be written. The id serves the type lookup, scriptName becomes the
// name attribute, and values holds the text for the whole run of frames, already formatted.
struct MotionPropertyEntry {
  WideString id;
  WideString scriptName;
  WideString values;
};

// One filter of the motion with its own value arrays. A subarrayLength of 0 means that the filter
// has no gradient stops, and the attribute is then left out of the document.
struct MotionFilterEntry {
  WideString scriptName;
  std::int32_t subarrayLength = 0;
  std::vector<MotionPropertyEntry> entries;
};

// Everything WriteMotionXml needs, so that sampling is finished before any XML is written. The z
// offset is collected for flat motions too but written only when is3D is set.
struct MotionDescription {
  std::vector<MotionPropertyEntry> entries;
  std::vector<MotionFilterEntry> filters;
  std::int32_t frameCount = 0;
  bool is3D = false;
  double x = 0, y = 0, z = 0;
};

// The name starts empty and the lookup's result is not checked, so a caller that needs a name must
// test for an empty string.
WideString ScriptNameOf(const WideString& id) {
  WideString name;
  GetMotionPropertyScriptName(id, name);
  return name;
}

// Non-filter values, by engine id and the name the player knows them by.
constexpr std::pair<std::u16string_view, std::u16string_view> kPlainEntries[] = {
    {u"Motion_X", u"x"},     {u"Motion_Y", u"y"},   {u"Scale_X", u"scaleX"},
    {u"Scale_Y", u"scaleY"}, {u"Skew_X", u"skewX"}, {u"Skew_Y", u"skewY"}};
// Used instead of the single rotationConcat entry, so Rotation_Z is written under one of the two
// names and not under both.
constexpr std::pair<std::u16string_view, std::u16string_view> k3DEntries[] = {{u"Motion_Z", u"z"},
                                                                              {u"Rotation_X", u"rotationX"},
                                                                              {u"Rotation_Y", u"rotationY"},
                                                                              {u"Rotation_Z", u"rotationZ"}};

void AppendEntry(const MotionFrameHelper& frames, std::vector<MotionPropertyEntry>& entries,
                 std::u16string_view id, std::u16string_view scriptName) {
  MotionPropertyEntry entry{WideString(id), WideString(scriptName), {}};
  FormatMotionPropertyValues(frames, entry.id, entry.values);
  entries.push_back(std::move(entry));
}

// Turns one filter's properties into entries. The index is the filter's position in the motion,
// and the value formatters use it to tell apart two filters that have the same property ids.
void CollectFilter(const MotionFrameHelper& frames, std::uint32_t index, const WideString& filterId,
                   const std::vector<WideString>& propertyIds, MotionFilterEntry& filter) {
  filter.scriptName = ScriptNameOf(filterId);
  for (const WideString& id : propertyIds) {
    const std::u16string_view v = id.View();
    // One colour property of the engine becomes two entries, because the player takes colour and
    // opacity apart: DropShadow_Color gives "color" followed by "alpha".
    auto twoColors = [&](std::u16string_view color, std::u16string_view alpha) {
      MotionPropertyEntry c{u"color", WideString(color), {}}, a{u"alpha", WideString(alpha), {}};
      // The formatter takes the alpha text before the colour text, the reverse of the order in
      // which the entries are added. Swapping the two arguments would still compile.
      FormatFilterColorValues(frames, index, id, a.values, c.values);
      // The ids are replaced by the player's names, since the type lookup in WriteMotionXml goes
      // by id: Bevel_ShadowColor is looked up as "shadowColor" and "shadowAlpha", not by its
      // engine id.
      c.id = WideString(color);
      a.id = WideString(alpha);
      filter.entries.push_back(std::move(c));
      filter.entries.push_back(std::move(a));
    };
    if (v == u"DropShadow_Color" || v == u"Glow_Color") {
      twoColors(u"color", u"alpha");
    } else if (v == u"Bevel_ShadowColor") {
      twoColors(u"shadowColor", u"shadowAlpha");
    } else if (v == u"Bevel_HilightColor") {
      twoColors(u"highlightColor", u"highlightAlpha");
    } else if (v == u"GradientGlow_Gradient" || v == u"GradientBevel_Gradient") {
      MotionPropertyEntry a{u"alphas", u"alphas", {}}, c{u"colors", u"colors", {}},
          r{u"ratios", u"ratios", {}};
      // A gradient becomes three parallel arrays. The stop count tells a reader where one frame's
      // group of values ends and the next begins: with 3 stops, subarrayLength is 3.
      std::uint32_t stops = 0;
      FormatFilterGradientValues(frames, index, id, a.values, c.values, r.values, stops);
      filter.subarrayLength = std::int32_t(stops);
      filter.entries.push_back(std::move(a));
      filter.entries.push_back(std::move(c));
      filter.entries.push_back(std::move(r));
    } else {
      // A property without a script name is written under its engine id, so that it does not end
      // up with an empty name attribute.
      WideString name = ScriptNameOf(id);
      MotionPropertyEntry entry{id, name.empty() ? id : name, {}};
      FormatFilterPropertyValues(frames, index, id, entry.values);
      filter.entries.push_back(std::move(entry));
    }
  }
}

// Fills the description in the order in which the entries are written: transform, blend mode,
// colour effects, then filters. It fails only when there is no core, and out is then left
// untouched.
bool CollectMotionProperties(const MotionFrameHelper& frames, std::uint32_t flags, MotionDescription& out) {
  if (!frames.core) return false;
  out.frameCount = std::int32_t(frames.frameCount);
  frames.core->GetTransformPointOffsets(out.x, out.y, out.z);
  for (auto [id, name] : kPlainEntries) AppendEntry(frames, out.entries, id, name);
  // A flat motion, or a 3D one whose caller passed kWithout3D, gets one rotation array. In that
  // case is3D stays false, which also drops the is3D and transformationPointZ attributes.
  if (!frames.Is3D() || (flags & kWithout3D)) {
    AppendEntry(frames, out.entries, u"Rotation_Z", u"rotationConcat");
  } else {
    out.is3D = true;
    for (auto [id, name] : k3DEntries) AppendEntry(frames, out.entries, id, name);
  }
  // A constant and not sampled: the text is the single word "normal", whatever the frame count.
  out.entries.push_back({u"blendMode", u"blendMode", u"normal"});
  std::vector<WideString> colorIds;
  CollectColorEffectPropertyIds(frames, colorIds);
  for (const WideString& id : colorIds) {
    MotionPropertyEntry entry{id, ScriptNameOf(id), {}};
    FormatMotionPropertyValues(frames, id, entry.values);
    out.entries.push_back(std::move(entry));
  }
  if (!(flags & kWithoutFilters) && frames.HasFilters()) {
    std::vector<WideString> filterIds;
    std::vector<std::vector<WideString>> propertyIds;
    // The two lists run in parallel: propertyIds[i] belongs to filterIds[i], and i is also the
    // filter index handed to the formatters. Dropping or sorting entries in one list would mix up
    // the filters' values.
    CollectFilterPropertyIds(frames, filterIds, propertyIds);
    for (std::size_t i = 0; i < filterIds.size(); ++i) {
      MotionFilterEntry filter;
      CollectFilter(frames, std::uint32_t(i), filterIds[i], propertyIds[i], filter);
      out.filters.push_back(std::move(filter));
    }
  }
  return true;
}

WideString Decimal(std::int64_t value) { return KXString().AppendNumber(value).GetWideString(); }
WideString Real(double value) { return KXString().AppendNumber(value, -1, false, false).GetWideString(); }

// The type holds the fallback before the lookup, whose result is not checked, so the fallback
// stands wherever the lookup writes nothing. Transform and colour entries fall back to an empty
// type, filter entries to "float".
WideString TypeOf(const WideString& id, std::u16string_view fallback) {
  WideString type(fallback);
  GetMotionPropertyType(id, type);
  return type;
}

// Filter words of quality and type become the player's numbers and names.
WideString FilterValueText(const MotionPropertyEntry& entry) {
  // The whole text is compared, so only a single word is translated: "BitmapFilterQuality.HIGH"
  // becomes "3". Any other text under these two names gives an empty string, and the array is then
  // written without content.
  const std::u16string_view v = entry.values.View();
  if (entry.scriptName.View() == u"quality")
    return v == u"BitmapFilterQuality.LOW"      ? u"1"
           : v == u"BitmapFilterQuality.MEDIUM" ? u"2"
           : v == u"BitmapFilterQuality.HIGH"   ? u"3"
                                                : u"";
  if (entry.scriptName.View() == u"type")
    return v == u"BitmapFilterType.INNER"   ? u"inner"
           : v == u"BitmapFilterType.OUTER" ? u"outer"
           : v == u"BitmapFilterType.FULL"  ? u"full"
                                            : u"";
  return entry.values;
}

void WritePropArray(IXMLOutStream& xml, const MotionPropertyEntry& entry, const WideString& type,
                    const WideString& text) {
  xml.PushWithAttributes(u"propArray", {{u"name", entry.scriptName}, {u"type", type}}, false);
  if (!text.empty()) xml.Write(text);
  xml.Pop(true);
}

// Returns null when a service or stream cannot be had, and length is then left as it was; it is
// set only together with the returned bytes.
SharedBytes WriteMotionXml(const MotionDescription& description, std::int64_t& length) {
  Ref<IXMLUtils> utils = UtilsBoss::QueryUtils<IXMLUtils>();
  // Declared before the stream that writes into it, so it is destroyed after the stream on every
  // return path.
  MemXferBytes sink;
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
  if (!utils || !stream) return nullptr;
  Ref<IXMLOutStream> xml = utils->CreateXMLOutStream(stream.get());
  if (!xml) return nullptr;

  IXMLOutStream::AttributeList root{{u"duration", Decimal(description.frameCount)}};
  if (description.is3D) root.push_back({u"is3D", u"t"});
  root.push_back({u"transformationPointX", Real(description.x)});
  root.push_back({u"transformationPointY", Real(description.y)});
  if (description.is3D) root.push_back({u"transformationPointZ", Real(description.z)});
  xml->PushWithAttributes(u"TsMotion", root, true);
  // Each IndentLevel(true) has its IndentLevel(false) just before the Pop of the same element; a
  // new nested element must keep this pairing.
  xml->IndentLevel(true);
  for (const MotionPropertyEntry& entry : description.entries)
    WritePropArray(*xml, entry, TypeOf(entry.id, u""), entry.values);
  // A motion without filters, or one written with kWithoutFilters, gets no filters element at all,
  // not an empty one.
  if (!description.filters.empty()) {
    xml->Push(u"filters", true);
    xml->IndentLevel(true);
    for (const MotionFilterEntry& filter : description.filters) {
      IXMLOutStream::AttributeList attributes{{u"name", filter.scriptName}};
      if (filter.subarrayLength > 0)
        attributes.push_back({u"subarrayLength", Decimal(filter.subarrayLength)});
      xml->PushWithAttributes(u"filter", attributes, true);
      xml->IndentLevel(true);
      for (const MotionPropertyEntry& entry : filter.entries)
        WritePropArray(*xml, entry, TypeOf(entry.id, u"float"), FilterValueText(entry));
      xml->IndentLevel(false);
      xml->Pop(true);
    }
    xml->IndentLevel(false);
    xml->Pop(true);
  }
  xml->IndentLevel(false);
  xml->Pop(true);
  // The order matters: the document is closed, the stream flushed, and the writer released before
  // the stream it writes to. Only then are the sink's bytes copied, so nothing still buffered is
  // missed.
  xml->Close();
  stream->Flush();
  xml.reset();
  stream.reset();

  auto bytes = std::make_shared<std::vector<std::uint8_t>>(sink.Bytes());
  length = std::int64_t(bytes->size());
  return bytes;
}

}  // namespace

namespace {

// Frame 0 to the last whole frame of the motion.
MotionFrameHelper EveryFrameOf(const CoreRef& core) {
  // A motion of 24 whole frames gives 23 as the last frame and 24 as the count, so each sample
  // falls on a whole frame.
  const std::int32_t frames = std::int32_t(WholeFrames(*core));
  return MotionFrameHelper::Over(core, frames - 1, std::uint32_t(frames));
}

}  // namespace

// Samples first and serializes second. A null core gives null, and length is meaningful only when
// the result is not null.
SharedBytes WriteMotionDescription(const CoreRef& core, std::uint32_t flags, std::int64_t& length) {
  if (!core) return nullptr;
  MotionFrameHelper helper = EveryFrameOf(core);
  MotionDescription description;
  if (!CollectMotionProperties(helper, flags, description)) return nullptr;
  return WriteMotionXml(description, length);
}

// Defined here so that the class declaration needs no knowledge of MotionFrameHelper.
struct MotionPresetASWriter::Frames {
  MotionFrameHelper helper;
};

// Every motion behind IAnimationCore is one of the plug-in's counted engine motions.
MotionPresetASWriter::MotionPresetASWriter(IAnimationCore* core) {
  auto* model = core ? static_cast<RefCountedVexalAnimationCore*>(core->GetEngineModel()) : nullptr;
  // Without a core or an engine model frames_ stays null, and the getters then answer 0 or false.
  if (model) frames_ = std::make_unique<Frames>(Frames{EveryFrameOf(CoreRef::Share(model))});
}

// Defaulted at a place where Frames is a complete type, which destroying the owned object
// requires.
MotionPresetASWriter::~MotionPresetASWriter() = default;

std::uint32_t MotionPresetASWriter::GetFrameCount() const { return frames_ ? frames_->helper.frameCount : 0; }

bool MotionPresetASWriter::Is3D() const { return frames_ && frames_->helper.Is3D(); }

bool MotionPresetASWriter::HasTransformationPoint() const {
  double x = 0, y = 0, z = 0;
  // Only the call's result counts here; the offsets are thrown away.
  return frames_ && frames_->helper.core->GetTransformPointOffsets(x, y, z);
}

// The offsets of a motion that never set its point are 0.
bool MotionPresetASWriter::GetTransformationPoint(double& x, double& y, double& z) const {
  // True means only that there is a motion, unlike HasTransformationPoint: the result of the
  // offsets call is ignored, and zeros are a valid answer.
  if (!frames_) return false;
  x = y = z = 0;
  frames_->helper.core->GetTransformPointOffsets(x, y, z);
  return true;
}

bool MotionPresetASWriter::GetPropertyFrameValues(const WideString& id, std::vector<double>& out) const {
  // Cleared before the check, so a caller that reuses its vector never sees the values of an
  // earlier property after a false result.
  out.clear();
  if (!frames_) return false;
  SampleMotionPropertyValues(frames_->helper, id, out);
  return !out.empty();
}

}  // namespace lumapage
