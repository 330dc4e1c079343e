// The ZDL side of the export step: the package, its two asset managers and the ZDL port; one port
// boss for each spread; at the end the main document, the template entry and the package's closing.

#include <cmath>
#include <optional>

#include "lumapage/error_conversion.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/item_geometry.h"
#include "lumapage/lumapage_drw_port.h"
#include "lumapage/lumapage_export_controller.h"
#include "lumapage/output_size.h"
#include "lumapage/page_templates.h"
#include "lumapage/port_context_handler.h"
#include "lumapage/spread_drawing.h"
#include "lumapage/tervalo/zdl_file.h"
#include "lumapage/zdl/tervalo_stream.h"
#include "lumapage/zdl/zdl_export_port.h"
#include "tervalo_check.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "zdl_port.h"

namespace lumapage {
namespace {

constexpr ErrorCode kNoOutputFile = 0x20503;
constexpr std::uint32_t kTemplateEntry = 2;
constexpr ViewPortAttribute kInteractiveAttribute{0x20505};

// The closing's verdict: a record that is not informational is a package that was not written.
ErrorCode ClosePackage(tvlo::CZDLFile* package) {
  // A missing package counts as a failure, so a finish without a successful begin cannot report
  // success.
  if (!package) return kGenericFailure;
  // Nothing may be thrown from here: the controller's destructor gets here through AbortExport,
  // and an exception leaving a destructor ends the program.
  try {
    xkxb::KXBError* closed = tvlo::CloseZDLFile(package, nullptr, 0, 0);
    if (zdl::TervaloSucceeded(closed)) return kSuccess;
    if (closed && closed->message())
      NoteExportFailureReason(std::string("the package could not be written: ") + closed->message());
    return kGenericFailure;
  } catch (...) {
    return kGenericFailure;
  }
}

// Holds one export at a time. BeginExport opens the package and builds the managers and the port
// on it, CreatePortForSpread serves each spread, and FinishExport or AbortExport takes everything
// down, with the package closed after the port and its own asset manager have been released.
class ZDLExportController final : public LumapageExportController {
 public:
  explicit ZDLExportController(IBoss* boss) : LumapageExportController(boss) {}
  // After FinishExport every member tested by AbortExport is empty, so this does something only
  // for an export left unfinished.
  ~ZDLExportController() override { AbortExport(); }

  // A failure on the way leaves the members made so far in place; the next BeginExport,
  // AbortExport or the destructor releases them.
  ErrorCode BeginExport(IKXStream* stream, const UIDList& list, bool selection, bool& preview) override {
    Drop();
    preview = false;
    const std::optional<TsFile> output = GetStreamFile(stream);
    if (!output) return kNoOutputFile;
    output_ = *output;

    tvlo::CZDLFile* package = nullptr;
    const bool opened = zdl::TervaloSucceeded(
        tvlo::OpenZDLFile(output_.Path().string().c_str(), tvlo::CZDLFile::kCreate, &package, nullptr, 0, 0));
    // An open that answers success without a package is no open.
    if (!opened || !package) return kGenericFailure;
    // Set only once the open has fully succeeded, so that the cleanup never closes a package that
    // was not opened.
    package_ = package;

    Ref<IZDLExportPreferences> preferences = Query<IZDLExportPreferences>(this);
    AssetSettings settings;
    // Without preferences the defaults of AssetSettings stand.
    if (preferences) {
      settings.rasterFormat = std::uint32_t(preferences->GetRasterFormat());
      settings.jpegQuality = std::uint32_t(preferences->GetJPEGQuality());
    }
    const KXString folderName = GetResourcesFolderName(output_);
    // One manager works on the package, the other on the resources folder beside the output file.
    // The second is wrapped with that folder's path for cleaning up.
    packageAssets_ = CreateTervaloAssetManager(output_, TsFile(), package_, settings);
    GraphicsSmartPtr<AssetManager> directory =
        CreateDirectoryAssetManager(output_, TsFile(folderName), settings);
    workingAssets_ =
        CreateAssetManagerCleanupWrapper(output_.GetParent().AppendPath(folderName), directory.get());
    if (!packageAssets_ || !workingAssets_) return kGenericFailure;

    // Has to run before MeasureStage, which uses the spread option and the output size.
    ReadOptions();
    port_ = zdl::CreateZDLPort(package_, preferences.get(), packageAssets_, workingAssets_);
    if (!port_) return kGenericFailure;

    MeasureStage(list, selection);
    IDataBase* document = list.GetDataBase();
    // The document needs the measured stage size. The item list is passed only for a selection,
    // and is empty for a whole document.
    port_->BeginDocument(UIDRef{document, document ? document->GetRootUID() : kInvalidUID},
                         std::uint32_t(stageWidth_), std::uint32_t(stageHeight_),
                         selection ? list : UIDList());
    return kSuccess;
  }

  Ref<IKXUnknown> CreatePortForSpread(const UIDRef& item, KXMatrix& matrix) override {
    ReadOptions();
    if (!port_) return nullptr;
    const KXRect bounds = ExportBoundsOf(item, options_.exportSpreads);
    // Rounds up to whole units but never beyond the stage: at scale 0.5 a width of 1023 gives
    // 511.5 and so 512, or 500 on a stage of 500.
    const double pageWidth = std::min(double(stageWidth_), std::ceil(scale_ * bounds.Width()));
    const double pageHeight = std::min(double(stageHeight_), std::ceil(scale_ * bounds.Height()));

    // Every spread gets a new drawing port, but all of them feed the same port_, so the pages end
    // up in one document.
    drw::PortHandle drawing = CreateLumoDRWPort(GraphicsSmartPtr<LumapageGraphicsPort>(port_.get()));
    if (!drawing) return nullptr;
    if (options_.traceDrawing && packageAssets_)
      packageAssets_->InstallTracingPort(drawing, "LumapageTrace", options_.traceFlag1, options_.traceFlag2);

    double x = 0, y = 0;
    if (pageWidth != double(stageWidth_)) {
      // A narrower spread keeps its horizontal place within the whole stage. On a stage of 1000, a
      // page of 500 with an offset of 600 would end at 1100, so the next line moves it back to
      // 500.
      x = (bounds.left - bounds_.left) * scale_;
      if (pageWidth + x > double(stageWidth_)) x = double(stageWidth_) - pageWidth;
    }
    // Vertically the spread is centred: a height of 600 on a stage of 768 starts at 84.
    if (pageHeight != double(stageHeight_)) y = (double(stageHeight_) - pageHeight) / 2;
    matrix = KXMatrix();
    // x and y are already in scaled stage units, unlike the bounds they come from.
    matrix.Scale(scale_, scale_).Translate(x, y);

    Ref<IZDLExportPort> port = Query<IZDLExportPort>(CreateViewPortWithDRWPort(kZDLPortBoss, drawing.get()));
    if (!port) return nullptr;
    Ref<IZDLExportPreferences> own = Query<IZDLExportPreferences>(this);
    // The port boss carries preferences of its own, so the controller's are copied over before
    // Begin runs.
    if (Ref<IZDLExportPreferences> boss = Query<IZDLExportPreferences>(port); boss && own)
      boss->CopyFrom(own.get());
    // The groups of media and motions reach the port boss's handler through the wrapper.
    if (Ref<ILumapagePortContextHandler> handler = Query<ILumapagePortContextHandler>(port))
      handler->InstallPortWrapper();
    if (port->Begin(item) != kSuccess) return nullptr;
    return Ref<IKXUnknown>(Query<IViewPort>(port).get());
  }

  void SetUpViewPort(IKXUnknown* graphicsPort) override {
    Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphicsPort);
    if (attributes && options_.interactive) attributes->SetAttr(kInteractiveAttribute, 1);
  }

  // Each step runs only if those before it succeeded, and the first failure is the one returned.
  // The document ends before the template is written, and both come before the package closes.
  ErrorCode FinishExport() override {
    ErrorCode result = port_ ? ConvertZOVError(port_->EndDocument()) : kGenericFailure;
    port_.reset();
    if (result == kSuccess) result = WriteTemplate();
    // Must happen while the manager still exists and the package is still open.
    if (result != kSuccess && packageAssets_) packageAssets_->Discard();
    packageAssets_.reset();
    // The package closes first: the files beside it stay only with a package that was written.
    const ErrorCode closing = ClosePackage(std::exchange(package_, nullptr));
    // The verdict of closing counts only when nothing failed earlier; otherwise it would hide the
    // first error.
    if (result == kSuccess) result = closing;
    if (workingAssets_) {
      if (result != kSuccess)
        workingAssets_->Discard();
      else
        result = workingAssets_->Commit();
    }
    workingAssets_.reset();
    return result;
  }

  void AbortExport() override {
    // The document is still ended, but its error is dropped because the export is being given up
    // anyway.
    if (port_) zov::CZOVError ignored = port_->EndDocument();
    port_.reset();
    // The loop holds pointers to the members, so reset empties the members themselves and not
    // copies.
    for (GraphicsSmartPtr<AssetManager>* assets : {&packageAssets_, &workingAssets_}) {
      if (*assets) (*assets)->Discard();
      assets->reset();
    }
    // The exchange empties package_ before the closing starts, so a second call finds nothing to
    // close.
    if (package_) ClosePackage(std::exchange(package_, nullptr));
  }

  bool WantsPaperColor() override { return false; }
  // The caller gets no ownership, and null when no export is running.
  AssetManager* GetAssetManager() override { return packageAssets_.get(); }

 private:
  // What an earlier export left is let go without a trace.
  void Drop() {
    port_.reset();
    packageAssets_.reset();
    workingAssets_.reset();
    if (package_) ClosePackage(std::exchange(package_, nullptr));
  }

  void ReadOptions() override {
    // The options are read once per controller. The flag is set only after preferences were found,
    // so a call without them is tried again later.
    if (optionsRead_) return;
    Ref<IZDLExportPreferences> p = Query<IZDLExportPreferences>(this);
    if (!p) return;
    optionsRead_ = true;
    ReadExportOptions(*p, options_);
    // Set after the reading, so it overrides whatever the preferences say.
    options_.drawLayersSeparately = true;
  }

  // Measures one stage for all items, so every spread shares the same size and scale.
  void MeasureStage(const UIDList& items, bool selection) {
    const ExportStage stage =
        MeasureExportStage(items, selection, options_.exportSpreads, options_.outputSize);
    bounds_ = stage.bounds;
    stageWidth_ = stage.width;
    stageHeight_ = stage.height;
    scale_ = float(stage.scale);
  }

  // The package's template entry, with the document's name and the stage size.
  ErrorCode WriteTemplate() {
    tvlo::ZZDLClientOutputStream* entry = nullptr;
    // An open that reports success without a stream is also treated as a failure.
    if (!package_ || !zdl::TervaloSucceeded(package_->OpenOutputStreamByKind(kTemplateEntry, &entry, 1, 0)) ||
        !entry)
      return kGenericFailure;
    Ref<IKXStream> stream = CreateIKXStreamForTervaloStream(entry);
    bool written =
        WriteTemplateResource(stream.get(), output_, std::uint32_t(stageWidth_), std::uint32_t(stageHeight_));
    // Flushing comes before the state is read, since a write error in buffered data may show only
    // then.
    stream->Flush();
    written = written && stream->GetStreamState() != StreamState::kFailed;
    // The stream is let go before the asset manager commits to the same package.
    stream.reset();
    if (!written) return kGenericFailure;
    return packageAssets_ ? packageAssets_->Commit() : kSuccess;
  }

  GraphicsSmartPtr<AssetManager> packageAssets_;
  GraphicsSmartPtr<AssetManager> workingAssets_;
  TsFile output_;
  // A plain pointer that this class must close itself. It is set only while the package is open,
  // and is emptied through std::exchange so that it is closed once.
  tvlo::CZDLFile* package_ = nullptr;
  GraphicsSmartPtr<zdl::ZDLPort> port_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(ZDLExportController, kZDLExportControllerImpl)

}  // namespace lumapage
