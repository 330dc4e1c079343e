/*
 * Decides whether a spread is drawn through a flattener, and later plays that flattener into the
 * spread's own port. PrepareSpreadDrawObject comes first and hands out the flattener port; once
 * the host has drawn into it, FlatteningPass::Run sets the boss's port up again and replays the
 * recording. Guard objects keep the settings registered and the page open during the replay, and
 * are undone on every return.
 */
#include "spread_flattener.h"

#include "lumapage/ids.h"
#include "lumapage/item_geometry.h"
#include "lumapage/spread_drawing.h"
#include "spread_port.h"
#include "tessaryn/drawing.h"
#include "tessaryn/flattener_style.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// The values are passed as they are to NewFlattener, so they must not be renumbered.
enum class FlattenerKind : std::int32_t { kWithoutDocumentObject = 4, kStandard = 5 };

// The flattening pass's drawing settings are known to the host while the flattener plays.
class RegisteredSettings {
 public:
  explicit RegisteredSettings(IGraphicsPort* graphics)
      : utils_(UtilsBoss::QueryUtils<IDrawingUtils>()), settings_(Query<IDrawingSettings>(graphics)) {
    // Registering and unregistering test the same two references, which never change in between,
    // so the calls stay paired. Copying is deleted because a copy would unregister the settings a
    // second time.
    if (utils_ && settings_) utils_->RegisterSettings(IDrawingUtils::Pass::kFlattening, settings_.get());
  }
  ~RegisteredSettings() {
    if (utils_ && settings_) utils_->UnregisterSettings(IDrawingUtils::Pass::kFlattening, settings_.get());
  }
  RegisteredSettings(const RegisteredSettings&) = delete;
  RegisteredSettings& operator=(const RegisteredSettings&) = delete;

 private:
  Ref<IDrawingUtils> utils_;
  Ref<IDrawingSettings> settings_;
};

// A style deleted since the preferences named it gives way to the default.
bool IsFlattenerStyle(UID style) {
  const UIDRef workspace = GetExecutionContextSession()->GetWorkspace();
  return style != kInvalidUID && Query<IFlattenerStyle>(UIDRef{workspace.database, style});
}

// A cancel that reached the flattener is the user's, not a failure.
ErrorCode PlayedResult(const zov::CZOVError& error) {
  // An empty error means the play succeeded; only the cancelled ID is kept apart from the other
  // failures.
  if (!error) return kSuccess;
  return error.ID() == std::int32_t(zov::ErrorID::kCancelled) ? kCancel : kFlatteningFailed;
}

}  // namespace

SpreadDrawObject PrepareSpreadDrawObject(const UIDRef& item, const ExportOptions& options) {
  SpreadDrawObject made;
  if (options.rasterizePages) return made;
  made.prepared = PrepareItemDrawing(item, options.exportSpreads, !options.interactiveDrawing);
  // From here on, an early return leaves the port empty but keeps the prepared flag, which tells
  // the caller to draw straight into the spread's port. With rasterized pages the flag stays false
  // as well.
  if (!made.prepared || options.flattenTransparency != 1) return made;
  Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
  if (!transparency) return made;
  const FlattenerKind kind =
      options.flattenerKind5 ? FlattenerKind::kStandard : FlattenerKind::kWithoutDocumentObject;
  const KXRect area = ExportBoundsOf(item, options.exportSpreads);
  // Only the size of the area counts: one from (100, 50) to (400, 250) becomes 0, 0, 300, 200.
  const KXRect atOrigin{0, 0, area.Width(), area.Height()};
  const UID style =
      IsFlattenerStyle(options.flattenerStyle) ? options.flattenerStyle : GetHighResFlattenerStyle();
  const zov::Object itemSpace = options.flattenerDocumentObject ? CreateItemDRWObject(item) : zov::Object();
  made.port = drw::PortHandle::Adopt(
      transparency->NewFlattener(item, style, std::int32_t(kind), atOrigin, itemSpace.get()));
  return made;
}

ErrorCode FlatteningPass::Run() const {
  EndSpreadPort(boss);
  if (!SetUpSpreadDrawing(item, bossPort.get(), graphics, options, SpreadDrawingMode::kFlatteningPass))
    return kGenericFailure;
  controller.SetUpViewPort(graphics);
  const RegisteredSettings registered(graphics);
  // Declared after the settings guard and therefore destroyed before it: the page ends while the
  // settings are still registered.
  const InteractivePage page(boss, item, RoundOutward(bounds), false, false);

  std::unique_ptr<ZOVProgressWrapper> relay;
  if (progress)
    if (const ErrorCode begun = progress->BeginFlattening(item, relay)) return begun;
  const zov::CZOVError played(zov::Procs<drw::FlatteningProcs>().Play(flattener.get(), bossPort.get(),
                                                                      relay ? relay->Get() : nullptr));
  if (const ErrorCode failed = PlayedResult(played)) return failed;
  return CheckBossPortError(boss);
}

}  // namespace lumapage
