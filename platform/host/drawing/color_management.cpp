// The colour spaces of the document's colour management: the blending space of its transparency and
// the spaces that colour-managed items carry.

#include "tessaryn/color_management.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "drawing/drw_client.h"
#include "drw/drw_interfaces.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/media.h"
#include "zov/zov_handle.h"

namespace host::drawing {
namespace {

inline constexpr ImplementationID kColorManagementUtils{0x7F5001A0};
constexpr std::uint32_t kSRGBTag = 0x73524742;  // 'sRGB'

// Hands out colour spaces as ZOV objects detached from their local holders, so the reference
// passes to the caller. Null means that none could be made.
class ColorManagementUtils : public CKXUnknown<IColorManagementUtils> {
 public:
  explicit ColorManagementUtils(IBoss* boss) : CKXUnknown(boss) {}

  ZOVObject NewBlendingColorSpace(IDataBase* document) const override {
    const auto* colors = Colors();
    if (!document || !colors) return nullptr;
    zov::Object profile, space;
    // Each call must both report no error and give an object before the next uses it. If either
    // step fails, the device RGB space below is used instead of giving up.
    if (!zov::CZOVError(colors->GetStandardProfile(kSRGBTag, profile.Out())) && profile &&
        !zov::CZOVError(colors->NewCalColorSpace(profile.get(), 0, space.Out())) && space)
      return space.Detach();
    // Shared before it is detached, so that the caller gets a reference of its own to a space that
    // is also held elsewhere.
    ZOVObject device = RGBColorSpace();
    return device ? zov::Object::Share(device).Detach() : nullptr;
  }

  // A placed image carries the colour space of its file.
  ZOVObject NewItemColorSpace(const UIDRef& item) const override {
    Ref<IPlacedImage> placed = Query<IPlacedImage>(item);
    Ref<ILinkedFile> linked = Query<ILinkedFile>(item);
    // The procedure table is asked for after BindDRW has succeeded, as in Colors().
    const auto* images = BindDRW() ? zov::GetTable<drw::ImageProcs>() : nullptr;
    if (!placed || !linked || !images) return nullptr;
    // A file that cannot be opened gives no bytes, which the test below turns into null.
    std::ifstream in(linked->GetFile().Path(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    zov::Object image, space;
    // The order matters: the bytes are decoded if there are any, and the image is asked for its
    // space once decoding has worked.
    if (bytes.empty() || zov::CZOVError(images->Decode(bytes.data(), bytes.size(), image.Out())) ||
        zov::CZOVError(images->GetColorSpace(image.get(), space.Out())))
      return nullptr;
    return space.Detach();
  }

 private:
  static const drw::ColorSpaceProcs* Colors() {
    return BindDRW() ? zov::GetTable<drw::ColorSpaceProcs>() : nullptr;
  }
};
TESSARYN_HOST_IMPLEMENTATION(ColorManagementUtils, kColorManagementUtils, false)

HostDeclaration colorManagement{[] {
  DeclareHostAddIn(kUtilsClass, {{IColorManagementUtils::kDefaultIID, kColorManagementUtils}});
}};

}  // namespace
}  // namespace host::drawing
