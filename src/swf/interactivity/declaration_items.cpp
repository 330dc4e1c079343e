/*
 * Writes the declarations of interactive objects into the description. Most values were captured
 * when the item was registered, but state lists, motion settings and media flags are read from the
 * document during Emit, so the document must still be available then. Media and sound items also
 * copy their linked files into the assets at that moment, and a failed copy is the one way an Emit
 * here returns an error. The two lookup functions tell motions and videos which state or animated
 * group surrounds them.
 */
#include "declaration_items.h"

#include <fmt/core.h>

#include <cmath>

#include "interactivity_manager.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/naming.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {

namespace {

constexpr ClassID kGroupClass{0x401};
// A placement component closer than this to its identity value is not written.
constexpr double kMatrixTolerance = 1e-8;

// "MSO" + the object's UID made an identifier, and the identifier of its state.
void AddContainingState(Attributes& attributes, const UIDRef& item, const ContainingState& state) {
  // The state carries only the object's UID; the object lies in the same document as the item, so
  // the item's database completes the reference.
  const UIDRef object{item.database, state.object};
  attributes.Text("ms", MakeUIDIdentifier("MSO", object));
  attributes.Text("mt", MakeItemIdentifier(object, "MSO", state.state));
}

}  // namespace

// The path runs from the outermost object to the innermost, so its last entry is the answer. For
// the path (10, 1), (24, 3) the result is object 24 in state 3.
std::optional<ContainingState> InnermostContainingState(const UIDRef& item) {
  Ref<IMultiStateUtils> utils = UtilsBoss::QueryUtils<IMultiStateUtils>();
  if (!utils) return std::nullopt;
  auto path = utils->GetStatePath(item);
  if (path.empty()) return std::nullopt;
  return ContainingState{path.back().first, path.back().second};
}

// Climbs from group to enclosing group until one carries an animation. The item itself is not
// tested, only what encloses it.
bool IsInsideAnimatedItem(const UIDRef& item) {
  Ref<IMultiStateUtils> utils = UtilsBoss::QueryUtils<IMultiStateUtils>();
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  if (!utils) return false;
  UIDRef current = item;
  for (;;) {
    UIDRef enclosing;
    // An invalid result or one equal to the current item ends the climb; without the second test
    // the loop could stay on the same item forever.
    if (!utils->FindEnclosing(current, kGroupClass, enclosing) || !enclosing.IsValid() ||
        enclosing == current)
      return false;
    if (tests && tests->IsAnimatableContainer(enclosing) && animation && animation->HasAnimation(enclosing))
      return true;
    current = enclosing;
  }
}

ErrorCode MSOActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  // Opened before the state list is queried, so the object is declared either way, and the scope
  // closes the element on each return.
  ElementScope element(out, "MSO", Attributes().Text("t", identifier_).Int("f", frame_));
  // An object registered without a state list is declared without states.
  Ref<IMultiStateObject> states = Query<IMultiStateObject>(object_);
  if (!states) return kSuccess;
  for (std::int32_t position = 0, count = states->GetStateCount(); position < count; ++position) {
    // The state's number and its position differ in use: the number makes the identifier that
    // other elements refer to, the position becomes the index. States numbered 4 and 7 get indexes
    // 0 and 1 and keep identifiers made from 4 and 7.
    const std::int32_t state = states->GetStateNumberAt(position);
    WriteEmptyElement(out, "State",
                      Attributes().Text("id", MakeItemIdentifier(object_, "MSO", state)).Int("i", position));
  }
  return kSuccess;
}

ErrorCode ObjectPropertyActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  // The manager registers this item only for objects that start hidden, hence the constant "hi".
  WriteEmptyElement(out, "ObjP", Attributes().Text("n", identifier_).Int("f", frame_).Bool("hi", true));
  return kSuccess;
}

ErrorCode HyperlinkActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  Attributes attributes;
  // Hyperlinks act on "u", the letter that button actions use for release.
  attributes.Int("f", frame_).Text("t", identifier_).Text("e", "u");
  switch (kind_) {
    case HyperlinkKind::kURL: WriteEmptyElement(out, "URL", attributes.Text("u", url_)); break;
    case HyperlinkKind::kPage: WriteEmptyElement(out, "GoTo", attributes.Int("i", destinationFrame_)); break;
  }
  return kSuccess;
}

ErrorCode BMActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  // The "c" attribute holds the class name that MakeBlendModeClassName also gives to the mode's
  // shader data.
  WriteEmptyElement(out, "BM", Attributes().Int("f", frame_).Text("t", identifier_).Text("c", className_));
  return kSuccess;
}

ErrorCode GZBActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  Attributes attributes;
  attributes.Int("f", frame_).Text("t", identifier_).Text("c", className_);
  // Without parameters the element has no children and is written in its empty form.
  if (parameters_.empty()) {
    WriteEmptyElement(out, "GZB", attributes);
    return kSuccess;
  }
  ElementScope element(out, "GZB", attributes);
  for (const GZBParameter& parameter : parameters_) {
    if (parameter.values.empty()) continue;
    Attributes values;
    // Each parameter states its number of values and then lists them by index: the values 0.5 and
    // 2 give "o" as 2, "v0" as 0.5 and "v1" as 2.
    values.Text("t", "f").Text("n", parameter.name).Int("o", std::int64_t(parameter.values.size()));
    for (std::size_t k = 0; k < parameter.values.size(); ++k)
      values.Real(fmt::format("v{}", k), parameter.values[k]);
    WriteEmptyElement(out, "Param", values);
  }
  return kSuccess;
}

ErrorCode MotionItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  Attributes attributes;
  attributes.Int("f", frame_).Text("t", identifier_).Text("c", dataClassName_).Text("id", motionName_);
  // "st" marks a motion that lies inside a state or an animated group. The state is looked for
  // first, because it also adds the identifiers of the object and the state; the group adds only
  // the flag.
  if (std::optional<ContainingState> state = InnermostContainingState(item_)) {
    AddContainingState(attributes, item_, *state);
    attributes.Bool("st", true);
  } else if (IsInsideAnimatedItem(item_)) {
    attributes.Bool("st", true);
  }
  if (Ref<IAnimationAttributeData> data = Query<IAnimationAttributeData>(item_)) {
    // Looping overrides the play count, and a count below 2 is not written.
    if (data->GetLoop()) {
      attributes.Bool("lp", true);
    } else if (const std::int32_t count = data->GetPlayCount(); count >= 2) {
      attributes.Int("ct", count);
    }
    if (data->GetAnimateMode() == 1) attributes.Bool("r", true);
    if (data->GetHideInitially()) attributes.Bool("hi", true);
    if (data->GetHideAfter()) attributes.Bool("ha", true);
  }
  WriteEmptyElement(out, "Motion", attributes);
  return kSuccess;
}

ErrorCode MediaItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  Attributes attributes;
  attributes.Int("f", frame_);
  KXString url;
  Ref<IMediaUtils> media = UtilsBoss::QueryUtils<IMediaUtils>();
  // Media played from a URL needs no copied file; the address is written as "u" in place of the
  // asset path "rp".
  if (media && media->PlaysFromURL(item_, url)) {
    attributes.Text("u", url);
  } else {
    AssetName asset;
    AssetStatus status = AssetStatus::kWritten;
    // Without an asset manager nothing is copied and the path stays empty, whereas SoundItem
    // treats the same case as an error.
    const ErrorCode copied = assets_ ? assets_->CopyLinkedFileAsset(asset, item_, status) : kSuccess;
    // A linked file that does not exist still declares the media, with an empty path.
    if (copied == 0x2053D) {
      asset.path = KXString();
    } else if (copied != kSuccess) {
      // Returned before the element is opened, so failed media leaves no partial element behind.
      return copied;
    }
    attributes.Text("rp", asset.path);
  }
  attributes.Text("n", AppendUIDToName(NamePrefix(), item_)).Text("p", identifier_);
  // The subclass adds its attributes here, because the scope below writes the opening tag with
  // whatever the list holds.
  AddAttributes(attributes);

  ElementScope element(out, ElementName(), attributes);
  static constexpr const char* kComponents[] = {"a", "b", "c", "d", "e", "f"};
  static constexpr double kIdentity[] = {1, 0, 0, 1, 0, 0};
  Attributes matrix;
  // Only components that differ from the identity are written: a placement of 0.5, 0, 0, 0.5, 30,
  // 0 yields "a", "d" and "e". The Matrix element itself is written even when it has no
  // attributes.
  for (int i = 0; i < 6; ++i)
    if (std::abs(placement_[i] - kIdentity[i]) >= kMatrixTolerance)
      matrix.Real(kComponents[i], placement_[i]);
  WriteEmptyElement(out, "Matrix", matrix);
  return kSuccess;
}

void VideoItem::AddAttributes(Attributes& attributes) const {
  attributes.Real("w", width_).Real("h", height_);
  Ref<IMediaAttributes> media = Query<IMediaAttributes>(item_);
  // The rollover setting belongs to the controller skin, so it is written only with one; a flag
  // that can't be read counts as false.
  if (!skin_.empty()) {
    bool rollover = false;
    if (!media || media->GetFlag(media_keys::kControllerOnRollover, rollover) != kSuccess) rollover = false;
    attributes.Text("skin", skin_).Bool("soro", rollover);
  }
  bool loop = false;
  // Written with its value, true or false, when the flag can be read, and omitted otherwise.
  if (media && media->GetFlag(media_keys::kLoop, loop) == kSuccess) attributes.Bool("lp", loop);
  if (std::optional<ContainingState> state = InnermostContainingState(item_))
    AddContainingState(attributes, item_, *state);
}

ErrorCode SoundItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl&) {
  AssetName asset;
  AssetStatus status = AssetStatus::kWritten;
  const ErrorCode copied = assets_ ? assets_->CopyLinkedFileAsset(asset, item_, status) : ErrorCode(0x20501);
  // A sound whose file is missing is left out.
  if (copied == 0x2053D) return kSuccess;
  if (copied != kSuccess) return copied;
  Attributes attributes;
  attributes.Text("rp", asset.path).Text("n", AppendUIDToName("Snd", item_));
  if (Ref<IMediaAttributes> media = Query<IMediaAttributes>(item_)) {
    // Both flags fall back to false when they are not set, so media attributes always produce the
    // pair.
    attributes.Bool("spt", media->GetFlagOr(media_keys::kPlayOnPageTurn, false));
    attributes.Bool("lp", media->GetFlagOr(media_keys::kLoop, false));
  }
  WriteEmptyElement(out, "Sound", attributes);
  return kSuccess;
}

}  // namespace lumapage
