// The services around motion presets: the preset list of a database, a preset's motion, preset
// names, the preset commands, and an item's motion path on screen.

#include <cmath>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/colors.h"
#include "tessaryn/command.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/reference_conversion.h"
#include "tessaryn/script.h"
#include "tessaryn/session.h"
#include "tessaryn/style_lock.h"

namespace lumapage {
namespace {

constexpr std::u16string_view kForbiddenNameCharacters = u"\\/:*?\"<>|[]";

// Motion paths show in this interface colour.
constexpr std::int32_t kMotionPathColor = 2;

double DeviceScale(const MotionDrawContext& context) {
  const double scale = std::fabs(context.matrix.GetXScale());
  return scale > 1e-8 ? scale : 1;
}

void SetPathLook(const MotionDrawContext& context) {
  Ref<IInterfaceColors> colors = UtilsBoss::QueryUtils<IInterfaceColors>();
  const RGBColor rgb = colors ? colors->GetInterfaceColor(kMotionPathColor) : RGBColor{};
  context.port->SetRGBColor(rgb.red, rgb.green, rgb.blue);
  context.port->SetLineWidth(1.0 / DeviceScale(context));
}

// The ends of a motion path are the host's line ends, sized for the path's one-pixel line: an
// arrow head where the motion ends, a square where it starts.
void DrawLineEnd(const MotionDrawContext& context, ClassID mark, std::int32_t end, KXPoint from, KXPoint to) {
  Ref<ILineEnd> lineEnd = CreateObject<ILineEnd>(mark);
  if (!lineEnd) return;
  IGraphicsPort& port = *context.port;
  port.NewPath();
  lineEnd->Draw(end, from, to, &port, 1.0 / DeviceScale(context));
  port.Fill();
}
void FillMarker(const MotionDrawContext& context, KXPoint from, KXPoint to, bool arrow) {
  if (arrow)
    DrawLineEnd(context, line_ends::kArrowHead, 1, from, to);
  else
    DrawLineEnd(context, line_ends::kSquare, 2, from, to);
}

KXPoint PickDistinct(KXPoint p1, KXPoint p2, KXPoint p3, KXPoint p4) {
  auto differs = [&](KXPoint p) { return std::fabs(p.x - p4.x) >= 1e-8 || std::fabs(p.y - p4.y) >= 1e-8; };
  return differs(p3) ? p3 : differs(p2) ? p2 : p1;
}

// An end marker from a towards b: from a's anchor between two symmetric points, else from the first
// handle that stands apart from b.
void EndMarker(const MotionDrawContext& context, const KXPathPoint& a, KXPoint aOut, const KXPathPoint& b,
               KXPoint bIn) {
  const bool symmetric =
      a.type == KXPathPoint::AnchorType::kSymmetric && b.type == KXPathPoint::AnchorType::kSymmetric;
  const KXPoint from = symmetric ? a.anchor : PickDistinct(a.anchor, aOut, bIn, b.anchor);
  FillMarker(context, from, b.anchor, true);
}

// A motion played backwards (animate mode 1) starts where its path ends.
void DrawPathEndMarkers(const MotionDrawContext& context, const UIDRef& item, const MotionPath& path) {
  Ref<Facade::IAnimationFacade> facade = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  const bool backwards = facade && facade->GetAmAOMode(item) == 1;
  const KXPathPoint& p0 = path[0];
  const KXPathPoint& p1 = path[1];
  const KXPathPoint& a = path[path.size() - 2];
  const KXPathPoint& b = path.back();
  if (backwards) {
    EndMarker(context, p1, p1.left, p0, p0.right);
    FillMarker(context, b.anchor, a.anchor, false);
  } else {
    FillMarker(context, p0.anchor, p1.anchor, false);
    EndMarker(context, a, a.right, b, b.left);
  }
}

class MotionPresetUtilsImpl : public CKXUnknown<IMotionPresetUtils> {
 public:
  using CKXUnknown::CKXUnknown;

  Ref<IMotionPresetMgr> GetMotionPresetMgr(IDataBase* database) override {
    ISession* session = GetExecutionContextSession();
    if (!database || (session && database == session->GetApplicationDataBase()))
      return session ? Query<IMotionPresetMgr>(session->GetWorkspace()) : nullptr;
    const UIDRef root{database, database->GetRootUID()};
    if (Ref<IDocument> document = Query<IDocument>(root))
      return Query<IMotionPresetMgr>(document->GetDocWorkspace());
    return Query<IMotionPresetMgr>(root);
  }

  ErrorCode CopyPresetData(const IMotionPresetData* source, IMotionPresetData* target) override {
    if (!source || !target) return kFailure;
    if (Ref<IGenStyleLockInfo> locks = Query<IGenStyleLockInfo>(target); locks && locks->IsEditLocked())
      return kPresetLockedError;
    target->SetName(source->GetName());
    target->SetDescription(source->GetDescription());
    target->SetContents(source->GetContents());
    target->SetIntValue(source->GetIntValue());
    return kSuccess;
  }

  Ref<IMotionPresetData> GetItemPresetData(const UIDRef& item) override {
    const UID preset = GetItemPresetUID(item);
    if (preset == kInvalidUID || !item.database) return nullptr;
    return Query<IMotionPresetData>(UIDRef{item.database, preset});
  }

  Ref<IAnimationAttributeData> QueryAnimationAttributeData(const UIDRef& item) override {
    return item.database ? Query<IAnimationAttributeData>(item) : nullptr;
  }

  UID GetItemPresetUID(const UIDRef& item) override {
    Ref<IAnimationAttributeData> attribute = QueryAnimationAttributeData(item);
    return attribute && attribute->HasAnimation() ? attribute->GetPresetUID() : kInvalidUID;
  }

  Ref<IAnimationCore> CreatePresetAnimationCore(const UIDRef& preset) override {
    Ref<IAnimationCoreHost> host = Query<IAnimationCoreHost>(GetExecutionContextSession());
    Ref<IAnimationCore> core = host ? host->CreateAnimationCore(preset) : nullptr;
    if (!core) return nullptr;
    Ref<IMotionPresetData> data = preset.database ? Query<IMotionPresetData>(preset) : nullptr;
    if (data) {
      if (!core->ReadMotionXml(data->GetContents(), false)) return nullptr;
    } else {
      core->SetDuration(1.0);
    }
    return core;
  }

  ErrorCode ProcessUpdatePresetCmd(const UIDList& presets, bool setName, const KXString& name,
                                   bool setDescription, const KXString& description) override {
    Ref<ICommand> command = CmdUtils::CreateCommand(kUpdateMotionPresetCmdBoss);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
    if (!data) return kFailure;
    if (setName) data->SetName(name);
    if (setDescription) data->SetDescription(description);
    data->SetFromFile(false);
    command->SetItemList(presets);
    return CmdUtils::ProcessCommand(command);
  }

  ErrorCode MotionXmlToDescription(const WideString& xml, SharedBytes& bytes, std::int64_t& length) override {
    Ref<IAnimationCore> core = CreatePresetAnimationCore(UIDRef::gNull);
    if (!core) return kNoDefaultAnimationError;
    if (!core->ReadMotionXml(xml, false)) return kNotAPresetTextError;
    length = 0;
    bytes = core->WriteMotionDescription(length, 0);
    return kSuccess;
  }

  ErrorCode CheckPresetName(IMotionPresetMgr* manager, const KXString& name) override {
    KXString n = name;
    n.StripWhiteSpace(2);
    n.SetTranslatable(false);
    if (n.IsEmpty()) return kEmptyPresetNameError;
    const std::int32_t index = manager ? manager->FindPresetByName(n, false) : -1;
    if (index >= 0)
      return manager->IsBuiltInPreset(index) ? kReservedPresetNameError : kCustomPresetExistsError;
    if (IsBuiltInPresetDisplayName(n)) return kReservedPresetNameError;
    if (n.View().find_first_of(kForbiddenNameCharacters) != std::u16string_view::npos)
      return kBadPresetNameError;
    KXString stripped = n;
    stripped.StripWhiteSpace(3);
    if (stripped.IsEmpty()) return kBadPresetNameError;
    if (n == KXString::Translated("kReservedCustomPresetName") ||
        n == KXString::Translated("kReservedNonePresetName"))
      return kReservedPresetNameError;
    return kSuccess;
  }

  Ref<ISubject> GetMotionPresetMgrSubject(IDataBase* database) override {
    return Query<ISubject>(GetMotionPresetMgr(database));
  }

  Ref<IMotionPresetMgr> GetScriptMotionPresetMgr(IScriptRequestData* request, IScript* object) override {
    if (!request || !object) return nullptr;
    return GetMotionPresetMgr(object->GetDataBase(request->GetRequestContext()));
  }

  void GetItemMotionPath(const UIDRef& item, MotionPath& path, MotionPath& framePoints) override {
    Ref<IAnimationAttributeData> attribute = QueryAnimationAttributeData(item);
    if (!attribute || !attribute->HasAnimation()) return;
    Ref<IAnimationCore> core = BuildItemAnimationCore(attribute.get(), nullptr, 0);
    if (!core) core = CreatePresetAnimationCore(UIDRef{item.database, attribute->GetPresetUID()});
    if (!core) return;
    bool isPath = false;
    attribute->GetMotionPath(path, isPath);
    if (path.empty()) return;
    if (attribute->GetAnimateMode() == 2) ShiftPathEndToStart(path);
    std::vector<double> xs, ys;
    core->GetPathValuesPerFrame(xs, ys);
    if (ys.empty()) return;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      KXPathPoint point;
      point.anchor = point.left = point.right = {xs[i], i < ys.size() ? ys[i] : ys.back()};
      framePoints.push_back(point);
    }
  }

  // From the motion path's coordinates (offsets from the reference point on the spread) to the item's.
  KXMatrix GetItemMotionMatrix(const UIDRef& item) override {
    Ref<IKXUnknown> object = Query<IKXUnknown>(item, IKXUnknown::kDefaultIID);
    KXMatrix matrix = InnerToSpreadMatrix(object.get());
    if (GetItemSpreadUID(item) == kInvalidUID) return matrix;
    Ref<Facade::IAnimationFacade> facade = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    const KXPoint reference = facade ? facade->GetReferencePoint(item) : KXPoint{0.5, 0.5};
    Ref<IGeometry> geometry = Query<IGeometry>(item);
    const KXRect bounds = geometry ? geometry->GetInnerBounds() : KXRect{};
    const KXPoint location = matrix.Transform(
        {bounds.left + bounds.Width() * reference.x, bounds.top + bounds.Height() * reference.y});
    matrix.Translate(-location.x, -location.y);
    return matrix.Inverse();
  }

  void DrawItemMotionPath(const MotionDrawContext& context, const UIDRef& item) override {
    if (!context.port) return;
    MotionPath path, framePoints;
    GetItemMotionPath(item, path, framePoints);
    if (path.empty()) return;
    IGraphicsPort& port = *context.port;
    port.GSave();
    const KXMatrix motion = GetItemMotionMatrix(item);
    port.Concat(motion);
    const MotionDrawContext inner{context.port, motion * context.matrix};
    AppendMotionPathToPort(inner, path);
    port.Stroke();
    if (path.size() >= 2) DrawPathEndMarkers(inner, item, path);
    AppendFramePointsToPort(inner, framePoints);
    port.Stroke();
    port.GRestore();
  }

  void AppendMotionPathToPort(const MotionDrawContext& context, const MotionPath& path) override {
    if (!context.port || path.empty()) return;
    IGraphicsPort& port = *context.port;
    SetPathLook(context);
    port.NewPath();
    port.MoveTo(path.front().anchor);
    for (std::size_t i = 1; i < path.size(); ++i)
      port.CurveTo(path[i - 1].right, path[i].left, path[i].anchor);
  }

  void AppendFramePointsToPort(const MotionDrawContext& context, const MotionPath& points) override {
    if (!context.port) return;
    IGraphicsPort& port = *context.port;
    SetPathLook(context);
    port.NewPath();
    for (const KXPathPoint& point : points) {
      port.MoveTo(point.anchor);
      port.LineTo(point.anchor);
    }
    // Each frame's place strokes as a round dot of three device pixels.
    port.SetRoundCap();
    port.SetLineWidth(2 * (1.5 / DeviceScale(context)));
  }

  bool GetBuiltInPresetGroup(const KXString& displayName, KXString& group) override {
    return lumapage::GetBuiltInPresetGroup(displayName, group);
  }
};

}  // namespace

ErrorCode ProcessRemoveMotionPresetCmd(const UIDList& presets) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kRemoveMotionPresetCmdBoss);
  Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
  if (!data) return kFailure;
  data->SetTargetDataBase(presets.GetDataBase());
  command->SetItemList(presets);
  return CmdUtils::ProcessCommand(command);
}

ErrorCode ProcessSetMotionPresetLocksCmd(const UIDList& presets, bool setEdit, bool edit, bool setDelete,
                                         bool deleteLocked, bool setName, bool name) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kUpdateMotionPresetCmdBoss);
  Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
  if (!data) return kFailure;
  if (setEdit) data->SetEditLocked(edit);
  if (setDelete) data->SetDeleteLocked(deleteLocked);
  if (setName) data->SetNameLocked(name);
  data->SetFromFile(false);
  command->SetItemList(presets);
  return CmdUtils::ProcessCommand(command);
}

bool IsMotionPresetInUse(const UIDRef& preset) {
  if (!preset.database) return false;
  if (Ref<IUsageUtils> usage = UtilsBoss::QueryUtils<IUsageUtils>();
      usage && usage->IsUsed(preset.database, preset.uid))
    return true;
  for (const auto& [uid, implementation] : preset.database->GetReferrers(preset.uid))
    if (implementation == kAnimationAttributeDataImpl) return true;
  return false;
}

void ShiftPathEndToStart(MotionPath& path) {
  if (path.empty()) return;
  const double dx = path.back().anchor.x - path.front().anchor.x;
  const double dy = path.back().anchor.y - path.front().anchor.y;
  for (KXPathPoint& point : path)
    for (KXPoint* p : {&point.anchor, &point.left, &point.right}) {
      p->x -= dx;
      p->y -= dy;
    }
}

LUMAPAGE_IMPLEMENTATION(MotionPresetUtilsImpl, kMotionPresetUtilsImpl.Get())

}  // namespace lumapage

namespace lumapage {

namespace {

// A preset reference copied into another document lands on that document's preset of the same name.
class MotionPresetRefConverter : public CKXUnknown<IReferenceConverter> {
 public:
  using CKXUnknown::CKXUnknown;
  bool HandlesClass(ClassID cls) const override { return cls == kMotionPresetBoss; }
  UID ConvertReference(IDataBase* source, UID uid, IDataBase* destination, bool create) override {
    return ConvertPresetReference(source, uid, destination, create);
  }
};

// Only an animation's attribute uses a preset; the preset lists merely hold it.
class MotionPresetRIDXNotifierHandler : public CKXUnknown<IRIDXNotifierHandler> {
 public:
  using CKXUnknown::CKXUnknown;
  bool HandlesClass(std::int32_t mode, ClassID cls) const override {
    return mode == kUsage && cls == kMotionPresetBoss;
  }
  std::int32_t Classify(std::int32_t mode, IDataBase*, UID, const Reference& reference) override {
    if (mode != kUsage) return kNoOpinion;
    return reference.implementation == kAnimationAttributeDataImpl ? kUses : kDoesNotUse;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(MotionPresetRefConverter, kMotionPresetRefConverterImpl.Get())
LUMAPAGE_IMPLEMENTATION(MotionPresetRIDXNotifierHandler, kMotionPresetRIDXNotifierHandlerImpl.Get())

UID ConvertPresetReference(IDataBase* source, UID preset, IDataBase* destination, bool create) {
  if (source == destination) return preset;
  Ref<IMotionPresetData> data = source ? Query<IMotionPresetData>(UIDRef{source, preset}) : nullptr;
  // Something that is no preset converts to nothing.
  if (!data || !destination) return kInvalidUID;
  Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  Ref<IMotionPresetMgr> from = utils ? utils->GetMotionPresetMgr(source) : nullptr;
  Ref<IMotionPresetMgr> to = utils ? utils->GetMotionPresetMgr(destination) : nullptr;
  if (from && to)
    if (const std::int32_t index = to->FindPresetByName(data->GetName(), true); index >= 0)
      return to->GetNthPresetUID(index);
  if (!create) return kInvalidUID;
  Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
  Ref<IMotionPresetCmdData> commandData = Query<IMotionPresetCmdData>(command);
  if (!commandData) return kInvalidUID;
  commandData->SetTargetDataBase(destination);
  commandData->SetName(data->GetName());
  commandData->SetDescription(data->GetDescription());
  commandData->SetContents(data->GetContents());
  if (CmdUtils::ProcessCommand(command) != kSuccess || command->GetItemList().empty()) return kInvalidUID;
  return command->GetItemList()[0];
}

}  // namespace lumapage
