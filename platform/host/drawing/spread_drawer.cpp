// The draw manager: a spread drawn into a port boss, with its draw events, master items, layers,
// adornments, groups, buttons, states, media, images and hyperlink sources.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "commands/failure_note.h"
#include "document/document_model.h"
#include "document/drawn_bounds.h"
#include "document/item_limits.h"
#include "drawing/drawing_ids.h"
#include "drawing/drw_client.h"
#include "drawing/flattener.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "text/text_drawer.h"

namespace host::drawing {
namespace {

// Restores the port's graphics state on every way out.
class SavedState {
 public:
  // GSave covers the port's own state; the matrix kept beside the port has to be copied
  // separately. The two are changed in step and put back in step, or later items would be measured
  // by a matrix they are not drawn with.
  explicit SavedState(GraphicsData* graphics) : graphics_(graphics), matrix_(graphics->matrix) {
    graphics_->port->GSave();
  }
  ~SavedState() {
    graphics_->port->GRestore();
    graphics_->matrix = matrix_;
  }
  // A copy would call GRestore a second time for a single GSave.
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  GraphicsData* graphics_;
  KXMatrix matrix_;
};

// The number passes through unchanged, so the values of BlendMode have to be the ones the port's
// SetBlendMode takes.
std::uint32_t DRWBlend(BlendMode mode) { return std::uint32_t(mode); }

// The state that a button's state group stands for, by its name; else by its place.
ILumapagePort::ButtonState ButtonStateOf(const UIDRef& state, std::int32_t position) {
  static constexpr std::pair<const char*, ILumapagePort::ButtonState> kNames[] = {
      {"Normal", ILumapagePort::ButtonState::kUp},
      {"Rollover", ILumapagePort::ButtonState::kOver},
      {"Click", ILumapagePort::ButtonState::kDown}};
  // The name must match exactly. A state named otherwise falls through to its position.
  if (auto name = Query<IStateName>(state))
    for (auto [text, value] : kNames)
      if (name->GetStateName() == KXString(text)) return value;
  // Positions past the third state count as the third: position 5 gives 2.
  return ILumapagePort::ButtonState(std::clamp(position, 0, 2));
}

// Walks the page item tree depth first and paints it into one port. DrawItem sets up the
// coordinates, DrawWithTransparency decides on a group, and DrawContent picks the painter, which
// comes back to DrawItem for nested items. Failures reported as codes are gathered by Note while
// the walk goes on; a raised CZOVError unwinds it instead. An object serves one drawing, since its
// error state is not reset.
class SpreadDrawer {
 public:
  SpreadDrawer(GraphicsData* graphics, std::int32_t flags) : g_(graphics), flags_(flags) {
    context_ = Query<ILumapageContext>(g_->view);
    // Stays null unless the view's port is both an interactive export and interactive now.
    // Buttons, multi-state objects and media choose their way of drawing by this pointer alone.
    if (auto port = Query<ILumapagePort>(g_->view);
        port && port->IsInteractiveExport() && port->IsInteractive())
      interactive_ = port;
    dispatcher_ = Query<IDrawEventDispatcher>(GetExecutionContextSession());
    publicUtils_ = UtilsBoss::QueryUtils<ILumoPublicUtils>();
  }

  // The spread's children are its layers, drawn first to last, so later layers lie on top. A
  // failure noted in one layer does not stop the next; the first code is returned at the end.
  ErrorCode DrawSpread(const UIDRef& spread) {
    auto hierarchy = Query<IHierarchy>(spread);
    if (!hierarchy || !Query<ISpread>(spread)) return kFailure;
    Dispatch(draw_events::kSpreadBegins, spread);
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
      DrawLayer(spread, {spread.database, hierarchy->GetChildUID(i)});
    // A second pass over the layers, because handles drawn along with their own layer would be
    // covered by the layers after it.
    if (!(flags_ & drawing_flags::kNoHandles))
      for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
        if (const UIDRef layer{spread.database, hierarchy->GetChildUID(i)}; IsLayerShown(layer))
          DrawHandles(layer);
    Dispatch(draw_events::kSpreadEnds, spread);
    return error_;
  }

  // For callers that start at DrawItem, which returns nothing itself.
  ErrorCode Error() const { return error_; }

  // One item with its descendants, in the current coordinates of its parent.
  void DrawItem(const UIDRef& item) {
    const UIDRef outer = std::exchange(current_, item);
    // Declared outside the try, so the handler below still sees this item in current_. The outer
    // item comes back when the function is left, by return or by throw.
    const ScopedRestore restore{current_, outer};
    try {
      // Lives inside the try: when an error is raised, the port's state is already restored by the
      // time the handler runs.
      SavedState saved(g_);
      const KXMatrix toParent = InnerToParentMatrix(Query<ITransform>(item).get());
      g_->port->Concat(toParent);
      // The left factor applies first. With an item moved by (10, 0) inside a parent scaled by 2,
      // the item's origin goes to (10, 0) and then to (20, 0). Concat above makes the same change
      // on the port.
      g_->matrix = toParent * g_->matrix;
      // Adornments are drawn outside the item's transparency group, so its opacity, blend mode and
      // mask do not touch them. They do share the item's coordinates.
      DrawAdornments(item, drawing_flags::kAdornmentsBefore);
      DrawWithTransparency(item);
      DrawAdornments(item, drawing_flags::kAdornmentsAfter);
    } catch (const zov::CZOVError& raised) {
      // A port that raises its error fails the export above this drawing: its reason is told
      // with the innermost item, and the error goes on as it came.
      if (!std::exchange(raisedNoted_, true)) {
        NoteFailure(raised.what());
        NameFailure(ItemReference(item));
      }
      throw;
    }
  }

 private:
  // True when a handler answered 1: the host skips what the event announces.
  bool Dispatch(DrawEventID event, const UIDRef& ref) {
    // Without a dispatcher no handler can object, and drawing goes ahead.
    if (!dispatcher_) return false;
    auto object = Query<IKXUnknown>(ref, IKXUnknown::kDefaultIID);
    // The event data holds a bare pointer to the object and lives on this stack frame. Both are
    // good for the length of the call, so a handler must not keep them.
    DrawEventData data{object.get(), ref, g_->view, g_, flags_};
    return dispatcher_->Dispatch(event, &data) == 1;
  }

  // The first failure ends the spread; its reason is told with the item being drawn.
  void Note(ErrorCode code) {
    // Later failures are dropped, so the code that is returned and the item that is named belong
    // to the same failure. A cancel is kept as the result but names no item, and neither does a
    // failure met outside DrawItem, where current_ is not valid.
    if (code == kSuccess || error_ != kSuccess) return;
    error_ = code;
    if (code != kCancel && current_.IsValid()) NameFailure(ItemReference(current_));
  }

  struct ScopedRestore {
    UIDRef& item;
    UIDRef outer;
    ~ScopedRestore() { item = outer; }
  };

  // The items of each page's master spread on one document layer, moved onto the page and clipped
  // to it. They lie under the page's own items of that layer; a per-layer pass thus paints nothing
  // before its layer begins.
  void DrawMasterItems(const UIDRef& spreadRef, UID docLayer) {
    // Used without a null check: DrawSpread has already turned away references that have no
    // ISpread.
    auto spread = Query<ISpread>(spreadRef);
    for (std::int32_t p = 0; p < spread->GetNumPages(); ++p) {
      const UIDRef page{spreadRef.database, spread->GetNthPageUID(p)};
      auto master = Query<IPageMaster>(page);
      // A page without a master gets an invalid reference, for which no spread is found, and the
      // loop passes on to the next page.
      const UIDRef masterRef{spreadRef.database, master ? master->GetMasterSpreadUID() : kInvalidUID};
      auto masterSpread = Query<ISpread>(masterRef);
      if (!masterSpread || masterSpread->GetNumPages() == 0) continue;
      // A master with fewer pages repeats its last one: with a two-page master, the third page (p
      // = 2) takes master page 1.
      const UIDRef masterPage{masterRef.database,
                              masterSpread->GetNthPageUID(std::min(p, masterSpread->GetNumPages() - 1))};
      const KXRect pageBox = PageBounds(page);
      const KXRect masterBox = PageBounds(masterPage);
      // Carries the master page's top left corner onto the page's. With the page at left 612 and
      // the master page at left 0, items move 612 to the right.
      const KXMatrix move(1, 0, 0, 1, pageBox.left - masterBox.left, pageBox.top - masterBox.top);
      auto state = Query<IMasterSpreadState>(masterRef);
      // Set before the master's items are drawn and cleared after them. The same master spread can
      // serve several pages, and this tells which of them is being drawn.
      if (state) {
        state->SetDrawnForPage(page.uid);
        state->SetDrawTransform(move);
      }
      {
        SavedState saved(g_);
        // The clip comes before the move because pageBox is in spread coordinates. After a move of
        // 612, a page box at left 612 would clip from 1224 and cut the items away.
        g_->port->ClipRect(pageBox);
        g_->port->Concat(move);
        g_->matrix = move * g_->matrix;
        // The master keeps its own layer for the document layer. If it has none, `items` is null
        // and the loop does not run.
        auto items = Query<IHierarchy>(UIDRef{masterRef.database, masterSpread->GetSpreadLayer(docLayer)});
        for (std::int32_t i = 0; items && i < items->GetChildCount(); ++i) {
          const UIDRef item{masterRef.database, items->GetChildUID(i)};
          if (!Dispatch(draw_events::kMasterItem, item)) DrawItem(item);
        }
      }
      if (state) state->SetDrawnForPage(kInvalidUID);
    }
  }

  static KXRect PageBounds(const UIDRef& page) {
    auto path = Query<IPathGeometry>(page);
    return path ? path->GetPathBounds() : KXRect{};
  }

  // A hidden layer sends no events at all. A handler that answers 1 to the begin event skips the
  // layer's master items and own items, and the end event too.
  void DrawLayer(const UIDRef& spread, const UIDRef& layer) {
    if (!IsLayerShown(layer)) return;
    if (Dispatch(draw_events::kLayerBegins, layer)) return;
    DrawMasterItems(spread, Query<ISpreadLayer>(layer)->GetDocLayerUID());
    auto items = Query<IHierarchy>(layer);
    for (std::int32_t i = 0; items && i < items->GetChildCount(); ++i) {
      const UIDRef item{layer.database, items->GetChildUID(i)};
      if (!Dispatch(draw_events::kTopLevelItem, item)) DrawItem(item);
    }
    Dispatch(draw_events::kLayerEnds, layer);
  }

  // Handles lie over everything, in spread coordinates, for the items at any depth.
  void DrawHandles(const UIDRef& parent) {
    // An item's handles are drawn before those of its children, so the handles of nested items end
    // up on top. No transform is applied on the way down, which leaves the shapes to place
    // themselves from the item they are given.
    auto children = Query<IHierarchy>(parent);
    for (std::int32_t i = 0; children && i < children->GetChildCount(); ++i) {
      const UIDRef item{parent.database, children->GetChildUID(i)};
      handle_shapes::Draw(item, g_, flags_);
      DrawHandles(item);
    }
  }

  // An item's list of adornments is made when the first is added: drawing makes none.
  void DrawAdornments(const UIDRef& item, std::int32_t flag) {
    auto list = QueryIfMade<IAdornmentList>(item);
    if (!list) return;
    for (ClassID cls : list->GetAdornments()) {
      auto shape = CreateObject<IAdornmentShape>(cls);
      // `flag` is the bit of the current pass. A shape that carries both the before and the after
      // bit is drawn in both passes.
      if (shape && (shape->GetDrawFlags() & flag)) shape->Draw(item, g_, flag);
    }
  }

  // Opacity, blend mode and soft mask make the item one transparency group.
  void DrawWithTransparency(const UIDRef& item) {
    auto style = Query<IGraphicStyle>(item);
    auto clip = Query<IClipData>(item);
    // An item without clip data yields an invalid UID here, which stands for no mask.
    const UIDRef mask{item.database, clip ? clip->GetMaskUID() : kInvalidUID};
    const bool grouped =
        style && (style->GetOpacity() < 1 || style->GetBlendMode() != BlendMode::kNormal || mask.IsValid());
    if (!grouped) return DrawContent(item);
    auto geometry = Query<IGeometry>(item);
    const KXRect bounds = geometry ? geometry->GetInnerBounds() : KXRect{};
    // Rendered into its own image before this port's state is changed. MaskPaint reads the current
    // matrix to choose its resolution, so it has to run after DrawItem has applied the item's
    // transform.
    zov::Object maskPaint = mask.IsValid() ? MaskPaint(mask, bounds) : zov::Object();
    SavedState saved(g_);
    // Set before the group opens, so that they act on the group as a whole. Two overlapping
    // children under opacity 0.5 fade once as one picture; faded one by one, their overlap would
    // come out at 0.75.
    g_->port->SetAlpha(style->GetOpacity());
    g_->port->SetBlendMode(DRWBlend(style->GetBlendMode()));
    if (maskPaint) g_->port->SetAlphaPaint(maskPaint.get(), KXMatrix());
    Note(g_->port->BeginTransparencyGroup(bounds, nullptr, false, false));
    DrawContent(item);
    Note(g_->port->EndTransparencyGroup());
  }

  // The soft mask's items drawn into an image over `bounds` (the item's inner coordinates): the
  // coverage of the mask is its alpha.
  zov::Object MaskPaint(const UIDRef& mask, const KXRect& bounds);

  void DrawContent(const UIDRef& item) {
    // The group is opened for hyperlink sources alone, and `linked` remembers whether that
    // succeeded. The end call at the bottom depends on it, so none is sent for a group that was
    // not opened.
    const bool linked = publicUtils_ && publicUtils_->IsHyperlinkSource(g_, item) &&
                        publicUtils_->BeginHyperlinkGroup(g_->port, item);
    // The order of these tests matters because an item can answer to several of the interfaces. A
    // button has an outline of its own, and graphic and text frames are painted from their path
    // geometry, so the plain path test has to come after them. What matches none is drawn as a
    // group.
    if (Query<IMultiStateObject>(item)) {
      DrawMultiStateObject(item);
    } else if (Query<IBehaviorList>(item)) {
      DrawButton(item);
    } else if (auto frame = Query<IGraphicFrame>(item)) {
      // Fill and stroke go first, so the placed content lies over both.
      PaintFrame(item);
      const UIDRef content{item.database, frame->GetContentUID()};
      if (content.IsValid()) DrawPlaced(content);
    } else if (Query<ITextFrame>(item)) {
      PaintFrame(item);
      // Inline items come back through DrawItem, which gives them their own transform, adornments,
      // transparency and failure naming.
      text::DrawTextFrame(item, g_, context_.get(),
                          [this](const UIDRef& inlineItem) { DrawItem(inlineItem); });
    } else if (Query<IPathGeometry>(item)) {
      PaintFrame(item);
    } else {
      DrawGroup(item);
    }
    if (linked) Note(publicUtils_->EndHyperlinkGroup(g_->port));
  }

  void DrawChildren(const UIDRef& item) {
    auto hierarchy = Query<IHierarchy>(item);
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
      DrawItem({item.database, hierarchy->GetChildUID(i)});
  }

  void DrawGroup(const UIDRef& item) {
    auto clip = Query<IClipData>(item);
    if (clip && !clip->GetClipPaths().empty()) {
      // The clip has to last until the children are drawn, so the saved state spans them and the
      // function returns inside this block.
      SavedState saved(g_);
      BuildPath(clip->GetClipPaths());
      Note(g_->port->Clip(clip->GetClipRule() == FillRule::kEvenOdd));
      // Clipping leaves the path to be dropped here, so that it is not taken up by what is painted
      // next.
      g_->port->NewPath();
      DrawChildren(item);
      return;
    }
    DrawChildren(item);
  }

  void DrawButton(const UIDRef& button) {
    OpenInfoGroup(drawing_groups::kButton, button, nullptr);
    auto states = Query<IHierarchy>(button);
    if (interactive_) {
      Note(interactive_->BeginButton(g_, button));
      // An interactive port receives the drawing of each state, between begin and end calls that
      // carry the same state value. Other ports show one appearance, that of child 0.
      for (std::int32_t i = 0; states && i < states->GetChildCount(); ++i) {
        const UIDRef state{button.database, states->GetChildUID(i)};
        const auto which = ButtonStateOf(state, i);
        Note(interactive_->BeginButtonState(which));
        DrawItem(state);
        Note(interactive_->EndButtonState(which));
      }
      Note(interactive_->EndButton(g_, button));
    } else if (states && states->GetChildCount() > 0) {
      // An interactive port clips each state to the button's outline itself.
      SavedState saved(g_);
      // A button without an outline is drawn unclipped, because clipping to an empty path would
      // hide it.
      if (const std::vector<PathData> outline = PathsOf(button); !outline.empty()) {
        BuildPath(outline);
        Note(g_->port->Clip(false));
        g_->port->NewPath();
      }
      DrawItem({button.database, states->GetChildUID(0)});  // the up state
    }
    Note(g_->port->EndGroup(drawing_groups::kButton));
  }

  void DrawMultiStateObject(const UIDRef& item) {
    auto object = Query<IMultiStateObject>(item);
    if (!interactive_) {
      // The active state is child 0.
      if (auto states = Query<IHierarchy>(item); states && states->GetChildCount() > 0)
        DrawItem({item.database, states->GetChildUID(0)});
      return;
    }
    Note(interactive_->BeginMultiStateObject(g_, item));
    // The states' own order decides which is drawn first, while the number sent to the port is
    // asked for separately. It need not equal the loop position.
    for (UID state : object->GetStatesInOrder()) {
      const std::int32_t number = object->GetStateNumberOf(state);
      Note(interactive_->BeginMultiStateState(number));
      DrawItem({item.database, state});
      Note(interactive_->EndMultiStateState(number));
    }
    Note(interactive_->EndMultiStateObject(g_, item));
  }

  void DrawPlaced(const UIDRef& content) {
    if (auto media = Query<IMediaData>(content)) {
      // Media has no appearance of its own here: an interactive port gets an empty item group that
      // names the content and its kind, and other ports get nothing.
      if (!interactive_) return;
      Note(interactive_->BeginItemGroup(g_, 0, content, std::uint32_t(media->GetKind())));
      Note(interactive_->EndItemGroup(g_));
      return;
    }
    if (Query<IPlacedImage>(content)) DrawImage(content);
  }

  void DrawImage(const UIDRef& content);

  // Opens a named group whose "Info" names the item (and an image); the dictionary lives in the group.
  void OpenInfoGroup(const char* key, const UIDRef& item, ZOVObject image, ZOVObject colorSpace = nullptr) {
    // If the dictionary table is missing or no dictionary can be made, the group is still opened,
    // with a null dictionary. The callers close it unconditionally, so leaving it out would
    // unbalance the port's groups.
    const auto* dictionaries = zov::GetTable<drw::DictionaryProcs>();
    zov::Object dictionary;
    if (dictionaries && !Checked(dictionaries->NewDictionary(dictionary.Out()))) {
      auto* info = new DrawingInfo;
      info->database = item.database;
      info->uid = item.uid;
      // Share takes a further reference and Detach hands it over, so the record holds a reference
      // of its own and does not depend on the caller's image staying alive.
      info->image = image ? zov::Object::Share(image).Detach() : nullptr;
      info->colorSpace = colorSpace ? zov::Object::Share(colorSpace).Detach() : nullptr;
      DRWDictionaryValue value{kDRWObject, 0, info, &RetainInfo, &ReleaseInfo};
      zov::String entry("Info");
      Checked(dictionaries->Set(dictionary.get(), entry.get(), &value));
      // Drops the creator's reference. Counting from 1, the dictionary's retain makes 2 and this
      // call makes 1 again. If Set refused the entry, the count falls to 0 and the record is
      // deleted here.
      ReleaseInfo(info);  // the dictionary holds it now
    }
    Note(g_->port->BeginGroup(key, dictionary.get()));
  }

  static void RetainInfo(void* info) { ++static_cast<DrawingInfo*>(info)->references; }
  static void ReleaseInfo(void* info) {
    auto* record = static_cast<DrawingInfo*>(info);
    if (--record->references == 0) delete record;
  }

  // True means that the call failed. The conditions that chain it with || therefore stop at the
  // first failure, which has been noted by then.
  bool Checked(ZOVError error) {
    Note(ToErrorCode(error));
    return error != nullptr;
  }

  void BuildPath(const std::vector<PathData>& paths) {
    // Starts from an empty path, so nothing left on the port joins the new one. Paths without
    // points are passed over, as they have no anchor to move to.
    g_->port->NewPath();
    for (const PathData& path : paths) {
      if (path.points.empty()) continue;
      g_->port->MoveTo(path.points.front().anchor);
      const std::size_t count = path.points.size();
      // A closed path has one segment more, from its last point back to its first. Four points
      // give four segments when closed, the last running from point 3 to point (3 + 1) % 4 = 0,
      // and three when open. A single open point gives none.
      const std::size_t segments = path.closed ? count : count - 1;
      for (std::size_t i = 0; i < segments; ++i) {
        const KXPathPoint& from = path.points[i];
        const KXPathPoint& to = path.points[(i + 1) % count];
        // Handles resting on their anchors make the curve a straight line, so it is sent as one.
        if (from.right == from.anchor && to.left == to.anchor)
          g_->port->LineTo(to.anchor);
        else
          g_->port->CurveTo(from.right, to.left, to.anchor);
      }
      if (path.closed) g_->port->ClosePath();
    }
  }

  std::vector<PathData> PathsOf(const UIDRef& item) {
    std::vector<PathData> paths;
    if (auto geometry = Query<IPathGeometry>(item))
      for (std::int32_t i = 0; i < geometry->GetNumPaths(); ++i) paths.push_back(geometry->GetPath(i));
    return paths;
  }

  static bool IsGradient(const Paint& paint) {
    return paint.kind == Paint::Kind::kLinear || paint.kind == Paint::Kind::kRadial;
  }

  // The shading server of a gradient, covering `bounds` when they are given.
  zov::Object ShadingServer(const Paint& paint, const std::optional<KXRect>& bounds = std::nullopt) {
    // Stays null for paints that are not gradients and when the server could not be made. Callers
    // test for null and paint nothing; the failure itself is already noted.
    zov::Object server;
    if (IsGradient(paint)) Note(NewGradientServer(paint, server, bounds));
    return server;
  }

  // False means there is nothing to paint with, and the caller must then skip the fill or stroke,
  // or it would come out in whatever paint the port had before.
  bool SetPaint(const Paint& paint) {
    switch (paint.kind) {
      case Paint::Kind::kNone: return false;
      case Paint::Kind::kSolid:
        g_->port->SetRGBColor(paint.color.red, paint.color.green, paint.color.blue);
        return true;
      case Paint::Kind::kLinear:
      case Paint::Kind::kRadial: {
        zov::Object server = ShadingServer(paint);
        if (!server) return false;
        g_->port->SetPaint(server.get(), nullptr, KXMatrix());
        return true;
      }
    }
    return false;
  }

  // Every anchor and handle of the paths, which the curves never leave.
  static std::optional<KXRect> HullOf(const std::vector<PathData>& paths) {
    // Has no value until the first point is met. Starting from a zero rectangle would draw the
    // origin in: points (10, 10) and (20, 30) must give 10, 10, 20, 30 and not 0, 0, 20, 30.
    std::optional<KXRect> hull;
    for (const PathData& path : paths)
      for (const KXPathPoint& point : path.points)
        for (KXPoint p : {point.anchor, point.left, point.right})
          hull = hull ? KXRect{std::min(hull->left, p.x), std::min(hull->top, p.y),
                               std::max(hull->right, p.x), std::max(hull->bottom, p.y)}
                      : KXRect{p.x, p.y, p.x, p.y};
    return hull;
  }

  // The first of the points that stands apart from `at`: the path leaves `at` towards it.
  static KXPoint DirectionPoint(KXPoint at, KXPoint handle, KXPoint nextHandle, KXPoint next) {
    auto apart = [&](KXPoint p) { return std::fabs(p.x - at.x) >= 1e-8 || std::fabs(p.y - at.y) >= 1e-8; };
    // A handle lying on its anchor gives no direction, so the choice moves on to the neighbour's
    // handle and then to the neighbour's anchor. That last one is returned untested; PaintLineEnd
    // drops the mark if it coincides too.
    return apart(handle) ? handle : apart(nextHandle) ? nextHandle : next;
  }

  // A line end at `at`, pointing away from `toward`, in the current paint.
  void PaintLineEnd(Stroke::LineEnd kind, double width, KXPoint at, KXPoint toward) {
    if (kind == Stroke::LineEnd::kNone) return;
    double dx = at.x - toward.x, dy = at.y - toward.y;
    const double length = std::hypot(dx, dy);
    if (length < 1e-8) return;
    dx /= length, dy /= length;
    // Thin strokes keep marks large enough to see.
    const double size = 5 * std::max(width, 1.0);
    IGraphicsPort& port = *g_->port;
    port.NewPath();
    if (kind == Stroke::LineEnd::kArrow) {
      // The arrow straddles the end point, half its length beyond it. With width 1, `at` (10, 0)
      // and `toward` (0, 0), the tip is at (12.5, 0) and the base corners are at (7.5, 2) and
      // (7.5, -2).
      const KXPoint tip{at.x + dx * size * 0.5, at.y + dy * size * 0.5};
      const KXPoint base{tip.x - dx * size, tip.y - dy * size};
      port.MoveTo(tip);
      port.LineTo({base.x - dy * size * 0.4, base.y + dx * size * 0.4});
      port.LineTo({base.x + dy * size * 0.4, base.y - dx * size * 0.4});
    } else {
      // Half the side of a square that turns with the line. For the same line h is 1.5, so the
      // corners lie at x 8.5 and 11.5 and y 1.5 and -1.5.
      const double h = size * 0.3;
      port.MoveTo({at.x - dx * h - dy * h, at.y - dy * h + dx * h});
      port.LineTo({at.x + dx * h - dy * h, at.y + dy * h + dx * h});
      port.LineTo({at.x + dx * h + dy * h, at.y + dy * h - dx * h});
      port.LineTo({at.x - dx * h + dy * h, at.y - dy * h - dx * h});
    }
    port.ClosePath();
    Note(port.Fill());
    port.NewPath();
  }

  // The item's fill, then its stroke, each inside the context's frame callbacks.
  void PaintFrame(const UIDRef& item) {
    auto style = Query<IGraphicStyle>(item);
    auto geometry = Query<IPathGeometry>(item);
    // An item with no style or no path leaves before the frame callbacks, so the context hears
    // nothing of it.
    if (!style || !geometry || geometry->GetNumPaths() == 0) return;
    const std::vector<PathData> paths = PathsOf(item);
    if (style->GetFill().kind != Paint::Kind::kNone) {
      // The begin and end callbacks stand outside the saved state and depend on the style alone.
      // They stay paired even when the paint cannot be set and nothing is drawn between them.
      if (context_) Note(context_->BeginGraphicFrameFill(item.uid));
      {
        SavedState saved(g_);
        const bool evenOdd = geometry->GetFillRule() == FillRule::kEvenOdd;
        // A gradient paints its shading inside the item's outline.
        if (IsGradient(style->GetFill())) {
          // The hull makes the shading reach across the whole outline, including curves that bulge
          // past their anchors. The outline then serves as the clip, with the item's own fill
          // rule.
          if (zov::Object shading = ShadingServer(style->GetFill(), HullOf(paths))) {
            BuildPath(paths);
            Note(g_->port->Clip(evenOdd));
            g_->port->NewPath();
            Note(g_->port->ShadingFill(shading.get()));
          }
        } else if (SetPaint(style->GetFill())) {
          BuildPath(paths);
          Note(g_->port->Fill(evenOdd));
          g_->port->NewPath();
        }
      }
      if (context_) Note(context_->EndGraphicFrameFill());
    }
    const Stroke& stroke = style->GetStroke();
    if (stroke.paint.kind != Paint::Kind::kNone && stroke.width > 0) {
      if (context_) Note(context_->BeginGraphicFrameStroke(item.uid));
      {
        SavedState saved(g_);
        // The paint set here also colours the line ends, which are filled and not stroked. They
        // must therefore stay inside this saved state.
        if (SetPaint(stroke.paint)) {
          g_->port->SetLineWidth(stroke.width);
          g_->port->SetLineCap(std::uint32_t(stroke.cap));
          g_->port->SetLineJoin(std::uint32_t(stroke.join));
          g_->port->SetLineDash(stroke.dash, 0);
          BuildPath(paths);
          Note(g_->port->Stroke());
          g_->port->NewPath();
          g_->port->SetLineDash({}, 0);
          for (const PathData& path : paths) {
            // Closed paths have no ends, and a single point has no direction to give a mark. Other
            // subpaths get their own pair of marks.
            if (path.closed || path.points.size() < 2) continue;
            const KXPathPoint& first = path.points[0];
            const KXPathPoint& second = path.points[1];
            const KXPathPoint& last = path.points.back();
            const KXPathPoint& before = path.points[path.points.size() - 2];
            // Each mark follows the curve where it meets the end: the end point's own handle is
            // tried first, then the facing handle of its neighbour, then the neighbour's anchor.
            PaintLineEnd(stroke.start, stroke.width, first.anchor,
                         DirectionPoint(first.anchor, first.right, second.left, second.anchor));
            PaintLineEnd(stroke.end, stroke.width, last.anchor,
                         DirectionPoint(last.anchor, last.left, before.right, before.anchor));
          }
        }
      }
      if (context_) Note(context_->EndGraphicFrameStroke());
    }
  }

  // Borrowed from the caller, who must keep the graphics data, its port and its view alive for as
  // long as this object draws.
  GraphicsData* g_;
  std::int32_t flags_;
  Ref<ILumapageContext> context_;
  Ref<ILumapagePort> interactive_;
  Ref<IDrawEventDispatcher> dispatcher_;
  Ref<ILumoPublicUtils> publicUtils_;
  // Holds the first failure and is not cleared, so one failed item makes the whole drawing return
  // a failure.
  ErrorCode error_ = kSuccess;
  UIDRef current_;  // the innermost item being drawn
  bool raisedNoted_ = false;
};

// Decodes the linked file; the image covers the content's box, clipped to its frame.
void SpreadDrawer::DrawImage(const UIDRef& content) {
  auto linked = Query<ILinkedFile>(content);
  const auto* images = zov::GetTable<drw::ImageProcs>();
  if (!linked || !images) return;
  std::ifstream in(linked->GetFile().Path(), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  zov::Object image;
  // A file that cannot be opened also reads as no bytes, and either way the frame is left without
  // its image.
  if (bytes.empty()) return;
  // A refused file is told by its file name; Note then adds the item being drawn if this is the
  // first failure. The content is not drawn through DrawItem, so that item is the frame around it.
  if (ZOVError refused = images->Decode(bytes.data(), bytes.size(), image.Out())) {
    const ErrorCode code = ToErrorCode(refused);
    NameFailure(linked->GetFile().Path().filename().string());
    Note(code);
    return;
  }
  const DRWIntRect pixels = images->GetBounds(image.get());
  auto geometry = Query<IPathGeometry>(content);
  const KXRect box = geometry ? geometry->GetPathBounds() : KXRect{};
  // At least 1, as both are divisors below.
  const double width = std::max(1, pixels.x1 - pixels.x0);
  const double height = std::max(1, pixels.y1 - pixels.y0);
  // Scales pixels to the box. An image of 400 by 200 pixels in a box of 200 by 100 at (50, 20) is
  // scaled by 0.5, and its pixel corner (400, 200) lands on (250, 120). The next line takes off
  // the image's own origin first, so bounds that do not start at 0 still fill the box.
  KXMatrix place(box.Width() / width, 0, 0, box.Height() / height, box.left, box.top);
  place = KXMatrix(1, 0, 0, 1, -pixels.x0, -pixels.y0) * place;
  auto placed = Query<IPlacedImage>(content);
  zov::Object colorSpace;
  const bool managed = placed && placed->GetChannelProperty().has_value();
  if (managed) Checked(images->GetColorSpace(image.get(), colorSpace.Out()));
  SavedState saved(g_);
  const KXMatrix toParent = InnerToParentMatrix(Query<ITransform>(content).get());
  // DrawItem did this for the frame, not for the content within it, so the content's transform is
  // applied here. Box, clip and image below are all in the content's coordinates.
  g_->port->Concat(toParent);
  g_->matrix = toParent * g_->matrix;
  OpenInfoGroup(managed ? drawing_groups::kRasterImageWithColorSpace : drawing_groups::kRasterImage, content,
                image.get(), colorSpace.get());
  BuildPath(PathsOf(content));
  Note(g_->port->Clip(false));
  g_->port->NewPath();
  Note(g_->port->Image(image.get(), place, 0));
  // The key must be the one the group was opened with, so it is chosen by the same `managed` flag.
  Note(g_->port->EndGroup(managed ? drawing_groups::kRasterImageWithColorSpace
                                  : drawing_groups::kRasterImage));
}

zov::Object SpreadDrawer::MaskPaint(const UIDRef& mask, const KXRect& bounds) {
  const auto* images = zov::GetTable<drw::ImageProcs>();
  const auto* raster = zov::GetTable<drw::RasterPortProcs>();
  const auto* colors = zov::GetTable<drw::ColorSpaceProcs>();
  const auto* paints = zov::GetTable<drw::PaintProcs>();
  // A null result tells the caller to set no mask paint. Empty bounds are turned away early, since
  // there is nothing to render.
  if (!images || !raster || !colors || !paints || bounds.IsEmpty()) return {};
  // Enough pixels for the mask's edges at the scale it is drawn at.
  const double scale =
      std::clamp(std::max(std::abs(g_->matrix.GetXScale()), std::abs(g_->matrix.GetYScale())) * 2, 0.5, 8.0);
  const DRWIntRect size{0, 0, std::max(1, std::int32_t(std::ceil(bounds.Width() * scale))),
                        std::max(1, std::int32_t(std::ceil(bounds.Height() * scale)))};
  zov::Object space, image, port;
  // Each call uses what the one before it made, so the chain has to keep this order. The space
  // carries alpha because the alpha is what the mask is read from.
  if (Checked(
          colors->NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard | kDRWColorSpaceAlpha, space.Out())) ||
      Checked(images->NewAlloc(&size, 32, space.get(), image.Out())) ||
      Checked(raster->NewImagePort(image.get(), port.Out())) || Checked(raster->Erase(port.get())))
    return {};
  auto maskBoss = CreateObject<IKXUnknown>(kDrawingPortClass, IKXUnknown::kDefaultIID);
  auto holder = Query<IDRWPortHolder>(maskBoss);
  if (!holder) return {};
  // The port is put into its boss before the graphics context is built on that boss. It is taken
  // out again below, once the mask is drawn, so the boss does not go on pointing at a port this
  // function is about to release.
  holder->SetDRWPort(port.get());
  ShellGraphicsContext shell(maskBoss.get());
  GraphicsData* graphics = shell.GetGraphicsData();
  const KXMatrix toPixels =
      KXMatrix(1, 0, 0, 1, -bounds.left, -bounds.top) * KXMatrix(scale, 0, 0, scale, 0, 0);
  graphics->port->Concat(toPixels);
  // Set outright and not multiplied, because this drawing starts from a fresh port that has no
  // outer coordinates.
  graphics->matrix = toPixels;
  SpreadDrawer inner(graphics, flags_);
  // A separate drawer paints the mask's children, each with its own transform; the mask's own is
  // not applied. This keeps them in the coordinates of `bounds`.
  inner.DrawChildren(mask);
  holder->SetDRWPort(nullptr);
  zov::Object drawn;
  if (Checked(raster->GetImage(port.get(), drawn.Out(), nullptr))) return {};
  // The image counts in pixels while the mask is applied in the item's coordinates, so the paint
  // gets the way back: at scale 2 and left 30, pixel 40 returns to 40 / 2 + 30 = 50.
  const KXMatrix toUser = toPixels.Inverse();
  DRWMatrix m = ToDRW(toUser);
  zov::Object paint;
  if (Checked(paints->NewImageServer(drawn.get(), &m, 0, paint.Out()))) return {};
  return paint;
}

// Makes new shapes on each call, in the order of the item's list, and leaves out classes that give
// no such shape. The hit tests rely on that order, as the first shape hit wins.
std::vector<Ref<IAdornmentHandleShape>> HandleShapesOf(const UIDRef& item) {
  std::vector<Ref<IAdornmentHandleShape>> shapes;
  if (auto list = QueryIfMade<IAdornmentList>(item))
    for (ClassID cls : list->GetHandleShapes())
      if (auto shape = CreateObject<IAdornmentHandleShape>(cls)) shapes.push_back(std::move(shape));
  return shapes;
}

// The drawing of a spread under way, for what the transparency utilities answer while it lasts.
const GraphicsData* spreadDrawing = nullptr;

class DrawManager final : public IDrawManager {
 public:
  ErrorCode Draw(GraphicsData* graphics, const UIDRef& spread, std::int32_t flags) override {
    if (!graphics || !graphics->port || !BindDRW()) return kFailure;
    // The previous drawing is kept and put back, so that a spread drawn in the course of another
    // does not end the outer one's entry.
    const GraphicsData* outer = std::exchange(spreadDrawing, graphics);
    const ErrorCode drawn = SpreadDrawer(graphics, flags).DrawSpread(spread);
    spreadDrawing = outer;
    return drawn;
  }
  void BeginBracket() override { ++depth_; }
  void EndBracket() override {
    // An end without a begin is ignored, so the depth cannot fall below zero.
    if (depth_ > 0) --depth_;
  }

 private:
  int depth_ = 0;
};

class Drawable : public CKXUnknown<IDrawable> {
 public:
  explicit Drawable(IBoss* boss) : CKXUnknown(boss) {}
  ErrorCode Draw(GraphicsData* graphics, std::int32_t flags) override {
    return DrawWithMatrix(KXMatrix(), graphics, flags);
  }
  ErrorCode DrawWithMatrix(const KXMatrix& matrix, GraphicsData* graphics, std::int32_t flags) override {
    if (!graphics || !graphics->port || !BindDRW()) return kFailure;
    // Comes after the null checks because its constructor uses both the graphics data and the
    // port.
    SavedState saved(graphics);
    graphics->port->Concat(matrix);
    // DrawItem adds the item's own transform in front of this, so `matrix` starts from the
    // coordinates of the item's parent.
    graphics->matrix = matrix * graphics->matrix;
    SpreadDrawer drawer(graphics, flags);
    drawer.DrawItem(GetUIDRef());
    return drawer.Error();
  }
  KXRect GetDrawBounds(const KXMatrix& innerTo) const override { return DrawnBounds(GetUIDRef(), innerTo); }
  // Nothing of this host is drawn in three dimensions.
  bool HasDrawingFeature(std::uint32_t flags) const override {
    // Transparency is the one feature answered for; other bits give false. The question goes
    // through the utilities, which hold the rule for what needs a group.
    Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
    return (flags & drawing_features::kTransparency) && transparency &&
           transparency->ItemNeedsGroup(GetUIDRef());
  }
};
TESSARYN_HOST_IMPLEMENTATION(Drawable, impl::kDrawable, false)

class TransparencyUtils : public CKXUnknown<ITransparencyUtils> {
 public:
  explicit TransparencyUtils(IBoss* boss) : CKXUnknown(boss) {}
  Ref<IDocumentTransparency> QueryDocumentService(IDataBase* document) const override {
    return QueryDocumentTransparency(document);
  }
  ZOVObject NewFlattener(const UIDRef& item, UID style, std::int32_t kind, const KXRect& bounds,
                         ZOVObject colorSpace) const override {
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // would call itself without end. The same holds for ApplyFlattenerStyle below.
    return drawing::NewFlattener(item, style, kind, bounds, colorSpace);
  }
  void ApplyFlattenerStyle(IKXUnknown* workspace, UID style, bool kind5, const UIDRef& item,
                           IViewPortAttributes* attributes) const override {
    drawing::ApplyFlattenerStyle(workspace, style, kind5, item, attributes);
  }
  bool ItemNeedsGroup(const UIDRef& item) const override {
    // Spreads are judged by the drawing under way and by what they contain, other items by their
    // own style and mask.
    if (Query<ISpread>(item)) return SpreadNeedsGroup(item);
    auto style = Query<IGraphicStyle>(item);
    auto clip = Query<IClipData>(item);
    return (style && (style->GetOpacity() < 1 || style->GetBlendMode() != BlendMode::kNormal)) ||
           (clip && clip->GetMaskUID() != kInvalidUID);
  }

 private:
  // A spread that holds transparency composes as one group where the drawing groups transparent
  // items and keeps their transparency, and draws the spread whole: drawn layer by layer, its layers
  // stay apart; flattened, the flattener composes it.
  bool SpreadNeedsGroup(const UIDRef& spread) const {
    constexpr ViewPortAttribute kGroupTransparency{0x7C0B};
    constexpr double kGroupsTransparentItems = 2;
    // Outside a draw by the draw manager there is no port to ask, and the answer for a spread is
    // false.
    Ref<IViewPortAttributes> attributes =
        spreadDrawing ? Query<IViewPortAttributes>(spreadDrawing->port) : nullptr;
    if (!attributes || attributes->GetAttr(kGroupTransparency, 0) != kGroupsTransparentItems ||
        attributes->GetAttr(view_port_attributes::kKeepTransparency, 0) != 1)
      return false;
    Ref<IDrawingUtils> drawing = UtilsBoss::QueryUtils<IDrawingUtils>();
    if (drawing && drawing->GetLayerPort()) return false;
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(spread);
    const UIDList items = hierarchy ? hierarchy->GetDescendants(IGraphicStyle::kDefaultIID) : UIDList();
    // Goes back through ItemNeedsGroup for the styled descendants at any depth and stops at the
    // first that needs a group.
    for (std::size_t i = 0; i < items.size(); ++i)
      if (ItemNeedsGroup(items.GetRef(i))) return true;
    return false;
  }
};
TESSARYN_HOST_IMPLEMENTATION(TransparencyUtils, impl::kTransparencyUtils, false)

HostDeclaration drawableItems{[] {
  DeclareHostAddIn(kPageItemClass, {{IDrawable::kDefaultIID, impl::kDrawable}});
  DeclareHostAddIn(kUtilsClass, {{ITransparencyUtils::kDefaultIID, impl::kTransparencyUtils}});
}};

}  // namespace

IDrawManager* TheDrawManager() {
  // Made on the first call and kept until the program ends. Callers share this one object and must
  // not delete it.
  static DrawManager manager;
  return &manager;
}

}  // namespace host::drawing

SnapshotUtilsEx::SnapshotUtilsEx(const KXRect& area, const KXMatrix& matrix, const UIDRef& spread,
                                 double scaleX, double scaleY, double resolutionX, double resolutionY)
    : area_(area),
      matrix_(matrix),
      spread_(spread),
      scaleX_(scaleX),
      scaleY_(scaleY),
      resolutionX_(resolutionX),
      resolutionY_(resolutionY) {}

// image_ is a counted reference that Draw took over with Detach, so it is given back here.
SnapshotUtilsEx::~SnapshotUtilsEx() { zov::Release(image_); }

// Renders the area into a fresh image and keeps it in image_. Returns 0 on success and 1 on
// failure.
std::int32_t SnapshotUtilsEx::Draw(std::int32_t flags, const std::map<ClassID, double>&) {
  using namespace host;
  constexpr double kLargestSide = 1 << 15;  // pixels; a larger picture is refused, not attempted
  // Pixels per unit: scale 1 at resolution 144 gives 2, so an area 612 wide becomes 1224 pixels.
  const double pixelsX = scaleX_ * resolutionX_ / 72, pixelsY = scaleY_ * resolutionY_ / 72;
  const double width = std::ceil(area_.Width() * pixelsX), height = std::ceil(area_.Height() * pixelsY);
  // Written as a negated test so that a size that is not a number is refused too, since its
  // comparisons are all false. It also has to precede the casts to 32-bit integers below.
  if (!drawing::BindDRW() || !(width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide))
    return 1;
  const auto* images = zov::GetTable<drw::ImageProcs>();
  const auto* raster = zov::GetTable<drw::RasterPortProcs>();
  const auto* colors = zov::GetTable<drw::ColorSpaceProcs>();
  if (!images || !raster || !colors) return 1;
  const DRWIntRect size{0, 0, std::int32_t(width), std::int32_t(height)};
  zov::Object space, image, port, drawn;
  auto failed = [](ZOVError error) {
    zov::Release(error);
    return error != nullptr;
  };
  if (failed(colors->NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard | kDRWColorSpaceAlpha, space.Out())) ||
      failed(images->NewAlloc(&size, 32, space.get(), image.Out())) ||
      failed(raster->NewImagePort(image.get(), port.Out())) || failed(raster->Erase(port.get())))
    return 1;
  auto boss = CreateObject<IKXUnknown>(kDrawingPortClass, IKXUnknown::kDefaultIID);
  auto holder = Query<IDRWPortHolder>(boss);
  if (!holder) return 1;
  holder->SetDRWPort(port.get());
  ShellGraphicsContext shell(boss.get());
  GraphicsData* graphics = shell.GetGraphicsData();
  // Applied left to right: the caller's matrix, then the shift of the area's corner to the origin,
  // then the scale. The area is thus measured after matrix_. With left 100 and 2 pixels per unit,
  // x = 150 lands on pixel 100.
  const KXMatrix toPixels =
      matrix_ * KXMatrix(1, 0, 0, 1, -area_.left, -area_.top) * KXMatrix(pixelsX, 0, 0, pixelsY, 0, 0);
  graphics->port->Concat(toPixels);
  graphics->matrix = toPixels;
  const ErrorCode result = drawing::TheDrawManager()->Draw(graphics, spread_, flags);
  // Done before the result is looked at, so the boss lets go of the port on failure as well.
  holder->SetDRWPort(nullptr);
  if (result != kSuccess || failed(raster->GetImage(port.get(), drawn.Out(), nullptr))) return 1;
  // Reached on success alone, so a failed redraw leaves the earlier picture in place.
  zov::Release(image_);
  image_ = drawn.Detach();
  return 0;
}

namespace handle_shapes {

void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) {
  if (!graphics || !graphics->port || (flags & drawing_flags::kNoHandles)) return;
  for (const auto& shape : host::drawing::HandleShapesOf(item)) shape->Draw(item, graphics, flags);
}

KXRect Bounds(const UIDRef& item, const KXMatrix& matrix) {
  KXRect bounds{};
  // Each shape is handed the bounds so far and returns them with its own share, so the result
  // depends on the shapes passing them on. An item without handle shapes yields the empty
  // rectangle.
  for (const auto& shape : host::drawing::HandleShapesOf(item))
    bounds = shape->GetBounds(item, matrix, bounds);
  return bounds;
}

// The first shape in the list that is hit fills in `hit` and ends the search. On false, `hit`
// should not be read.
bool HitTest(const UIDRef& item, KXPoint point, IAdornmentHandleShape::Hit& hit) {
  for (const auto& shape : host::drawing::HandleShapesOf(item))
    if (shape->HitTest(item, point, hit)) return true;
  return false;
}

Ref<ITracker> BeginTracking(const UIDRef& item, KXPoint point, IKXUnknown* view) {
  IAdornmentHandleShape::Hit hit;
  // The shape that was hit also makes the tracker, as its hit record is meant for that shape. With
  // no hit the result is a null reference.
  for (const auto& shape : host::drawing::HandleShapesOf(item))
    if (shape->HitTest(item, point, hit)) return shape->QueryTracker(item, hit, view, point);
  return {};
}

KXString Cursor(const UIDRef& item, KXPoint point) {
  IAdornmentHandleShape::Hit hit;
  // Searches in the same order as BeginTracking, so the cursor shown belongs to the handle a press
  // at that point would drag. With no hit the string is empty.
  for (const auto& shape : host::drawing::HandleShapesOf(item))
    if (shape->HitTest(item, point, hit)) return shape->GetCursor(hit);
  return {};
}

}  // namespace handle_shapes
