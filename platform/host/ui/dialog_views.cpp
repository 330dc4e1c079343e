/*
 * Describes the two export dialogs as constant tables and answers lookups into them. Each table
 * entry gives a field's stored kind and, if it is shown, its label and its choices or range.
 * Entries stand in stream order, so their order and kinds alone decide where a value lies.
 * FindDialogView picks the table for a resource, and FieldOffsets adds up the sizes of its entries
 * to locate each field in the stored bytes.
 */
#include "ui/dialog_views.h"

#include <array>

#include "tessaryn/dialog.h"

namespace host {
namespace {

using Choices = std::span<const std::string_view>;
// In this and the lists below, a name's position is the stored value: a JPEG quality of 3 shows as
// "high". Reordering a list would change what existing values mean.
constexpr std::array<std::string_view, 3> kCompressions{"JPEG", "lossless", "automatic"};
constexpr std::array<std::string_view, 5> kQualities{"minimum", "low", "medium", "high", "maximum"};
constexpr std::array<std::string_view, 4> kResampling{"none", "downsample", "subsample", "bicubic"};
constexpr std::array<std::string_view, 4> kTexts{"outlines where marked", "raster", "outlines", "live text"};
constexpr std::array<std::string_view, 2> kInteractivity{"interactive", "appearance only"};
constexpr std::array<std::string_view, 3> kSizeModes{"fit a preset", "fit width and height", "scale"};
constexpr std::array<std::string_view, 8> kPresets{"1280 x 800", "1240 x 620", "1024 x 768", "984 x 588",
                                                   "800 x 600",  "760 x 420",  "640 x 480",  "600 x 300"};
constexpr std::array<std::string_view, 2> kOffOn{"off", "on"};
constexpr std::array<std::string_view, 4> kImageFormats{"JPEG", "GIF", "PNG", "automatic"};

// Leaves `choices` empty, which is how the dialog tells a number with a range from a choice.
constexpr ViewField Int(std::string_view label, std::int32_t min, std::int32_t max) {
  return {FieldKind::kInt32, label, {}, min, max};
}
constexpr ViewField Choice(std::string_view label, Choices choices) {
  return {FieldKind::kInt32, label, choices};
}
constexpr ViewField Flag(std::string_view label) { return {FieldKind::kBool16, label}; }
// A hidden field still needs its true kind, because its size moves the offsets of the fields after
// it.
constexpr ViewField Hidden(FieldKind kind) { return {kind}; }

// Both stored forms go on, after their image format, with the raster settings and the page choice.
#define RASTER_FIELDS                                                                                \
  Choice("JPEG quality", kQualities), Int("Resolution", 72, 300), Choice("Resampling", kResampling), \
      Hidden(FieldKind::kInt32), Flag("Export spreads"), Flag("Rasterize pages")

// The output size record: mode, preset, width, height, scale.
#define OUTPUT_SIZE_FIELDS                                                                                 \
  Choice("Size", kSizeModes), Choice("Preset", kPresets), Int("Width", 10, 4096), Int("Height", 10, 4096), \
      Hidden(FieldKind::kReal)

// Packed without padding: the raster settings start at 4, "Text" lies at 24, the first real at 34
// and "Interactivity" at 42. The whole form takes 100 bytes.
constexpr std::array kSWFFields{
    Choice("Raster compression", kCompressions),
    RASTER_FIELDS,
    Choice("Text", kTexts),
    Flag("Book"),
    Hidden(FieldKind::kBool16),
    Hidden(FieldKind::kBool16),
    Hidden(FieldKind::kReal),
    Choice("Interactivity", kInteractivity),
    Int("Curve quality", 0, 10),
    Hidden(FieldKind::kUID),
    Flag("HTML page"),
    Flag("View after export"),
    OUTPUT_SIZE_FIELDS,
    Flag("Network access"),
    Flag("Preloader"),
    Int("Frame rate", 1, 48),
    Flag("Transparent background"),
    Choice("Flatten transparency", kOffOn),
    Hidden(FieldKind::kID),
};

// Not a prefix of the SWF form: after the raster settings "Interactivity" comes at 24 and "Text"
// at 28. The form takes 66 bytes.
constexpr std::array kZDLFields{
    Choice("Image format", kImageFormats),
    RASTER_FIELDS,
    Choice("Interactivity", kInteractivity),
    Choice("Text", kTexts),
    Hidden(FieldKind::kBool16),
    Choice("Flatten transparency", kOffOn),
    Hidden(FieldKind::kUID),
    OUTPUT_SIZE_FIELDS,
};
#undef OUTPUT_SIZE_FIELDS
#undef RASTER_FIELDS

// The module's preferences and page ranges on the panel.
constexpr InterfaceID kSWFPreferences{0x20504};
constexpr InterfaceID kSWFPageRange{0x2050E};
constexpr InterfaceID kZDLPreferences{0x2050C};
constexpr InterfaceID kZDLPageRange{0x2050F};

// The spans point into the static arrays above, so a view may be kept by pointer or reference for
// the whole run.
const std::array kViews{
    DialogView{ResourceID{1000}, "SWF export", kSWFPreferences, kSWFPageRange, kSWFFields},
    DialogView{ResourceID{2000}, "ZDL export", kZDLPreferences, kZDLPageRange, kZDLFields},
};

constexpr std::size_t SizeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::kBool16: return 2;
    case FieldKind::kReal: return 8;
    default: return 4;
  }
}

}  // namespace

const DialogView* FindDialogView(PluginID module, FourCC type, ResourceID id) {
  if (module != kExportDialogModule || type != kViewResourceType) return nullptr;
  for (const DialogView& view : kViews)
    if (view.id == id) return &view;
  return nullptr;
}

// The result has one offset per field, hidden ones included, so it shares its index with
// `view.fields`. Bytes beyond the last field are accepted: the SWF view takes 100 or more and
// refuses 99.
std::optional<std::vector<std::size_t>> FieldOffsets(const DialogView& view, std::size_t size) {
  std::vector<std::size_t> offsets;
  std::size_t at = 0;
  for (const ViewField& field : view.fields) {
    offsets.push_back(at);
    at += SizeOf(field.kind);
  }
  if (at > size) return std::nullopt;
  return offsets;
}

}  // namespace host
