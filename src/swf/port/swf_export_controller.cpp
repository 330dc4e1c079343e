// The SWF side of the export step: the movie, one frame and page clip per spread, and at the end the
// bytecode, the description, the movie's bytes and the HTML page.

#include <array>
#include <optional>

#include "drw/swf_interfaces.h"
#include "lumapage/error_conversion.h"
#include "lumapage/export_command_data.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/item_geometry.h"
#include "lumapage/lumapage_export_controller.h"
#include "lumapage/motion/motion_drawing.h"
#include "lumapage/page_templates.h"
#include "lumapage/swf/swf_export_port.h"
#include "swf_encoder.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/locale.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

constexpr ErrorCode kNoOutputFile = 0x20503;
constexpr ErrorCode kHTMLNotWritten = 0x2053C;
// About 0.91, used for all three channels of a preview's background in place of the paper colour.
constexpr float kPreviewGrey = 232.0f / 255.0f;
// The product of the host family that shows no written page.
constexpr std::int32_t kProductWithoutViewer = 259;

// A higher quality gives a smaller tolerance, so curves are followed more closely. Values without
// a case of their own, such as 5, get 15.
float CurveToleranceOf(std::int32_t quality) {
  switch (quality) {
    case 1: return 50.0f;
    case 3: return 25.0f;
    case 7: return 5.0f;
    case 10: return 0.5f;
    default: return 15.0f;
  }
}

// The preference is an index from 0 to 4: 0 gives 38 and 4 gives 100. Anything outside, such as -1
// or 5, gives 72, the same as index 2.
std::uint32_t JPEGQualityOf(std::int32_t quality) {
  constexpr std::array<std::uint32_t, 5> kQualities{38, 60, 72, 80, 100};
  return quality >= 0 && quality < std::int32_t(kQualities.size()) ? kQualities[std::size_t(quality)] : 72;
}

std::array<float, 3> PaperColor(IDataBase* document) {
  // White stands in when the document gives no paper colour.
  const std::array<double, 3> rgb = GetDocumentPaperColor(document).value_or(std::array{1.0, 1.0, 1.0});
  return {float(rgb[0]), float(rgb[1]), float(rgb[2])};
}

// What each per-spread port reports back: the page clips to take off the next frame.
class SharedContextImpl : public ISWFExportPort::SharedContext {
 public:
  // Holds a reference, not a copy: a new context is made for each spread, while the list is the
  // controller's and lasts until the next frame takes the clips off.
  explicit SharedContextImpl(std::vector<zov::Object>& pages) : pages_(pages) {}
  void AddPageObject(const zov::Object&, const zov::Object& object) override { pages_.push_back(object); }

 private:
  std::vector<zov::Object>& pages_;
};

// The encoder asks it for the instance name of every blend-mode group.
class LumoSWFSymbolContext {
 public:
  LumoSWFSymbolContext(LumoInteractivityManager* manager, zov::Object animation)
      : manager_(manager), animation_(std::move(animation)) {}

  // Once the encoder has made its context, that context owns this object and frees it through
  // Delete. If making it fails, nobody else would, so it is deleted here.
  static zov::Object New(LumoInteractivityManager* manager, const zov::Object& animation) {
    auto* context = new LumoSWFSymbolContext(manager, animation);
    const DRWSWFSymbolContextCallbacks callbacks{context, &NameForBlendMode, &Delete};
    zov::Object made = zov::Object::Adopt(swf::NewPort().NewSymbolContext(&callbacks));
    if (!made) delete context;
    return made;
  }

 private:
  static ZOVObject NameForBlendMode(void* client, std::uint32_t blendMode) {
    auto* self = static_cast<LumoSWFSymbolContext*>(client);
    if (!self->manager_) return nullptr;
    self->manager_->AddBlendModeShader(self->animation_, blendMode);
    zov::String name = self->manager_->AddBlendMode(blendMode);
    // The caller gets a reference of its own, because the local name gives up its reference on
    // return.
    return name ? zov::Object::Share(name.get()).Detach() : nullptr;
  }
  static void Delete(void* client) { delete static_cast<LumoSWFSymbolContext*>(client); }

  // Held as a counted pointer, so the manager stays alive for callbacks as long as the encoder
  // keeps this context, even after the controller lets go of its own.
  GraphicsSmartPtr<LumoInteractivityManager> manager_;
  zov::Object animation_;
};

class SWFExportController final : public LumapageExportController {
 public:
  explicit SWFExportController(IBoss* boss) : LumapageExportController(boss) {}

  // The steps build on each other: the options are needed to measure the stage, the stage size to
  // make the manager and the movie, and both of those to make the symbol context.
  ErrorCode BeginExport(IKXStream* stream, const UIDList& list, bool selection, bool& preview) override {
    // A controller may still hold state from an earlier export, so that is dropped first. Page
    // clips left in the list belong to the earlier movie and must not be removed from a frame of
    // the new one.
    selection_ = selection;
    movieStream_.reset();
    assets_.reset();
    manager_.reset();
    pageObjects_.clear();
    items_ = list;

    // The export needs a real file behind the stream, as the resources folder and the HTML page
    // are both derived from its path.
    std::optional<TsFile> output = GetStreamFile(stream);
    if (!output) return kNoOutputFile;
    output_ = *output;
    const TsFile folder(GetResourcesFolderName(output_));
    assets_ = CreateDirectoryAssetManager(output_, folder, AssetSettings{});
    if (!assets_) return kGenericFailure;
    InstallDrawEventHandler();

    ReadOptions();
    if (Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(this))
      scaleMode_ = data->GetScaleMode();
    Ref<ISWFExportPrivatePreferences> privatePreferences = Query<ISWFExportPrivatePreferences>(this);
    preview_ = privatePreferences && privatePreferences->GetIsPreview();
    preview = preview_;

    MeasureStage();
    // A stage of nothing but an item of no width or height is still one pixel across.
    stageWidth_ = std::max(stageWidth_, 1);
    stageHeight_ = std::max(stageHeight_, 1);
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    manager_ = CreateLumoInteractivityManager(items_, std::uint32_t(stageWidth_), std::uint32_t(stageHeight_),
                                              preferences.get(), assets_.get());
    SetUpAnimation(preferences.get());
    symbolContext_ = LumoSWFSymbolContext::New(manager_.get(), animation_);

    // The movie is written to the asset manager's main stream, not to the stream passed in;
    // without it the export cannot go on.
    Ref<IKXStream> main(assets_->GetMainStream());
    movieStream_ = main;
    return movieStream_ ? kSuccess : kGenericFailure;
  }

  Ref<IKXUnknown> CreatePortForSpread(const UIDRef& item, KXMatrix& matrix) override {
    ReadOptions();
    // The manager's frame count has to advance with the movie's, one step per spread, before the
    // port records anything for the new frame.
    if (manager_) manager_->NextFrame();
    if (!animation_) return nullptr;
    zov::Object frame = zov::Object::Adopt(swf::Animation().NewFrame(animation_.get()));
    if (!frame) return nullptr;
    // In an SWF movie, objects placed on one frame stay on display until they are removed, so the
    // last spread's clips would show under this one.
    for (const zov::Object& page : pageObjects_) swf::Frame().Remove(frame.get(), page.get());
    // Cleared so that the list holds just the clips this spread's port is about to report.
    pageObjects_.clear();

    Ref<ISWFExportPort> port = CreateObject<ISWFExportPort>(kSWFPortBoss);
    if (!port) return nullptr;
    Ref<ISWFExportPreferences> own = Query<ISWFExportPreferences>(this);
    // The port is a separate boss with preferences of its own, so it gets a copy of the
    // controller's settings before the page begins.
    if (Ref<ISWFExportPreferences> boss = Query<ISWFExportPreferences>(port); boss && own)
      boss->CopyFrom(own.get());

    auto shared = MakeGraphicsObject<SharedContextImpl>(pageObjects_);
    SWFPageInfo info{animation_,  frame,        symbolContext_, item,      bounds_,
                     stageWidth_, stageHeight_, scale_,         selection_};
    if (port->BeginPage(info, manager_.get(), options_, shared.get(), assets_.get()) != kSuccess) {
      port->ResetPage();
      return nullptr;
    }
    // The caller's matrix is set only on success; on the failing paths it is left as it was.
    matrix = port->GetMatrix();
    return Ref<IKXUnknown>(Query<IViewPort>(port).get());
  }

  void SetUpViewPort(IKXUnknown* graphicsPort) override {
    Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphicsPort);
    if (!attributes) return;
    if (options_.interactive) attributes->SetAttr(ViewPortAttribute{0x20505}, 1);
    if (options_.flattenTransparency != 1) attributes->SetAttr(ViewPortAttribute{0x10881}, 1);
  }

  // The manager must generate its part into the movie before the bytes are written, and the main
  // stream is released before the assets are committed. The HTML page comes last, only when
  // everything before it succeeded.
  ErrorCode FinishExport() override {
    RemoveDrawEventHandler();
    DescriptionOptions description{scaleMode_, preview_, {}};
    // The description carries the movie's file only for a preview; otherwise that field stays
    // empty.
    if (preview_)
      if (std::optional<TsFile> movie = GetStreamFile(movieStream_.get())) description.outputFile = *movie;
    ErrorCode result = manager_ ? manager_->Generate(animation_, description) : kGenericFailure;
    if (result == kSuccess && movieStream_) result = WriteMovie();
    movieStream_.reset();
    manager_.reset();
    symbolContext_.reset();
    // The commit runs even after a failure, but its error is reported only if nothing failed
    // earlier, so the first cause is the one returned.
    const ErrorCode committed = assets_ ? assets_->Commit() : kSuccess;
    assets_.reset();
    if (result == kSuccess) result = committed;
    if (result == kSuccess) result = WriteHTMLPage();
    return result;
  }

  // Releases what FinishExport releases, but without generating, writing or committing anything.
  void AbortExport() override {
    RemoveDrawEventHandler();
    movieStream_.reset();
    assets_.reset();
    manager_.reset();
    symbolContext_.reset();
  }

  bool WantsPaperColor() override { return true; }
  AssetManager* GetAssetManager() override { return assets_.get(); }

 private:
  // While the spreads are drawn, the handler hands the animated items to each spread's port.
  void InstallDrawEventHandler() {
    // Unregisters a handler left by an earlier export, so that no more than one from this
    // controller is registered.
    RemoveDrawEventHandler();
    dispatcher_ = Query<IDrawEventDispatcher>(GetExecutionContextSession());
    handler_ = CreateObject<IDrwEvtHandler>(kAnimationCoreDrawEventHandlerBoss);
    if (dispatcher_ && handler_) handler_->Register(dispatcher_.get());
  }
  void RemoveDrawEventHandler() {
    // The handler has to be unregistered while both references are still held, so the resets come
    // after.
    if (dispatcher_ && handler_) handler_->Unregister(dispatcher_.get());
    handler_.reset();
    dispatcher_.reset();
  }

  void ReadOptions() override {
    // The options are read once. If the preferences are missing, the flag stays false and the next
    // call tries again; CreatePortForSpread makes such a call for each spread.
    if (optionsRead_) return;
    Ref<ISWFExportPreferences> p = Query<ISWFExportPreferences>(this);
    if (!p) return;
    optionsRead_ = true;
    // This fills in options_.interactive, which the lines below copy, so it must run before them.
    ReadExportOptions(*p, options_);
    options_.transparentBackground = p->GetTransparentBackground();
    options_.interactiveDrawing = options_.interactive;
    options_.exportHyperlinks = options_.interactive;
    options_.curveTolerance = CurveToleranceOf(p->GetCurveQuality());
  }

  void MeasureStage() {
    const ExportStage stage =
        MeasureExportStage(items_, selection_, options_.exportSpreads, options_.outputSize);
    bounds_ = stage.bounds;
    stageWidth_ = stage.width;
    stageHeight_ = stage.height;
    scale_ = float(stage.scale);
  }

  void SetUpAnimation(ISWFExportPreferences* preferences) {
    const auto& a = swf::Animation();
    animation_ = zov::Object::Adopt(a.NewSWFAnimation());
    // Without preferences the movie exists but keeps the encoder's own settings.
    if (!animation_ || !preferences) return;
    ZOVObject movie = animation_.get();
    a.SetCubicCurveTolerance(movie, options_.curveTolerance);
    a.SetFrameDimensions(movie, std::uint32_t(stageWidth_), std::uint32_t(stageHeight_));
    a.SetSwfVersion(movie, 10);
    a.SetFrameRate(movie, float(preferences->GetFrameRate()));
    a.SetNetworkAccess(movie, preferences->GetNetworkAccess());
    a.EnableAS3Support(movie);
    a.SetPreserveGradientsAsNative(movie, false);
    const std::array<float, 3> background =
        preview_ ? std::array<float, 3>{kPreviewGrey, kPreviewGrey, kPreviewGrey}
                 : PaperColor(items_.GetDataBase());
    a.SetBackgroundColor(movie, background[0], background[1], background[2]);
    // The preference counts JPEG, lossless, automatic; the encoder automatic, JPEG, lossless.
    constexpr std::array<std::uint32_t, 3> kCompressions{kDRWSWFRasterJPEG, kDRWSWFRasterLossless,
                                                         kDRWSWFRasterAuto};
    // 0 becomes JPEG, 1 lossless and 2 automatic. A value out of range leaves the encoder's
    // setting alone and does not index past the table.
    if (const std::int32_t c = preferences->GetRasterCompression(); c >= 0 && c < 3)
      a.SetRasterCompression(movie, kCompressions[std::size_t(c)]);
    a.SetJPEGQuality(movie, JPEGQualityOf(preferences->GetJPEGQuality()));
    // The extra frame is made before any spread has one, so it is the first of the movie. Its
    // handle is dropped at once, and this class draws nothing on it.
    if (preferences->GetPreloader()) zov::Object::Adopt(a.NewFrame(movie));
  }

  // The movie goes from the start of the main stream.
  ErrorCode WriteMovie() {
    IKXStream* out = movieStream_.get();
    out->Seek(0, SeekMode::kFromStart);
    const ZOVStreamCallbacks callbacks{out, &WriteToStream, nullptr};
    zov::Object stream = zov::Object::Adopt(zov::Procs<zov::StreamProcs>().NewStream(&callbacks));
    if (!stream) return kGenericFailure;
    const bool written = swf::Animation().Export2(animation_.get(), stream.get(), 1);
    // The encoder's error is read while the animation still holds it, and noted as the reason; the
    // return value below carries only a general failure.
    if (!written)
      NoteExportFailureReason(std::string("the movie could not be written: ") +
                              zov::CZOVError(swf::Animation().GetExportError(animation_.get())).what());
    // Closing comes before the state is read, so that a failure while the last bytes are written
    // out is seen too.
    out->Close();
    // A movie that the file did not take (a full disk, a folder that cannot be written) says so.
    if (out->GetStreamState() == StreamState::kFailed) return kHTMLPageNotWritten;
    return written ? kSuccess : kGenericFailure;
  }
  // The encoder's callback for each block of bytes: 0 means that all were taken, 1 that the stream
  // took fewer. The cast is needed because XferByte takes a pointer to non-const bytes.
  static std::int32_t WriteToStream(void* client, const void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(const_cast<void*>(data));
    return static_cast<IKXStream*>(client)->XferByte(bytes, size) == size ? 0 : 1;
  }

  ErrorCode WriteHTMLPage() {
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    // Not wanting a page counts as success.
    if (!preferences || !preferences->GetGenerateHTML()) return kSuccess;
    std::int32_t width = stageWidth_, height = stageHeight_;
    if (preferences->GetBookOptions().book) {
      // A book needs room around the movie. If the computed margin is 40, then 50 is added to both
      // sides, and an 800 by 600 stage gets an 850 by 650 page; the movie's own size does not
      // change.
      const std::int32_t margin = ComputeWrapperMargin(std::uint32_t(width), std::uint32_t(height)) + 10;
      width += margin;
      height += margin;
    }
    std::optional<TsFile> page =
        WriteHTMLWrapper(output_, std::uint32_t(width), std::uint32_t(height), KXString("noscale"));
    if (!page) return kHTMLNotWritten;
    // The page is opened only after it has been written, and failing to open it does not affect
    // the result.
    if (preferences->GetViewAfterExport() && Product::Get() != kProductWithoutViewer) OpenFileInEditor(*page);
    return kSuccess;
  }

  GraphicsSmartPtr<AssetManager> assets_;
  TsFile output_;
  UIDList items_;
  Ref<IKXStream> movieStream_;
  zov::Object animation_;
  zov::Object symbolContext_;
  GraphicsSmartPtr<LumoInteractivityManager> manager_;
  // Filled by the spread's port through SharedContextImpl and emptied when the next frame is made,
  // so it links one spread to the next.
  std::vector<zov::Object> pageObjects_;
  std::int32_t scaleMode_ = 0;
  bool preview_ = false;
  bool selection_ = false;
  Ref<IDrawEventDispatcher> dispatcher_;
  Ref<IDrwEvtHandler> handler_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFExportController, kSWFExportControllerImpl)

}  // namespace lumapage
