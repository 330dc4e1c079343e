/*
 * Collects the interactive parts of a movie while its frames are produced, then adds them to the
 * movie. The constructor maps pages and spreads to frame numbers; the Add methods append items
 * under the current frame, and NextFrame moves on to the next. Generate comes last: it serialises
 * the collected items through the document description, then attaches runtime, generated classes
 * and binary data to the first frame. Anything registered after Generate has no effect on its
 * output.
 */
#include "interactivity_manager.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "button_action_item.h"
#include "declaration_items.h"
#include "document_description.h"
#include "drw/swf_interfaces.h"
#include "lumapage/build_settings.h"
#include "lumapage/naming.h"
#include "lumapage/runtime_names.h"
#include "sequence_items.h"
#include "tessaryn/document.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "timing_reads.h"

namespace lumapage {

namespace {

constexpr ErrorCode kFailure = 0x20501;

// One blend mode with the base name from which its class and object names are made.
struct BlendModeRow {
  std::uint32_t mode;
  const char* name;
  std::int32_t shader;  // the encoder's built-in shader, -1 for none
};
// Rows are found by their mode number, not by position. Mode 6 gives "BM_ColorDodge" and shader 2;
// mode 0 has no row, so callers fall back to "BM_Normal" and shader -1.
constexpr std::array kBlendModes{
    BlendModeRow{1, "BM_Multiply", -1},      BlendModeRow{2, "BM_Screen", -1},
    BlendModeRow{3, "BM_Difference", -1},    BlendModeRow{4, "BM_Darken", -1},
    BlendModeRow{5, "BM_Lighten", -1},       BlendModeRow{6, "BM_ColorDodge", 2},
    BlendModeRow{7, "BM_ColorBurn", 1},      BlendModeRow{8, "BM_Exclusion", 3},
    BlendModeRow{9, "BM_HardLight", -1},     BlendModeRow{10, "BM_Overlay", -1},
    BlendModeRow{11, "BM_Softlight", 9},     BlendModeRow{12, "BM_Hue", 4},
    BlendModeRow{13, "BM_Saturation", 8},    BlendModeRow{14, "BM_Color", 0},
    BlendModeRow{15, "BM_Luminosity", 5},    BlendModeRow{16, "BM_DarkerColor", -1},
    BlendModeRow{17, "BM_LighterColor", -1}, BlendModeRow{18, "BM_LinearLight", -1},
    BlendModeRow{19, "BM_PinLight", -1},     BlendModeRow{20, "BM_VividLight", -1},
    BlendModeRow{21, "BM_HardMix", -1},      BlendModeRow{22, "BM_LinearDodge", -1},
    BlendModeRow{23, "BM_LinearBurn", -1},
};

const BlendModeRow* FindBlendMode(std::uint32_t mode) {
  auto row = std::ranges::find(kBlendModes, mode, &BlendModeRow::mode);
  return row == kBlendModes.end() ? nullptr : &*row;
}

// Decides whether an owner gets sequence items at all. The buttons, states, spreads and motions
// below all pass this test before AddTimingOwner is called.
bool HasPlayableTiming(const UIDRef& owner) {
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(owner);
  return HasPlayableTimingTargets(timing.get(), owner.database);
}

// Where a media item lies on the stage, and its natural size.
struct MediaPlacement {
  KXMatrix matrix;
  double width = 0;
  double height = 0;
};

// Computes the matrix that takes the media's natural rectangle to the stage. VideoItem and SWFItem
// write it as their Matrix element, and the size goes only to videos.
MediaPlacement ComputeMediaPlacement(const UIDRef& item, const SpreadTransform& spread) {
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  const KXRect bounds = geometry ? geometry->GetInnerBounds() : KXRect{};
  KXMatrix master;
  if (Ref<IHierarchy> hierarchy = Query<IHierarchy>(item))
    if (Ref<IHierarchy> root = hierarchy->QueryRoot())
      if (Ref<IMasterSpreadState> state = Query<IMasterSpreadState>(root.get());
          state && state->GetDrawnForPage() != kInvalidUID)
        master = state->GetDrawTransform();
  Ref<IKXUnknown> boss = Query<IKXUnknown>(item);
  MediaPlacement placement;
  // Read from left to right: move to the frame's top left corner, go to spread coordinates, apply
  // the master's transform, make the spread's corner the origin, and apply the spread's own
  // matrix.
  placement.matrix = KXMatrix(1, 0, 0, 1, bounds.left, bounds.top) * InnerToSpreadMatrix(boss.get()) *
                     master * KXMatrix(1, 0, 0, 1, -spread.bounds.left, -spread.bounds.top) * spread.matrix;
  KXRect natural;
  Ref<IMediaSize> size = Query<IMediaSize>(item);
  if (size && size->GetNaturalRect(natural) == kSuccess) {
    placement.width = natural.Width();
    placement.height = natural.Height();
    // The scale is applied ahead of all the other steps, in the media's own coordinates. A frame
    // 200 wide around media 400 wide gives 0.5. A natural size of practically zero is left
    // unscaled, which avoids dividing by it.
    if (placement.width > 1e-8 && placement.height > 1e-8)
      placement.matrix.PreScale(bounds.Width() / placement.width, bounds.Height() / placement.height);
  } else {
    // Without a natural size the frame's bounds serve as the size, and no scale is needed.
    placement.width = bounds.Width();
    placement.height = bounds.Height();
  }
  return placement;
}

}  // namespace

// The single source of frame class names. GetFrameClassName and BuildFrameClassList both use it,
// so the name given out while a frame is produced matches the one declared later. Frame 3 is
// formatted as "TsSWF_Frame_3" before RuntimeClassName is applied.
zov::String FormatFrameClassName(std::uint32_t frame) {
  return zov::String(RuntimeClassName(fmt::format("TsSWF_Frame_{}", frame)));
}

const char* BlendModeName(std::uint32_t blendMode) {
  const BlendModeRow* row = FindBlendMode(blendMode);
  return row ? row->name : "BM_Normal";
}

// Depends only on the mode, so all uses of a mode share one class. AddBlendModeShader relies on
// this to detect duplicates.
zov::String MakeBlendModeClassName(std::uint32_t blendMode) {
  return zov::String(RuntimeClassName(BlendModeName(blendMode)));
}

std::int32_t BlendModeShaderIndex(std::uint32_t blendMode) {
  const BlendModeRow* row = FindBlendMode(blendMode);
  return row ? row->shader : -1;
}

// Members are initialised in the order of their declaration, so preferences_ must stay declared
// before the members that read it here. It must not be null.
LumoInteractivityManagerImpl::LumoInteractivityManagerImpl(const UIDList& spreads, std::uint32_t stageWidth,
                                                           std::uint32_t stageHeight,
                                                           Ref<ISWFExportPreferences> preferences,
                                                           AssetManager* assets)
    : spreads_(spreads),
      preferences_(std::move(preferences)),
      book_(preferences_->GetBookOptions()),
      pageTransition_(preferences_->GetPageTransition()),
      preloader_(preferences_->GetPreloader()),
      stageWidth_(stageWidth),
      stageHeight_(stageHeight),
      assets_(assets) {
  BuildFrameMaps();
}

// Frames count the exported spreads, or their pages when pages are exported one by one.
void LumoInteractivityManagerImpl::BuildFrameMaps() {
  const bool bySpread = preferences_->GetExportSpreads();
  IDataBase* database = spreads_.GetDataBase();
  // Frame numbers start at 1. Spreads A (two pages) and B (one page) give frames 1 and 2 when
  // exported as spreads; page by page, A's pages get 1 and 2 and B's page gets 3.
  std::uint32_t next = 1;
  auto pagesOf = [](const ISpread& spread) {
    std::vector<UID> pages;
    for (std::int32_t i = 0, count = spread.GetNumPages(); i < count; ++i)
      pages.push_back(spread.GetNthPageUID(i));
    return pages;
  };
  // The one frame of a spread whose page items a selection lists.
  std::map<UID, std::uint32_t> selectionFrames;

  // The list may hold spreads, pages or page items. They are told apart in that order, and an
  // entry that has no spread is ignored.
  for (UID listed : spreads_) {
    const UIDRef ref{database, listed};
    if (Ref<ISpread> spread = Query<ISpread>(ref)) {
      std::vector<std::uint32_t>& frames = spreadFrames_[listed];
      if (bySpread) {
        // All pages of the spread lead to its one frame, so a link to either side of the spread
        // reaches it.
        for (UID page : pagesOf(*spread)) pageFrames_[page] = next;
        frames.push_back(next++);
      } else {
        for (UID page : pagesOf(*spread)) {
          pageFrames_[page] = next;
          frames.push_back(next++);
        }
      }
      continue;
    }
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(ref);
    const UID spreadUID = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    Ref<ISpread> spread = Query<ISpread>(UIDRef{database, spreadUID});
    if (!spread) continue;
    // A page index of 0 or more shows that the listed entry is a page of its spread.
    if (spread->GetPageIndex(listed) >= 0) {
      // The page already has a frame, either because it was listed before or because another page
      // of its spread brought in the whole spread. A second number would shift all later frames.
      if (pageFrames_.contains(listed)) continue;
      const std::uint32_t frame = next++;
      if (bySpread) {
        // The neighbouring pages are shown in the same frame; mapping them now also makes the test
        // above skip them if they are listed later.
        for (UID page : pagesOf(*spread)) pageFrames_[page] = frame;
      } else {
        pageFrames_[listed] = frame;
      }
      spreadFrames_[spreadUID].push_back(frame);
      continue;
    }
    // A page item of a selection: the movie has one frame for its spread, whatever items it lists.
    if (selectionFrames.contains(spreadUID)) continue;
    const std::uint32_t frame = next++;
    selectionFrames[spreadUID] = frame;
    // try_emplace leaves pages alone that already have a frame from an earlier entry.
    for (UID page : pagesOf(*spread)) pageFrames_.try_emplace(page, frame);
    spreadFrames_[spreadUID].push_back(frame);
  }
}

void LumoInteractivityManagerImpl::Append(const char* category, GraphicsSmartPtr<ActiveItem> item) {
  // The list is created along with its first item, so a category without items doesn't appear.
  // IsInteractive relies on this when it tests whether the map is empty.
  itemLists_[category].push_back(std::move(item));
}

// Registers a pair for one owner: the sequences themselves and the action that plays them. Both
// use the current frame and the same identifier. stateName is empty unless the owner is the
// content of a multi-state object's state.
void LumoInteractivityManagerImpl::AddTimingOwner(const UIDRef& owner, const zov::String& identifier,
                                                  const zov::String& stateName) {
  Append(categories::kSequences, MakeGraphicsObject<SequenceActiveItem>(frameCounter_, identifier, owner));
  Append(categories::kActions,
         MakeGraphicsObject<PlaySequenceActiveItem>(frameCounter_, identifier, owner, stateName));
}

void LumoInteractivityManagerImpl::NextFrame() {
  ++frameCounter_;
  // The owners are remembered for one frame only, so an object that appears again in the next
  // frame registers its timing there too.
  frameOwners_.clear();
}

zov::String LumoInteractivityManagerImpl::GetFrameClassName() const {
  return FormatFrameClassName(frameCounter_);
}

// Adds the button's actions, its hidden state if it has one, and its timing. Returns the
// identifier under which the movie must place the button, since the written elements refer to it.
zov::String LumoInteractivityManagerImpl::AddButton(const UIDRef& button) {
  zov::String identifier = MakeUIDIdentifier("Btn", button);
  Append(categories::kActions, MakeGraphicsObject<ButtonActionActiveItem>(frameCounter_, identifier, button));
  Ref<IButtonStateUtils> buttons = UtilsBoss::QueryUtils<IButtonStateUtils>();
  if (buttons && buttons->StartsHidden(button))
    Append(categories::kObjectProperties,
           MakeGraphicsObject<ObjectPropertyActiveItem>(frameCounter_, identifier, button));
  // AddMotion uses the same set, so a button that also has a motion registers its timing once in a
  // frame, whichever of the two calls comes first.
  if (!frameOwners_.insert(button.uid).second) return identifier;
  if (!HasPlayableTiming(button)) return identifier;
  if (IsSelfRolloverButton(button)) rolloverButtons_.push_back(button);
  AddTimingOwner(button, identifier, {});
  return identifier;
}

zov::String LumoInteractivityManagerImpl::AddMSO(const UIDRef& object) {
  zov::String identifier = MakeUIDIdentifier("MSO", object);
  Append(categories::kMultiStateObjects,
         MakeGraphicsObject<MSOActiveItem>(frameCounter_, identifier, object));
  // Objects that start hidden need a second item, as the MSO element has no attribute for it.
  Ref<IButtonStateUtils> buttons = UtilsBoss::QueryUtils<IButtonStateUtils>();
  if (buttons && buttons->StartsHidden(object))
    Append(categories::kObjectProperties,
           MakeGraphicsObject<ObjectPropertyActiveItem>(frameCounter_, identifier, object));
  AddStateSequences(object);
  return identifier;
}

// The sequences of the states whose timing is exported. Each state is made active while its timing
// is read, as the timing of a state belongs to its shown content; the shown state is restored on
// every way out.
void LumoInteractivityManagerImpl::AddStateSequences(const UIDRef& object) {
  Ref<IMultiStateObject> states = Query<IMultiStateObject>(object);
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(object);
  if (!states || !hierarchy) return;
  for (std::int32_t position = 0, count = states->GetStateCount(); position < count; ++position) {
    const std::int32_t state = states->GetStateNumberAt(position);
    bool exported = false;
    // Asked before anything is activated, so the object isn't switched for states whose timing is
    // not exported.
    if (!states->IsStateTimingExported(UID(std::uint32_t(state)), &exported) || !exported) continue;
    const UID saved = states->GetActiveState();
    // Lives for one pass of the loop, so the shown state is back before the next state is
    // examined, including after a continue.
    struct Restore {
      IMultiStateObject& states;
      UID saved;
      ~Restore() { states.ActivateState(saved, false); }
    } restore{*states, saved};
    states->ActivateState(UID(std::uint32_t(state)), false);
    // The first child is the content of the state just activated; a state without content has no
    // timing to read.
    if (hierarchy->GetChildCount() == 0) continue;
    const UIDRef item{object.database, hierarchy->GetChildUID(0)};
    if (!HasPlayableTiming(item)) continue;
    // The owner is the content item, under its own name. The last argument is built like the "id"
    // that MSOActiveItem writes for this state, which ties the sequence to it.
    AddTimingOwner(item, MakeIdentifierZOVString(MakePIName(item)), MakeItemIdentifier(object, "MSO", state));
  }
}

void LumoInteractivityManagerImpl::AddSpread(const UIDRef& spread) {
  // A spread is itself an owner of timing, for whatever its own events start; without playable
  // timing it leaves no trace in the description.
  if (HasPlayableTiming(spread)) AddTimingOwner(spread, MakeUIDIdentifier("Spread", spread), {});
}

void LumoInteractivityManagerImpl::AddSymbolClass(const zov::Object& symbol, std::uint32_t kind) {
  // A kind of 0 asks for no class, so the symbol is not recorded.
  if (kind != 0) symbolClasses_.push_back({symbol, kind});
}

zov::String LumoInteractivityManagerImpl::AddURLHyperlink(const KXString& url) {
  // URL and page links draw on one counter, so their identifiers never coincide.
  zov::String identifier(fmt::format("HLnk{}", hyperlinkCounter_++));
  Append(categories::kActions,
         MakeGraphicsObject<HyperlinkActiveItem>(frameCounter_, identifier, HyperlinkKind::kURL, url, 0));
  return identifier;
}

std::optional<zov::String> LumoInteractivityManagerImpl::AddPageHyperlink(const UIDRef& page) {
  std::optional<std::uint32_t> destination = FrameOfPage(page.uid);
  // A page outside the movie gives no link. This is tested before the counter is used, so a
  // refused link takes no number.
  if (!destination) return std::nullopt;
  zov::String identifier(fmt::format("HLnk{}", hyperlinkCounter_++));
  Append(categories::kActions,
         MakeGraphicsObject<HyperlinkActiveItem>(frameCounter_, identifier, HyperlinkKind::kPage, KXString(),
                                                 *destination));
  return identifier;
}

// Stores the bytes under a newly numbered class and returns its name for use in the description.
// Generate both declares the class and attaches the bytes, so this must be called before it.
zov::String LumoInteractivityManagerImpl::NewBinaryDataClassName(const zov::SharedBuffer& bytes) {
  zov::String name(RuntimeClassName(fmt::format("BinaryData_{}", binaryDataCounter_++)));
  binaryData_.push_back({bytes, name});
  return name;
}

void LumoInteractivityManagerImpl::AddBlendModeShader(const zov::Object&, std::uint32_t blendMode) {
  zov::String name = MakeBlendModeClassName(blendMode);
  // One copy of a mode's shader serves all its uses; later calls for the same mode add nothing.
  if (std::ranges::any_of(binaryData_, [&](const BinaryDataEntry& entry) { return entry.className == name; }))
    return;
  const auto& animations = zov::Procs<drw::SWFAnimationProcs>();
  binaryData_.push_back({zov::SharedBuffer::Adopt(animations.GetGZB(BlendModeShaderIndex(blendMode))), name});
}

// The class is common to the mode, while the identifier belongs to the single object. The asset
// manager makes the identifier's name unique; without one, the plain mode name is used.
zov::String LumoInteractivityManagerImpl::AddBlendMode(std::uint32_t blendMode) {
  zov::String className = MakeBlendModeClassName(blendMode);
  KXString unique =
      assets_ ? assets_->MakeUniqueName(BlendModeName(blendMode)) : KXString(BlendModeName(blendMode));
  zov::String identifier = MakeIdentifierZOVString(unique);
  Append(categories::kBlendModes, MakeGraphicsObject<BMActiveItem>(frameCounter_, identifier, className));
  return identifier;
}

void LumoInteractivityManagerImpl::AddGZBFilter(const zov::String& identifier,
                                                const zov::String& dataClassName,
                                                std::vector<GZBParameter> parameters) {
  Append(categories::kShaderFilters,
         MakeGraphicsObject<GZBActiveItem>(frameCounter_, identifier, dataClassName, std::move(parameters)));
}

void LumoInteractivityManagerImpl::AddMotion(const zov::String& instanceName,
                                             const zov::String& dataClassName, const zov::String& motionName,
                                             const UIDRef& item) {
  Append(categories::kMotions,
         MakeGraphicsObject<MotionItem>(frameCounter_, instanceName, item, dataClassName, motionName));
  // Kept by frame and item so that MotionName can find it later. Registering the same item again
  // in a frame replaces the name.
  motionNames_.insert_or_assign({frameCounter_, item.uid}, motionName);
  // The insertion comes first on purpose: the item is marked as handled even when it proves to
  // have no playable timing.
  if (frameOwners_.insert(item.uid).second && HasPlayableTiming(item)) AddTimingOwner(item, instanceName, {});
}

// Uses the spread transform in force at the time of the call, so the transform of the item's
// spread has to be set beforehand.
void LumoInteractivityManagerImpl::AddVideo(const UIDRef& item, const zov::String& identifier) {
  MediaPlacement placement = ComputeMediaPlacement(item, spreadTransform_);
  KXString skin;
  KXString skinText;
  Ref<IMediaAttributes> media = Query<IMediaAttributes>(item);
  Ref<IMediaUtils> utils = UtilsBoss::QueryUtils<IMediaUtils>();
  if (media && utils && assets_ && media->GetText(media_keys::kSkin, skinText) == kSuccess) {
    KXString path;
    // The skin path is set only when the skin file is found and copied; in all other cases it
    // stays empty and the video is declared without a skin.
    if (std::optional<TsFile> file = utils->GetSkinFile(skinText);
        file && assets_->CopyFileAsset(*file, path))
      skin = path;
  }
  Append(categories::kVideos,
         MakeGraphicsObject<VideoItem>(frameCounter_, item, assets_.get(), placement.matrix, identifier,
                                       placement.width, placement.height, skin));
  // Videos, sounds and SWF files are recorded here alike, by UID and independently of the frame.
  mediaItems_.insert(item.uid);
}

void LumoInteractivityManagerImpl::AddSound(const UIDRef& item) {
  Append(categories::kSounds, MakeGraphicsObject<SoundItem>(item, assets_.get()));
  mediaItems_.insert(item.uid);
}

// Placed like a video, but the computed size is not passed on: only the matrix, with its scale,
// reaches the item.
void LumoInteractivityManagerImpl::AddSWF(const UIDRef& item, const zov::String& identifier) {
  MediaPlacement placement = ComputeMediaPlacement(item, spreadTransform_);
  Append(categories::kSWFs,
         MakeGraphicsObject<SWFItem>(frameCounter_, item, assets_.get(), placement.matrix, identifier));
  mediaItems_.insert(item.uid);
}

// Empty for a page that is not in the movie. Button actions and page hyperlinks are dropped on
// that result.
std::optional<std::uint32_t> LumoInteractivityManagerImpl::FrameOfPage(UID page) const {
  auto found = pageFrames_.find(page);
  if (found == pageFrames_.end()) return std::nullopt;
  return found->second;
}

// A spread can have several frames when pages are exported singly, hence the list. Null means that
// the spread isn't in the movie; otherwise the pointer refers to the manager's own data.
const std::vector<std::uint32_t>* LumoInteractivityManagerImpl::FramesOfSpread(UID spread) const {
  auto found = spreadFrames_.find(spread);
  return found == spreadFrames_.end() ? nullptr : &found->second;
}

const zov::String* LumoInteractivityManagerImpl::MotionName(std::uint32_t frame, UID item) const {
  auto found = motionNames_.find({frame, item});
  return found == motionNames_.end() ? nullptr : &found->second;
}

bool LumoInteractivityManagerImpl::IsRolloverButton(const UIDRef& button) const {
  return std::ranges::find(rolloverButtons_, button) != rolloverButtons_.end();
}

std::vector<zov::String> LumoInteractivityManagerImpl::BuildFrameClassList() const {
  std::vector<zov::String> names;
  // Counts from 1 up to and including the current frame, so NextFrame must have been called for
  // each frame produced.
  for (std::uint32_t frame = 1; frame <= frameCounter_; ++frame) names.push_back(FormatFrameClassName(frame));
  return names;
}

// Decides which runtime Generate embeds. Book view, a page transition, binary data or a preloader
// is enough on its own, even when no item was registered.
bool LumoInteractivityManagerImpl::IsInteractive() const {
  return !itemLists_.empty() || book_.book || pageTransition_ != kInvalidClass || !binaryData_.empty() ||
         preloader_;
}

ErrorCode LumoInteractivityManagerImpl::Generate(const zov::Object& animation,
                                                 const DescriptionOptions& options) {
  const auto& animations = zov::Procs<drw::SWFAnimationProcs>();
  const auto& frames = zov::Procs<drw::SWFFrameProcs>();
  const std::vector<zov::String> names = BuildFrameClassList();
  const bool interactive = IsInteractive();
  zov::Object first = zov::Object::Adopt(animations.GetFrame(animation.get(), 0));
  if (!first) return kFailure;
  // Declares a class for each frame and each binary data entry collected so far; the bytes of the
  // entries are attached further down under the same names.
  zov::SharedBuffer generated = GenerateFrameAndDataClasses(names, binaryData_);
  const zov::String mainClass(RuntimeClassName(kRuntimeMainClass));

  if (interactive) {
    zov::SharedBuffer runtime = LoadRuntimeABC(RuntimeMode::kInteractive);
    // Serialising comes before the first change to the frame, so an item's error returns with the
    // movie's frame untouched. It also runs the items' Emit methods, which copy the linked media
    // files.
    SerializedDescription description = SerializeDocumentDescription(*this, names, options);
    if (description.result != kSuccess) return description.result;
    // A movie that lacks any of the three would play without its interactivity.
    if (!runtime || !description.bytes || !generated) return kFailure;
    frames.AddABC(first.get(), runtime.get());
    frames.AddSymbol(first.get(), nullptr, mainClass.get());
    frames.AddABC(first.get(), generated.get());
    frames.AddBinaryData(first.get(), description.bytes.get(),
                         zov::String(RuntimeClassName(kRuntimeEmbeddedDataClass)).get());
    for (const BinaryDataEntry& entry : binaryData_)
      frames.AddBinaryData(first.get(), entry.bytes.get(), entry.className.get());
  } else {
    // A movie without interactivity takes the smaller path: the stop-only runtime, the main class
    // and the generated classes, with no description or binary data.
    zov::SharedBuffer runtime = LoadRuntimeABC(RuntimeMode::kStopOnly);
    if (!runtime || !generated) return kFailure;
    frames.AddABC(first.get(), runtime.get());
    frames.AddSymbol(first.get(), nullptr, mainClass.get());
    frames.AddABC(first.get(), generated.get());
  }

  zov::Object symbolFrame =
      preloader_ ? zov::Object::Adopt(animations.GetFrame(animation.get(), 1)) : std::move(first);
  // Symbol classes need the frame on which the page symbols were defined.
  if (!symbolClasses_.empty() && !symbolFrame) return kFailure;
  return GenerateButtonClasses(symbolClasses_, symbolFrame) ? kSuccess : kFailure;
}

GraphicsSmartPtr<LumoInteractivityManager> CreateLumoInteractivityManager(const UIDList& spreads,
                                                                          std::uint32_t stageWidth,
                                                                          std::uint32_t stageHeight,
                                                                          const IKXUnknown* preferences,
                                                                          AssetManager* assets) {
  Ref<ISWFExportPreferences> swf = Query<ISWFExportPreferences>(preferences);
  // The constructor reads the preferences at once, so an object without that interface yields an
  // empty pointer and no manager is built.
  if (!swf) return {};
  return MakeGraphicsObject<LumoInteractivityManagerImpl>(spreads, stageWidth, stageHeight, std::move(swf),
                                                          assets);
}

}  // namespace lumapage
