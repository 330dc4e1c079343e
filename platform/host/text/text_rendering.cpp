// The application's text rendering settings, one of which is in use.

#include "tessaryn/text_rendering.h"

#include <array>

#include "drawing/drawing_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/stream.h"

namespace host::text {
namespace {

const std::array<TextRenderingSetting, 2> kSettings{{
    {"standard", false},
    {"compact-font", true},
}};

class TextRenderingPrefs : public CKXUnknown<ITextRenderingPrefs> {
 public:
  explicit TextRenderingPrefs(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetEntryCount() const override { return std::int32_t(kSettings.size()); }
  const TextRenderingSetting* GetEntry(std::int32_t index) const override {
    return index >= 0 && index < GetEntryCount() ? &kSettings[std::size_t(index)] : nullptr;
  }
  std::int32_t GetCurrentIndex() const override { return current_; }
  bool SetCurrentIndex(std::int32_t index) override {
    if (!GetEntry(index)) return false;
    if (index == current_) return true;
    PreDirty();
    current_ = index;
    return true;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferInt32(current_);
    // A stored index that names no setting (written by a later version) is the standard one.
    if (!GetEntry(current_)) current_ = 0;
  }

 private:
  std::int32_t current_ = 0;
};
TESSARYN_HOST_IMPLEMENTATION(TextRenderingPrefs, impl::kTextRenderingPrefs, true)

HostDeclaration textRenderingPrefs{[] {
  DeclareHostAddIn(kApplicationWorkspaceClass,
                   {{ITextRenderingPrefs::kDefaultIID, impl::kTextRenderingPrefs}});
}};

}  // namespace
}  // namespace host::text
