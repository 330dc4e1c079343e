// The shared helpers, the script forms of animation values and the animation facade.

#include <cmath>
#include <map>

#include "document/document_model.h"
#include "lumapage/build_settings.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/motion/animation_helpers.h"
#include "motion_fixture.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/reference_conversion.h"

namespace lumapage::motion_test {
namespace {

using namespace id_literals;

// A request that holds the values a script gave.
class Request : public IScriptRequestData {
 public:
  explicit Request(std::map<ScriptID, ScriptData> values) : values_(std::move(values)) {}
  ErrorCode ExtractRequestData(ScriptID id, ScriptData& out) const override {
    auto found = values_.find(id);
    if (found == values_.end()) return kScriptMissingValueError;
    out = found->second;
    return kSuccess;
  }
  bool HasRequestData(ScriptID id) const override { return values_.count(id) > 0; }
  ErrorCode AppendReturnData(IScript*, ScriptID, const ScriptData&) override { return kSuccess; }
  bool IsPropertyGet() const override { return false; }
  bool IsPropertyPut() const override { return true; }
  const ScriptInfo::RequestContext& GetRequestContext() const override { return context_; }
  ScriptID GetResultID() const override { return {}; }
  const KXString& GetRequestedName() const override { return name_; }
  std::int32_t GetScriptVersion() const override { return 0; }
  void RecordError(ScriptID, ErrorCode) override {}

 private:
  std::map<ScriptID, ScriptData> values_;
  ScriptInfo::RequestContext context_;
  KXString name_;
};

ScriptData List(std::initializer_list<ScriptData> items) { return ScriptData(ScriptData::List(items)); }
ScriptData Real(double v) { return ScriptData(KXReal(v)); }
ScriptData Point(double x, double y) {
  return List({List({Real(x), Real(y)}), List({Real(x), Real(y)}), List({Real(x), Real(y)})});
}

// A frame that no frame holds has no linked parent; an item that is no frame is its own.
TEST_F(MotionTest, OnlyAFrameInsideAFrameHasALinkedParent) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(
      R"([{"type": "rect", "id": "r", "x": 0, "y": 0, "width": 10, "height": 10},
          {"type": "video", "id": "v", "file": "clip.mp4", "x": 20, "y": 0, "width": 10, "height": 10}])");
  ASSERT_TRUE(document);
  const UIDRef rect = Item(document, "r"), frame = Item(document, "v");
  ASSERT_TRUE(Query<IGraphicFrame>(frame));
  EXPECT_EQ(GetParentLinkedItemRef(rect), rect);
  EXPECT_EQ(GetParentLinkedItemRef(frame), UIDRef::gNull);
  const UIDRef media{document, Query<IGraphicFrame>(frame)->GetContentUID()};
  EXPECT_EQ(GetParentLinkedItemRef(media), media);
}

// A button in a state shows and hides only what shares its state: a target outside goes, and the
// document is told, once, which behaviour lost which target.
TEST(ShowHideTargetsTest, AButtonInAStateDropsTargetsOutsideItAndReportsThem) {
  lumapage::testing::StartHost();
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "rect", "id": "out", "x": 200, "y": 0, "width": 9, "height": 9},
    {"type": "states", "id": "mso", "states": [{"name": "one", "items": [
      {"type": "rect", "id": "in", "x": 0, "y": 0, "width": 9, "height": 9},
      {"type": "button", "id": "go", "states": {"up": [{"type": "rect", "x": 20, "y": 0, "width": 9, "height": 9}]},
       "actions": [{"on": "release", "do": "show-hide", "show": ["in", "out"]}]}]}]}])");
  ASSERT_TRUE(document);
  const UIDRef button = lumapage::testing::ItemByID(document, "go");
  auto behaviors = Query<IBehaviorList>(button);
  ASSERT_EQ(behaviors->GetAll().size(), 1u);
  const UID behavior = behaviors->GetAll().front().second;
  auto data = Query<IBehavior>(UIDRef{document, behavior});
  // Placing the button in its state repaired it already; a second repair finds nothing more.
  PruneShowHideFieldTargets(button);
  const UID in = lumapage::testing::ItemByID(document, "in").uid,
            out = lumapage::testing::ItemByID(document, "out").uid;
  EXPECT_EQ(data->GetFieldVisibility(), (std::vector<FieldVisibility>{{in, 1}}));
  auto report = Query<IDroppedFieldTargets>(UIDRef{document, document->GetRootUID()});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->GetReports(), (std::vector<IDroppedFieldTargets::Drop>{{out, behavior}}));
  host::CloseDocument(document);
}

// A document's preset is used while an animation names it; its place in the preset list alone is
// no use. The host asks the presets' notifier handler which references count.
TEST_F(MotionTest, APresetIsInUseOnlyWhileAnAnimationNamesIt) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  ASSERT_EQ(ApplyPreset(UIDList(a), AppPreset("fade-in")), kSuccess);
  Ref<IMotionPresetMgr> presets = Utils()->GetMotionPresetMgr(document);
  ASSERT_EQ(presets->GetPresetCount(), 1);
  const UIDRef copy{document, presets->GetNthPresetUID(0)};
  auto usage = UtilsBoss::QueryUtils<IUsageUtils>();
  ASSERT_TRUE(usage);
  EXPECT_TRUE(usage->IsUsed(document, copy.uid));
  EXPECT_TRUE(IsMotionPresetInUse(copy));
  ASSERT_EQ(
      lumapage::testing::RunRequest(document, R"({"on": "a/animation", "set": {"preset": "none"}})").dump(),
      R"({"value":null})");
  EXPECT_FALSE(document->GetReferrers(copy.uid).empty());  // the document's preset list
  EXPECT_FALSE(usage->IsUsed(document, copy.uid));
  EXPECT_FALSE(IsMotionPresetInUse(copy));
}

TEST_F(MotionTest, MotionPathsFromScriptsCloseOrRefuse) {
  const ScriptData a = Point(0, 0), b = Point(10, 0);
  struct Case {
    ScriptData value;
    ErrorCode result;
    std::size_t points;
  };
  const Case cases[] = {
      {List({List({a, b}), ScriptData(false)}), kSuccess, 3},
      {List({List({a, b}), ScriptData(true)}), kSuccess, 2},
      {List({List({a, b, a}), ScriptData(false)}), kSuccess, 3},
      {List({List({}), ScriptData(false)}), kSuccess, 0},
      {List({Real(3), ScriptData(false)}), kScriptWrongShapeError, 0},
      {List({List({List({List({Real(1), Real(2), Real(3)})})})}), kScriptWrongShapeError, 0},
  };
  for (const Case& c : cases) {
    Request request({{"AmPp"_id, c.value}});
    MotionPath path;
    EXPECT_EQ(ReadMotionPathScriptValue(&request, path), c.result);
    if (c.result == kSuccess) {
      EXPECT_EQ(path.size(), c.points);
    }
  }
}

TEST_F(MotionTest, TracksFromScriptsKeepToTheirRanges) {
  struct Case {
    ScriptID property;
    ErrorCode result;
    std::size_t keys;
    ScriptData value;
  };
  const Case cases[] = {
      {"AmOp"_id, kSuccess, 1, List({List({ScriptData(0), Real(100 + 5e-9)})})},
      {"AmOp"_id, kScriptOutOfRangeError, 0, List({List({ScriptData(0), Real(100.1)})})},
      {"AmOp"_id, kScriptOutOfRangeError, 0, List({List({ScriptData(0), Real(std::nan(""))})})},
      {"AmRt"_id, kSuccess, 1, List({List({ScriptData(-3), Real(5)}), List({ScriptData(4), Real(-72000)})})},
      {"AmSx"_id, kScriptOutOfRangeError, 0, List({List({ScriptData(1), Real(7200.5)})})},
      {"AmDn"_id, kScriptWrongShapeError, 0, List({})},
  };
  for (const Case& c : cases) {
    Request request({{c.property, c.value}});
    std::vector<TrackEntry> entries;
    EXPECT_EQ(ScriptDataToTrack(c.property, &request, entries), c.result);
    if (c.result == kSuccess) {
      EXPECT_EQ(entries.size(), c.keys);
    }
  }
}

TEST_F(MotionTest, KeyedPointsDifferFromAnItemWithAPath) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  const KXPathPoint p{{1, 1}, {1, 1}, {1, 1}}, q{{9, 9}, {9, 9}, {9, 9}};
  ASSERT_EQ(Update(a, kUpdatePath, [&](IAnimationData& d) { d.SetMotionPath({p, q}, true); }), kSuccess);
  EXPECT_TRUE(KeyedPathPointsDifferFromItem(a, {}));
  EXPECT_TRUE(KeyedPathPointsDifferFromItem(a, {{0, p}, {23, q}}));
  EXPECT_FALSE(MotionPathDiffersFromItem(a, {p, q}));
  EXPECT_TRUE(MotionPathDiffersFromItem(a, {p}));
}

TEST_F(MotionTest, AFlatBoxKeepsItsReferenceCoordinate) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(
      R"([{"type": "path", "id": "line", "d": "M 10 10 L 110 10", "stroke": {"color": "#000000", "width": 0}}])");
  Ref<IKXUnknown> line = Ref<IKXUnknown>::Adopt(Item(document, "line").Instantiate(IKXUnknown::kDefaultIID));
  KXPoint point{0.25, 0.5};
  RebaseReferencePoint(line.get(), &point);
  EXPECT_TRUE(std::isfinite(point.x));
  EXPECT_EQ(point.y, 0.5);
}

TEST_F(MotionTest, CopyingFromAnAttributeWithoutAnimationRemovesOne) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a"), b = Item(document, "b");
  ASSERT_EQ(Update(a, kUpdateDuration, [](IAnimationData& d) { d.SetDuration(3); }), kSuccess);
  Attribute(a)->CopyFrom(Attribute(b).get());
  EXPECT_FALSE(Attribute(a)->HasAnimation());
  EXPECT_TRUE(Attribute(a)->Equals(Attribute(b).get()));
}

TEST_F(MotionTest, TheFacadeValidatesPlayCountsAndDurations) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  Ref<Facade::IAnimationFacade> facade = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  ASSERT_TRUE(facade);
  for (auto [count, accepted] : {std::pair{0, false}, {101, false}, {-1, false}, {1, true}, {100, true}})
    EXPECT_EQ(facade->SetPlayCount(a, count), accepted) << count;
  EXPECT_EQ(facade->GetPlayCount(a), 100);
  // Rounded up to whole frames, then kept between an eighth of a second and a minute.
  for (auto [seconds, accepted, stored] : {std::tuple{0.13, true, 4 / 24.0},
                                           {0.1, true, 3 / 24.0},
                                           {60.0 + 1 / 48.0, false, 3 / 24.0},
                                           {60.0, true, 60.0}}) {
    EXPECT_EQ(facade->SetDuration(a, seconds), accepted) << seconds;
    EXPECT_NEAR(facade->GetDuration(a), stored, 1e-9) << seconds;
  }
  EXPECT_FALSE(facade->SetDuration(a, 60.0));
  const std::int32_t keys = facade->GetKeyCount(a, AnimationTrack::kRotation);
  EXPECT_TRUE(facade->SetKey(a, AnimationTrack::kRotation, 10, 45));
  EXPECT_EQ(facade->GetKeyCount(a, AnimationTrack::kRotation), keys + 1);
  double value = 0;
  EXPECT_TRUE(facade->GetValueAtKey(a, AnimationTrack::kRotation, 10, value));
  EXPECT_EQ(value, 45);
  EXPECT_TRUE(facade->RemoveKey(a, AnimationTrack::kRotation, 10));
  EXPECT_EQ(facade->GetKeyCount(a, AnimationTrack::kRotation), keys);
}

// The host's copy between documents passes each reference through the converter of its class.
TEST_F(MotionTest, APresetReferenceLandsOnOnePresetOfTheOtherDocument) {
  IDataBase* first = TwoRects();
  IDataBase* second = TwoRects();
  UIDList items(first);
  items.push_back(Item(first, "a").uid);
  ASSERT_EQ(ApplyPreset(items, AppPreset("pulse")), kSuccess);
  const UID preset = Attribute(Item(first, "a"))->GetPresetUID();
  EXPECT_EQ(host::ConvertCopiedReference(first, preset, first, true), preset);
  EXPECT_EQ(host::ConvertCopiedReference(first, preset, second, false), kInvalidUID);
  const UID copy = host::ConvertCopiedReference(first, preset, second, true);
  ASSERT_NE(copy, kInvalidUID);
  EXPECT_EQ(host::ConvertCopiedReference(first, preset, second, true), copy);
  EXPECT_EQ(Utils()->GetMotionPresetMgr(second)->GetPresetCount(), 1);
  EXPECT_EQ(host::ConvertCopiedReference(first, Item(first, "b").uid, second, true), kInvalidUID);
}

TEST_F(MotionTest, CopyingAnAnimatedItemTwiceIntoAnotherDocumentLeavesOnePresetThere) {
  IDataBase* first = TwoRects();
  IDataBase* second = TwoRects();
  const UIDRef a = Item(first, "a");
  ASSERT_EQ(ApplyPreset(UIDList(a), AppPreset("fly-in-left")), kSuccess);
  const UIDRef layer{second, Query<IHierarchy>(Item(second, "a"))->GetParentUID()};
  UIDList once(second), twice(second);
  ASSERT_EQ(host::commands::CopyItemsToDataBase(UIDList(a), layer, &once), kSuccess);
  ASSERT_EQ(host::commands::CopyItemsToDataBase(UIDList(a), layer, &twice), kSuccess);
  Ref<IMotionPresetMgr> presets = Utils()->GetMotionPresetMgr(second);
  ASSERT_EQ(presets->GetPresetCount(), 1);
  for (const UIDList* copies : {&once, &twice}) {
    Ref<IAnimationAttributeData> copied = Attribute(copies->GetRef(0));
    ASSERT_TRUE(copied && copied->HasAnimation());
    EXPECT_EQ(copied->GetPresetUID(), presets->GetNthPresetUID(0));
    EXPECT_EQ(copied->GetDuration(), Attribute(a)->GetDuration());
  }
  // Undo in the other document takes the second copy away and keeps the preset the first one uses.
  ASSERT_TRUE(host::Undo(second));
  EXPECT_FALSE(second->IsValidUID(twice[0]));
  EXPECT_EQ(presets->GetPresetCount(), 1);
}

TEST_F(MotionTest, AnOwnerTakesTheEventKindsOfItsTimingList) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(
      R"([{"type": "states", "id": "m", "states": [
            {"name": "A", "items": [{"type": "rect", "id": "in", "x": 10, "y": 10, "width": 50, "height": 50}]},
            {"name": "B", "items": [{"type": "rect", "x": 10, "y": 10, "width": 50, "height": 50}]}]}])");
  const UIDRef item = Item(document, "in");
  const UIDRef state = GetContainingMSOStateRef(item);
  ASSERT_NE(state, UIDRef::gNull);
  EXPECT_EQ(GetDynamicEventOwnerUID(item), state.uid);
  const UIDRef spread{document, GetItemSpreadUID(item)};
  struct Case {
    UIDRef owner;
    std::int32_t kind;
    bool allowed;
  };
  const Case cases[] = {{spread, 1, true}, {spread, 2, true}, {spread, 3, false},
                        {state, 1, true},  {state, 2, false}, {state, 3, true},
                        {state, 5, false}, {item, 5, true},   {UIDRef::gNull, 1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsEventKindAllowedForOwner(c.owner, c.kind), c.allowed) << c.owner.uid.Get() << " " << c.kind;
}

// The owner is the innermost state that holds an item, through groups, buttons, frames and lines
// of text, else its spread; the item in a line and the frame's content are asked for at their frame.
TEST_F(MotionTest, TheTimingOwnerIsTheInnermostStateThatHoldsTheItem) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "rect", "id": "free", "x": 0, "y": 0, "width": 9, "height": 9},
    {"type": "states", "id": "outer", "states": [
      {"name": "one", "items": [
        {"type": "rect", "id": "plain", "x": 0, "y": 0, "width": 9, "height": 9},
        {"type": "group", "items": [{"type": "group", "items": [
          {"type": "rect", "id": "deep", "x": 0, "y": 0, "width": 9, "height": 9}]}]},
        {"type": "text", "id": "frame", "x": 0, "y": 20, "width": 90, "height": 30, "paragraphs": [{"runs": [
          {"text": "a"}, {"inline": {"type": "rect", "id": "inline", "x": 0, "y": 0, "width": 5, "height": 5}}]}]},
        {"type": "button", "id": "b", "states": {"up": [
          {"type": "rect", "id": "face", "x": 0, "y": 60, "width": 9, "height": 9}]}},
        {"type": "video", "id": "v", "file": "clip.mp4", "x": 40, "y": 0, "width": 9, "height": 9},
        {"type": "states", "id": "inner", "states": [{"name": "in", "items": [
          {"type": "rect", "id": "nested", "x": 0, "y": 0, "width": 9, "height": 9}]}]}]},
      {"name": "two", "items": [{"type": "rect", "id": "other", "x": 0, "y": 0, "width": 9, "height": 9}]}]}])");
  ASSERT_TRUE(document);
  auto stateOf = [&](const char* id, std::size_t n) {
    return Query<IMultiStateObject>(Item(document, id))->GetStatesInOrder()[n];
  };
  const UID one = stateOf("outer", 0), two = stateOf("outer", 1), in = stateOf("inner", 0);
  const UIDRef inlineItem = Item(document, "inline");
  ASSERT_EQ(Query<IHierarchy>(inlineItem)->GetParentUID(), Item(document, "frame").uid);
  const UIDRef video{document, Query<IHierarchy>(Item(document, "v"))->GetChildUID(0)};
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  EXPECT_TRUE(tests->SearchesAtOwningObject(inlineItem));
  EXPECT_TRUE(tests->SearchesAtOwningObject(video));
  EXPECT_FALSE(tests->SearchesAtOwningObject(Item(document, "deep")));
  const struct {
    UIDRef item;
    UID owner;
  } cases[] = {
      {Item(document, "free"), GetItemSpreadUID(Item(document, "free"))},
      {Item(document, "plain"), one},
      {Item(document, "deep"), one},
      {inlineItem, one},
      {Item(document, "face"), one},
      {Item(document, "b"), one},
      {video, one},
      {Item(document, "nested"), in},
      {Item(document, "inner"), one},
      {Item(document, "other"), two},
      {UIDRef::gNull, kInvalidUID},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDynamicEventOwnerUID(c.item), c.owner) << c.item.uid.Get();
}

TEST_F(MotionTest, EachFilterGetsItsOwnValuesEvenBesideAnEmptyOne) {
  Ref<IMotionPresetData> blur = Query<IMotionPresetData>(AppPreset("fly-in-blur-left"));
  ASSERT_TRUE(blur);
  std::string text = blur->GetContents().ToUTF8();
  const std::string filters = "<PropertyContainer id=\"Filters\">";
  ASSERT_NE(text.find(filters), std::string::npos);
  text.insert(text.find(filters) + filters.size(),
              "<PropertyContainer id=\"Glow_Filter\"></PropertyContainer>");
  SharedBytes bytes;
  std::int64_t length = 0;
  ASSERT_EQ(Utils()->MotionXmlToDescription(WideString::FromUTF8(text), bytes, length), kSuccess);
  const std::string description(bytes->begin(), bytes->end());
  const std::string filterPackage = std::string(kPlayerPackage) + ".filters.";
  const std::size_t glow = description.find(filterPackage + "GlowFilter");
  const std::size_t blurFilter = description.find(filterPackage + "BlurFilter");
  ASSERT_NE(glow, std::string::npos) << description;
  ASSERT_NE(blurFilter, std::string::npos) << description;
  EXPECT_GT(description.find("blurX", blurFilter), blurFilter);
  EXPECT_EQ(description.rfind("blurX", blurFilter), std::string::npos) << description;
  EXPECT_EQ(Utils()->MotionXmlToDescription(u"<Nothing/>", bytes, length), kNotAPresetTextError);
}

TEST_F(MotionTest, UtilitiesMapEventsAndScriptEnumerations) {
  EXPECT_EQ(EventCodeToBehaviorEventID(5), 0x15602);
  EXPECT_EQ(EventCodeToBehaviorEventID(1), 0x15600);
  EXPECT_EQ(BehaviorEventIDToEventCode(0x15605), 8);
  EXPECT_EQ(ScriptEnumToEventCode("tmNv"_id), 0);
  EXPECT_EQ(EasingToScriptEnum(7), "zNoE"_id);
  EXPECT_EQ(ScriptEnumToAmAOMode("amOf"_id), 2);
  EXPECT_TRUE(IsValueInRange(100 + 5e-9, 1, 100));
  EXPECT_FALSE(IsValueInRange(100 + 1e-4, 1, 100));
  EXPECT_FALSE(IsValueInRange(std::nan(""), 1, 100));
  const KXPoint p1{1, 1}, p4{5, 5};
  EXPECT_EQ(PickDistinctPoint(p1, p4, p4, p4), p1);
  Ref<IAnimationUtils> utils = UtilsBoss::QueryUtils<IAnimationUtils>();
  ASSERT_TRUE(utils);
  EXPECT_EQ(utils->EventKeyToCode("kOnStateLoad"), 1);
  EXPECT_EQ(utils->EventCodeToKey(1, 4, false), KXString("kOnStateLoad"));
  EXPECT_EQ(utils->EventCodeToKey(5, 0, true), KXString("kOnButtonEvent"));
  EXPECT_TRUE(utils->EventCodeToKey(9, 0, false).IsEmpty());
}

}  // namespace
}  // namespace lumapage::motion_test
