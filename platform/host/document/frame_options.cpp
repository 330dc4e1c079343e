// How a text frame sets its lines: across, or in columns from the right; and in which direction.

#include "tessaryn/frame_options.h"

#include "document/document_ids.h"
#include "object_model/host_registry.h"

namespace host {
namespace {

class TextFrameOptions : public CKXUnknown<ITextFrameOptions> {
 public:
  explicit TextFrameOptions(IBoss* boss) : CKXUnknown(boss) {}
  bool IsVertical() const override { return vertical_; }
  void SetVertical(bool vertical) override {
    if (vertical == vertical_) return;
    PreDirty();
    vertical_ = vertical;
  }
  bool IsRightToLeft() const override { return rightToLeft_; }
  void SetRightToLeft(bool rightToLeft) override {
    if (rightToLeft == rightToLeft_) return;
    PreDirty();
    rightToLeft_ = rightToLeft;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferBool(vertical_);
    stream->XferBool(rightToLeft_);
  }

 private:
  bool vertical_ = false;
  bool rightToLeft_ = false;
};
TESSARYN_HOST_IMPLEMENTATION(TextFrameOptions, impl::kTextFrameOptions, true)

}  // namespace
}  // namespace host
