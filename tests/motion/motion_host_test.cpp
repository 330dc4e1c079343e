// Animations on page items through the real road: commands, undo and redo, save and reopen, the
// engine motion of an item, its per-frame description and the conversion of older stored forms.

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ended_stream.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/motion_preset_as_writer.h"
#include "motion_fixture.h"
#include "tessaryn/conversion.h"
#include "tessaryn/session.h"

namespace lumapage::motion_test {
namespace {

std::string Description(IAnimationCore& core) {
  std::int64_t length = 0;
  SharedBytes bytes = core.WriteMotionDescription(length, 0);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST_F(MotionTest, AnUpdateGivesAnAnimationThatUndoTakesAway) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  ASSERT_TRUE(Attribute(a));
  EXPECT_FALSE(Attribute(a)->HasAnimation());

  EXPECT_EQ(Update(a, kUpdateDuration | kUpdateScaleXTrack,
                   [](IAnimationData& data) {
                     data.SetDuration(2.0);
                     data.SetKey(AnimationTrack::kScaleX, 30, 150);
                   }),
            kSuccess);
  EXPECT_TRUE(Attribute(a)->HasAnimation());
  EXPECT_TRUE(Attribute(a)->HasCustom());
  EXPECT_EQ(Attribute(a)->GetDuration(), 2.0);
  EXPECT_EQ(Attribute(a)->GetKeyCount(AnimationTrack::kScaleX), 1);

  ASSERT_TRUE(host::Undo(document));
  EXPECT_FALSE(Attribute(a)->HasAnimation());
  ASSERT_TRUE(host::Redo(document));
  EXPECT_EQ(Attribute(a)->GetKeyCount(AnimationTrack::kScaleX), 1);
}

TEST_F(MotionTest, AnAnimationSurvivesSaveAndReopenWithTheSameDescription) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  ASSERT_EQ(Update(a, kUpdateScaleXTrack | kUpdateRotationTrack,
                   [](IAnimationData& data) {
                     data.SetKey(AnimationTrack::kScaleX, 0, 100);
                     data.SetKey(AnimationTrack::kScaleX, 23, 150);
                     data.SetKey(AnimationTrack::kRotation, 12, 90);
                   }),
            kSuccess);
  const std::int32_t rate = 24;
  Ref<IAnimationCore> before = BuildItemAnimationCore(Attribute(a).get(), &rate, 0);
  ASSERT_TRUE(before);
  const std::string description = Description(*before);
  EXPECT_NE(description.find("duration=\"24\""), std::string::npos) << description;
  EXPECT_NE(description.find("1.500000"), std::string::npos) << description;

  IDataBase* reopened = SaveAndReopen(document);
  ASSERT_TRUE(reopened);
  Ref<IAnimationCore> after = BuildItemAnimationCore(Attribute(Item(reopened, "a")).get(), &rate, 0);
  ASSERT_TRUE(after);
  EXPECT_EQ(Description(*after), description);
}

TEST_F(MotionTest, ApplyingAPresetToTwoItemsMakesOneDocumentPresetAndUndoRestoresAll) {
  IDataBase* document = TwoRects();
  const UIDRef flyIn = AppPreset("fly-in-left");
  ASSERT_NE(flyIn, UIDRef::gNull);
  Ref<IMotionPresetMgr> documentPresets = Utils()->GetMotionPresetMgr(document);
  ASSERT_TRUE(documentPresets);

  UIDList items(document);
  items.push_back(Item(document, "a").uid);
  items.push_back(Item(document, "b").uid);
  ASSERT_EQ(ApplyPreset(items, flyIn), kSuccess);
  ASSERT_EQ(documentPresets->GetPresetCount(), 1);
  const UID copy = documentPresets->GetNthPresetUID(0);
  for (const char* id : {"a", "b"}) {
    EXPECT_EQ(Attribute(Item(document, id))->GetPresetUID(), copy) << id;
    EXPECT_EQ(Attribute(Item(document, id))->GetAnimateMode(), 0) << id;
  }
  MotionPath path;
  bool isPath = false;
  EXPECT_TRUE(Attribute(Item(document, "a"))->GetMotionPath(path, isPath));
  EXPECT_EQ(path.size(), 2u);

  ASSERT_EQ(ApplyPreset(items, flyIn), kSuccess);
  EXPECT_EQ(documentPresets->GetPresetCount(), 1);

  ASSERT_TRUE(host::Undo(document));
  ASSERT_TRUE(host::Undo(document));
  EXPECT_EQ(documentPresets->GetPresetCount(), 0);
  EXPECT_FALSE(Attribute(Item(document, "a"))->HasAnimation());
  EXPECT_FALSE(Attribute(Item(document, "b"))->HasAnimation());
}

TEST_F(MotionTest, AnItemsTrackThatSharesNoFrameWithItsPresetReachesTheMotion) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  ASSERT_EQ(ApplyPreset(UIDList(a), AppPreset("pulse")), kSuccess);
  ASSERT_GT(Attribute(a)->GetKeyCount(AnimationTrack::kScaleX), 1);
  ASSERT_EQ(Update(a, kUpdateScaleXTrack,
                   [](IAnimationData& data) { data.SetKey(AnimationTrack::kScaleX, 5, 130); }),
            kSuccess);
  EXPECT_EQ(Attribute(a)->GetKeyCount(AnimationTrack::kScaleX), 1);
  const std::int32_t rate = 24;
  Ref<IAnimationCore> core = BuildItemAnimationCore(Attribute(a).get(), &rate, 0);
  ASSERT_TRUE(core);
  double value = 0;
  ASSERT_TRUE(core->GetValueAtFrame(AnimationTrack::kScaleX, 5, value));
  EXPECT_NEAR(value, 130, 1e-9);
  EXPECT_NE(Description(*core).find("1.300000"), std::string::npos);
}

// A motion path's start and its displacement come from the first and last keys of the position
// tracks.
TEST_F(MotionTest, TheMotionPathStartsAtItsFirstKeysAndNowhereWithoutThem) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a"), b = Item(document, "b");
  ASSERT_EQ(lumapage::testing::RunRequest(document, R"({"on": "a/animation", "set": {"motion-path":
              [[[[10, 20], [10, 20], [10, 20]], [[210, 60], [210, 60], [210, 60]]], true]}})")
                .dump(),
            R"({"value":null})");
  ASSERT_EQ(lumapage::testing::RunRequest(document,
                                          R"({"on": "b/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .dump(),
            R"({"value":null})");
  const std::int32_t rate = 24;
  Ref<IAnimationCore> moving = BuildItemAnimationCore(Attribute(a).get(), &rate, 0);
  Ref<IAnimationCore> fading = BuildItemAnimationCore(Attribute(b).get(), &rate, 0);
  ASSERT_TRUE(moving && fading);
  double x = -1, y = -1;
  // A stored path starts where the item stands.
  ASSERT_TRUE(moving->GetMotionPathStart(x, y));
  EXPECT_EQ(std::pair(x, y), std::pair(0.0, 0.0));
  ASSERT_TRUE(moving->GetPathEndOffset(x, y));
  EXPECT_EQ(std::pair(x, y), std::pair(200.0, 40.0));
  // A fade stays where the item stands.
  ASSERT_TRUE(fading->GetMotionPathStart(x, y));
  EXPECT_EQ(std::pair(x, y), std::pair(0.0, 0.0));
}

TEST_F(MotionTest, ApplyingSomethingThatIsNoPresetChangesNothing) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  const std::size_t undoSteps = host::UndoCount(document);
  for (const UIDRef& notAPreset : {UIDRef::gNull, a}) {
    EXPECT_EQ(ApplyPreset(UIDList(a), notAPreset), kFailure);
    EXPECT_FALSE(Attribute(a)->HasAnimation());
    EXPECT_EQ(Utils()->GetMotionPresetMgr(document)->GetPresetCount(), 0);
  }
  EXPECT_LE(host::UndoCount(document), undoSteps + 2);
}

TEST_F(MotionTest, TheEngineRefusesDurationsItCannotHold) {
  Ref<IAnimationCore> core = Utils()->CreatePresetAnimationCore(UIDRef::gNull);
  ASSERT_TRUE(core);
  EXPECT_EQ(core->GetFrameRate(), 24);
  EXPECT_EQ(core->GetDuration(), 1.0);
  EXPECT_EQ(core->SecondsToFrame(0.5), 12u);
  ASSERT_TRUE(core->SetKeyAtFrame(AnimationTrack::kRotation, 12, 45));
  struct Case {
    double seconds;
    bool accepted;
  };
  const Case cases[] = {{-1, false},
                        {std::nan(""), false},
                        {1e12, false},
                        {std::numeric_limits<double>::infinity(), false},
                        {2.0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(core->SetDuration(c.seconds), c.accepted) << c.seconds;
    EXPECT_EQ(core->GetKeyCount(AnimationTrack::kRotation), 2u) << c.seconds;
  }
  EXPECT_EQ(core->GetDuration(), 2.0);
  for (double seconds : {std::nan(""), -3.0}) EXPECT_EQ(core->SecondsToFrame(seconds), 0u);
  EXPECT_GT(core->SecondsToFrame(1e300), 0u);
}

TEST_F(MotionTest, TheWriterGivesEachPropertysValueAtEveryFrame) {
  Ref<IAnimationCore> core = Utils()->CreatePresetAnimationCore(UIDRef::gNull);
  ASSERT_TRUE(core->SetKeyAtFrame(AnimationTrack::kRotation, 12, 45));
  const MotionPresetASWriter writer(core.get());
  core = nullptr;  // the writer holds the motion
  EXPECT_EQ(writer.GetFrameCount(), 24u);
  EXPECT_FALSE(writer.Is3D());
  EXPECT_FALSE(writer.HasTransformationPoint());
  std::vector<double> values{1, 2};
  // As in the description, sampling ends at the last keyframe of a property without an ease.
  ASSERT_TRUE(writer.GetPropertyFrameValues(WideString(u"Rotation_Z"), values));
  ASSERT_EQ(values.size(), 13u);
  EXPECT_DOUBLE_EQ(values[0], 0);
  EXPECT_DOUBLE_EQ(values[12], 45);
  for (std::u16string_view id : {u"Motion_Z", u"Rotation_X", u"Alpha_Amount", u"Nothing"}) {
    EXPECT_FALSE(writer.GetPropertyFrameValues(WideString(id), values));
    EXPECT_TRUE(values.empty());
  }

  const MotionPresetASWriter none(nullptr);
  double x = 7, y = 7, z = 7;
  EXPECT_EQ(none.GetFrameCount(), 0u);
  EXPECT_FALSE(none.GetTransformationPoint(x, y, z));
  EXPECT_FALSE(none.GetPropertyFrameValues(WideString(u"Motion_X"), values));
  EXPECT_EQ(x, 7);
}

TEST_F(MotionTest, EasingsMatchOrReplaceTheTimeMap) {
  Ref<IAnimationCore> core = Utils()->CreatePresetAnimationCore(UIDRef::gNull);
  ASSERT_TRUE(core->SetEasing(1));
  WideString first;
  ASSERT_TRUE(core->GetMotionXml(first, 0));
  ASSERT_TRUE(core->SetEasing(1));
  WideString again;
  core->GetMotionXml(again, 0);
  EXPECT_EQ(first, again);
  ASSERT_TRUE(core->SetEasing(2));
  WideString eased;
  core->GetMotionXml(eased, 0);
  EXPECT_NE(eased.ToUTF8().find("strength=\"100\""), std::string::npos) << eased.ToUTF8();
  EXPECT_TRUE(core->RemoveEasing());
  EXPECT_FALSE(core->HasEasing());
}

Ref<IConversionProvider> Converter() {
  for (const Ref<IKXUnknown>& provider :
       Query<IServiceRegistry>(GetExecutionContextSession())->QueryAllServiceProviders(kConversionService))
    if (Ref<IConversionProvider> candidate = Query<IConversionProvider>(provider);
        candidate && candidate->GetPluginID() == kPluginID && candidate->CountConversions() == 7)
      return candidate;
  return nullptr;
}

// Builds a stored form field by field, as the host stream writes it.
class Form {
 public:
  Form() : out_(StreamUtil::CreateMemoryStreamWrite(&bytes_)) {}
  Form& Int32(std::int32_t value) { return out_->XferInt32(value), *this; }
  Form& Bool(bool value) { return out_->XferBool(value), *this; }
  Form& Real(double value) { return out_->XferRealNumber(value), *this; }
  Form& Reference(std::uint32_t uid) {
    UID ref{uid};
    return out_->XferReference(ref), *this;
  }
  Form& Script(std::int32_t value) {
    ScriptData data;
    data.SetInt32(value);
    return data.ReadWrite(out_.get(), true), *this;
  }
  std::vector<std::uint8_t> Bytes() const { return bytes_.Bytes(); }

 private:
  MemXferBytes bytes_;
  Ref<IKXStream> out_;
};

// What one conversion writes of `stored`, and whether it read all of it.
struct Converted {
  std::vector<std::uint8_t> bytes;
  bool readWhole;
};
Converted Convert(ImplementationID implementation, std::int32_t conversion,
                  std::vector<std::uint8_t> stored) {
  Ref<IConversionProvider> converter = Converter();
  EXPECT_TRUE(converter);
  if (!converter) return {};
  const std::size_t size = stored.size();
  MemXferBytes in(std::move(stored)), out;
  Ref<IKXStream> reading = StreamUtil::CreateMemoryStreamRead(&in);
  Ref<IKXStream> writing = StreamUtil::CreateMemoryStreamWrite(&out);
  ImplementationID result;
  converter->ConvertImplementation(result, implementation, {}, conversion, reading.get(), writing.get());
  EXPECT_EQ(result, implementation);
  return {out.Bytes(), reading->GetStreamState() == StreamState::kGood &&
                           reading->Seek(0, SeekMode::kFromCurrent) == std::int64_t(size)};
}

// The conversion of a 9.4 attribute: 2.0 s at 12 frames a second, then each later step.
TEST_F(MotionTest, AnOldAttributeConvertsToTheCurrentForm) {
  MemXferBytes old;
  {
    Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&old);
    std::int16_t has = 1;
    bool custom = true;
    UID preset = kInvalidUID;
    double duration = 2.0;
    std::int32_t rate = 12, a = 0, b = 7, easing = 1, zero = 0;
    KXPoint reference{0.25, 0.75};
    out->XferInt16(has);
    out->XferBool(custom);
    out->XferReference(preset);
    out->XferRealNumber(duration);
    out->XferInt32(rate);
    out->XferInt32(a);
    out->XferInt32(b);
    out->XferInt32(easing);
    reference.ReadWrite(out.get());
    out->XferInt32(zero);  // keyed points
    out->XferInt32(zero);  // tracks
  }
  ASSERT_TRUE(Converter());
  std::vector<std::uint8_t> stored = old.Bytes();
  for (std::int32_t conversion : {0, 2, 3, 4, 5}) {
    Converted converted = Convert(kAnimationAttributeDataImpl, conversion, stored);
    EXPECT_TRUE(converted.readWhole) << conversion;
    stored = converted.bytes;
  }
  AnimationData data;
  MemXferBytes current(stored);
  Ref<IKXStream> reading = StreamUtil::CreateMemoryStreamRead(&current);
  std::int16_t has = 0;
  reading->XferInt16(has);
  data.ReadWrite(reading.get());
  ASSERT_EQ(reading->GetStreamState(), StreamState::kGood);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(data.GetFrameCount(), 24);
  EXPECT_EQ(data.GetPlayCount(), 0);
  EXPECT_TRUE(data.GetLoop());
  EXPECT_EQ(data.GetEasing(), 1);
  EXPECT_EQ(data.GetReferencePoint(), (KXPoint{0.25, 0.75}));

  // A damaged count stops at the end instead of asking the ended stream on for every entry it claims.
  for (std::size_t from_end : {8, 4}) {
    std::vector<std::uint8_t> damaged = old.Bytes();
    const std::int32_t huge = 0x7FFFFFFF;
    std::memcpy(damaged.data() + damaged.size() - from_end, &huge, 4);
    lumapage::testing::EndedBytes in(damaged);
    MemXferBytes out;
    Ref<IKXStream> bad = StreamUtil::CreateMemoryStreamRead(&in);
    Ref<IKXStream> written = StreamUtil::CreateMemoryStreamWrite(&out);
    ImplementationID result;
    ASSERT_NO_THROW(Converter()->ConvertImplementation(result, kAnimationAttributeDataImpl, {}, 0, bad.get(),
                                                       written.get()))
        << from_end;
    EXPECT_NE(bad->GetStreamState(), StreamState::kGood);
    EXPECT_LE(in.AskedAfterEnd(), 32u) << from_end;
  }
}

// A stored timing list of one event, by the form of a version: 9.5 stores each target's UID and
// delay, 9.6 to 9.14 add its kind, action and settings, 9.15 ends each group with play count and loop.
enum class TimingForm { k95, k96, k915 };
struct StoredTarget {
  std::uint32_t uid;
  std::int32_t kind = 0x20501, action = 0x20501;
  std::optional<std::pair<std::int32_t, std::int32_t>> setting;  // script ID, integer value
  double delay = 0;
};
using StoredGroups = std::vector<std::vector<StoredTarget>>;
std::vector<std::uint8_t> TimingList(TimingForm form, std::int32_t event, const StoredGroups& groups) {
  Form stored;
  stored.Int32(1).Int32(event).Int32(std::int32_t(groups.size()));
  for (const auto& group : groups) {
    stored.Int32(std::int32_t(group.size()));
    for (const StoredTarget& target : group) {
      stored.Reference(target.uid);
      if (form != TimingForm::k95) {
        stored.Int32(target.kind).Int32(target.action).Int32(target.setting ? 1 : 0);
        if (target.setting) stored.Int32(target.setting->first).Script(target.setting->second);
      }
      stored.Real(target.delay);
    }
    if (form == TimingForm::k915) stored.Int32(1).Bool(false);
  }
  return stored.Bytes();
}

// Timing lists: a 9.5 target gains its kind, action and settings; a 9.14 group gains play count
// and loop. Each list here holds one event of two groups, the first of two targets.
TEST_F(MotionTest, OldTimingListsConvertToTheCurrentForm) {
  using enum TimingForm;
  const StoredGroups plain{{{.uid = 7, .delay = 0.5}, {.uid = 8}}, {{.uid = 9, .delay = 1.25}}};
  // The second target carries one setting.
  const StoredGroups rich{{{.uid = 7, .kind = 0x20502, .action = 0x20503, .delay = 0.5},
                           {.uid = 8, .setting = std::pair{0x416D506C, 3}}},
                          {{.uid = 9, .delay = 1.25}}};
  const std::vector<std::uint8_t> form95 = TimingList(k95, 1, plain), form914 = TimingList(k96, 3, rich);
  const struct {
    ImplementationID list;
    std::int32_t conversion;
    const std::vector<std::uint8_t>& from;
    std::vector<std::uint8_t> to;
  } cases[] = {
      {kDynamicEventTimingMgrImpl, 1, form95, TimingList(k96, 1, plain)},
      {kFormFieldDynamicEventTimingMgrImpl, 1, form95, TimingList(k96, 1, plain)},
      {kMSOStateDynamicEventTimingMgrImpl, 1, form95, {}},  // the 9.5 step passes states by
      {kDynamicEventTimingMgrImpl, 6, form914, TimingList(k915, 3, rich)},
      {kFormFieldDynamicEventTimingMgrImpl, 6, form914, TimingList(k915, 3, rich)},
      {kMSOStateDynamicEventTimingMgrImpl, 6, form914, TimingList(k915, 3, rich)},
      {kDynamicEventTimingMgrImpl, 0, form95, {}},
      {kAnimationAttributeDataImpl, 1, form95, {}},
  };
  for (const auto& c : cases) {
    const Converted converted = Convert(c.list, c.conversion, c.from);
    EXPECT_EQ(converted.bytes, c.to) << std::hex << c.list.Get() << " " << c.conversion;
    EXPECT_TRUE(c.to.empty() || converted.readWhole) << std::hex << c.list.Get() << " " << c.conversion;
  }
  // The two steps in turn lead a 9.5 list to the current form.
  const Converted first = Convert(kDynamicEventTimingMgrImpl, 1, form95);
  EXPECT_EQ(Convert(kDynamicEventTimingMgrImpl, 6, first.bytes).bytes, TimingList(k915, 1, plain));
}

}  // namespace
}  // namespace lumapage::motion_test
