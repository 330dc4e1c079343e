#pragma once
// Inside the host only: the 'VIEW' resources of the export dialogs. A view lists the fields of the
// stored form of the panel's preferences, in stream order, and says which of them the dialog shows
// and how; the dialog reads and changes the panel's values through that stored form.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tessaryn/ids.h"

namespace host {

enum class FieldKind : std::uint8_t { kInt32, kBool16, kReal, kUID, kID };

struct ViewField {
  FieldKind kind;
  std::string_view label = {};                     // empty: not shown
  std::span<const std::string_view> choices = {};  // an int32 shown as one of these
  std::int32_t min = 0, max = 0;                   // the range of an int32 shown as a number
};

struct DialogView {
  ResourceID id;
  std::string_view title;
  InterfaceID preferences;  // on the panel
  InterfaceID pageRange;    // on the panel
  std::span<const ViewField> fields;
};

const DialogView* FindDialogView(PluginID module, FourCC type, ResourceID id);

// Where each field lies in the stored bytes; none when the bytes are too short for the view.
std::optional<std::vector<std::size_t>> FieldOffsets(const DialogView& view, std::size_t size);

}  // namespace host
