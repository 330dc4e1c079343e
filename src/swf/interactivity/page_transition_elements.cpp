#include "page_transition_elements.h"

#include <algorithm>
#include <array>
#include <set>

#include "element_scope.h"
#include "interactivity_manager.h"
#include "lumapage/item_geometry.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/session.h"

namespace lumapage {

namespace {

enum class Extra : std::uint8_t {
  kNone,
  kOrientation,  // "o": "h" for direction 11, else "v"
  kIris,         // "d": "i" for direction 9, else "o"
  kDirection,    // "d": the compass text
  kSplit,        // "d" and "o" for directions 13 to 16
  kZoomIn,       // "i" = "i", then "d"
  kZoomOut,      // "i" = "o", then "d"
};

struct TransitionKind {
  std::uint32_t kind;
  const char* element;
  Extra extra;
};
constexpr std::array kKinds{
    TransitionKind{0x205C8, "blinds", Extra::kOrientation},
    TransitionKind{0x205C9, "iris", Extra::kIris},
    TransitionKind{0x205CA, "comb", Extra::kOrientation},
    TransitionKind{0x205CB, "cover", Extra::kDirection},
    TransitionKind{0x205CC, "dissolve", Extra::kNone},
    TransitionKind{0x205CD, "fade", Extra::kNone},
    TransitionKind{0x205CE, "curl", Extra::kNone},
    TransitionKind{0x205CF, "push", Extra::kDirection},
    TransitionKind{0x205D0, "split", Extra::kSplit},
    TransitionKind{0x205D1, "uncover", Extra::kDirection},
    TransitionKind{0x205D2, "wipe", Extra::kDirection},
    TransitionKind{0x205D3, "zoom", Extra::kZoomIn},
    TransitionKind{0x205D4, "zoom", Extra::kZoomOut},
};

// Directions 1 to 8; every other code reads as "r".
constexpr std::array<const char*, 8> kCompass{"d", "l", "ld", "lu", "r", "rd", "ru", "u"};

const char* CompassText(std::int32_t direction) {
  return direction >= 1 && direction <= 8 ? kCompass[std::size_t(direction - 1)] : "r";
}

struct SplitDirection {
  std::int32_t direction;
  const char* d;
  const char* o;
};
constexpr std::array kSplits{
    SplitDirection{13, "i", "h"},
    SplitDirection{14, "o", "h"},
    SplitDirection{15, "i", "v"},
    SplitDirection{16, "o", "v"},
};

void AddExtra(Attributes& attributes, Extra extra, std::int32_t direction) {
  switch (extra) {
    case Extra::kNone: break;
    case Extra::kOrientation: attributes.Text("o", direction == 11 ? "h" : "v"); break;
    case Extra::kIris: attributes.Text("d", direction == 9 ? "i" : "o"); break;
    case Extra::kDirection: attributes.Text("d", CompassText(direction)); break;
    case Extra::kSplit:
      if (auto row = std::ranges::find(kSplits, direction, &SplitDirection::direction); row != kSplits.end())
        attributes.Text("d", row->d).Text("o", row->o);
      break;
    case Extra::kZoomIn: attributes.Text("i", "i").Text("d", CompassText(direction)); break;
    case Extra::kZoomOut: attributes.Text("i", "o").Text("d", CompassText(direction)); break;
  }
}

void WriteNone(IXMLOutStream& out) { WritePageTransition(out, {}, std::nullopt); }

}  // namespace

void WritePageTransition(IXMLOutStream& out, const PageTransitionValues& transition,
                         std::optional<std::uint32_t> frame) {
  Attributes attributes;
  if (frame) {
    attributes.Int("f", *frame);
  } else {
    attributes.Text("f", "-1");
  }
  // The runtime takes the time in milliseconds: speed 20 is a third of a second.
  if (transition.kind != kInvalidClass)
    attributes.Int("s", std::int64_t(double(transition.speed) / 60.0 * 1000.0));
  auto row = std::ranges::find(kKinds, transition.kind.Get(), &TransitionKind::kind);
  if (row == kKinds.end()) {
    WriteEmptyElement(out, "none", attributes);
    return;
  }
  AddExtra(attributes, row->extra, transition.direction);
  WriteEmptyElement(out, row->element, attributes);
}

void WriteTransitions(LumoInteractivityManagerImpl& manager, IXMLOutStream& out) {
  Ref<Facade::IPageTransitionFacade> facade = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
  const ClassID preference = manager.PageTransition();
  if (!facade) {
    WriteNone(out);
    return;
  }
  if (preference != kDocumentPageTransition) {
    Ref<IPageTransition> kind = facade->GetTransition(preference);
    if (!kind) {
      WriteNone(out);
      return;
    }
    WritePageTransition(
        out, {preference, kind->GetDefaultDirection(), std::uint32_t(kind->GetDefaultSpeed())}, std::nullopt);
    return;
  }

  const UIDList& exported = manager.Spreads();
  auto transitionOf = [&](const UIDRef& spread) -> std::optional<PageTransitionValues> {
    PageTransitionValues values;
    std::int32_t speed = 40;
    if (facade->GetPageTransition(spread, &values.kind, &values.direction, &speed) != kSuccess)
      return std::nullopt;
    values.speed = std::uint32_t(speed);
    return values;
  };
  ClassID common = kInvalidClass;
  if (facade->GetCommonPageTransition(MapItemsToParents(exported), common)) {
    std::optional<PageTransitionValues> values = transitionOf(GetParentItem(exported.GetRef(0)));
    if (values) {
      WritePageTransition(out, *values, std::nullopt);
    } else {
      WriteNone(out);
    }
    return;
  }
  // Each spread once, however many of its pages the list names.
  std::set<UID> written;
  for (std::size_t i = 0; i < exported.size(); ++i) {
    const UIDRef spread = GetParentItem(exported.GetRef(i));
    if (!written.insert(spread.uid).second) continue;
    std::optional<PageTransitionValues> values = transitionOf(spread);
    if (!values) {
      WriteNone(out);
      continue;
    }
    if (const std::vector<std::uint32_t>* frames = manager.FramesOfSpread(spread.uid))
      for (std::uint32_t frame : *frames) WritePageTransition(out, *values, frame);
  }
}

}  // namespace lumapage
