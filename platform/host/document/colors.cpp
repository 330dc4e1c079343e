// Colour objects and the interface colours.

#include "tessaryn/colors.h"

#include <algorithm>
#include <cmath>

#include "document/document_ids.h"
#include "document/document_model.h"
#include "document/model_fields.h"
#include "object_model/host_registry.h"

namespace host {
namespace {

class ColorData : public CKXUnknown<IColorData> {
 public:
  explicit ColorData(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetModel() const override { return kRGBModel; }
  RGBColor GetComponents() const override { return rgb_; }
  void SetComponents(const RGBColor& rgb) override {
    // NaN has to be caught before the clamp, which would pass it through. Infinity also becomes 0,
    // not 1; finite values go to the nearer end, so 1.7 gives 1 and -0.2 gives 0.
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    SetField(this, rgb_, RGBColor{unit(rgb.red), unit(rgb.green), unit(rgb.blue)});
  }
  // One routine both reads and writes, so the order red, green, blue is the stored form; changing
  // it would swap components in saved documents.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferRealNumber(rgb_.red);
    stream->XferRealNumber(rgb_.green);
    stream->XferRealNumber(rgb_.blue);
  }

 private:
  RGBColor rgb_;
};
TESSARYN_HOST_IMPLEMENTATION(ColorData, impl::kColorData, true)

class InterfaceColors : public CKXUnknown<IInterfaceColors> {
 public:
  explicit InterfaceColors(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t CountInterfaceColors() const override { return std::int32_t(std::size(kInterfaceColors)); }
  RGBColor GetInterfaceColor(std::int32_t index) const override {
    // An index outside the table yields a default colour, whereas InterfaceColorAt wraps around.
    if (index < 0 || index >= CountInterfaceColors()) return {};
    const InterfaceColor& c = kInterfaceColors[index];
    // Table entries run from 0 to 255 and components from 0 to 1: 51 becomes 0.2.
    return {c.red / 255.0, c.green / 255.0, c.blue / 255.0};
  }
  std::int32_t FindInterfaceColor(std::string_view name) const override {
    for (std::int32_t i = 0; i < CountInterfaceColors(); ++i)
      if (kInterfaceColors[i].name == name) return i;
    return -1;
  }
  bool GetColorComponents(IDataBase* database, UID color, RGBColor& rgb) const override {
    // Cleared first, so that on a false answer the caller holds a default colour and not its
    // earlier value.
    rgb = {};
    Ref<IColorData> data =
        database && database->IsValidUID(color) ? Query<IColorData>(UIDRef{database, color}) : nullptr;
    if (!data) return false;
    rgb = data->GetComponents();
    return true;
  }
};
TESSARYN_HOST_IMPLEMENTATION(InterfaceColors, impl::kInterfaceColors, false)

template <class Interface>
InterfaceBinding Bind(ImplementationID implementation) {
  return {Interface::kDefaultIID, implementation};
}

HostDeclaration colorClasses{[] {
  DeclareHostClass({kColorClass, kInvalidClass, {Bind<IColorData>(impl::kColorData)}});
  DeclareHostAddIn(kUtilsClass, {Bind<IInterfaceColors>(impl::kInterfaceColors)});
}};

}  // namespace

// Makes a new object on each call, even for equal colours. The database must not be null, and the
// caller has to store the UID somewhere.
UID MakeColor(IDataBase* database, const RGBColor& rgb) {
  UID color = database->NewUID(kColorClass);
  At<IColorData>(database, color)->SetComponents(rgb);
  return color;
}

RGBColor InterfaceColorAt(std::int32_t index) {
  const std::int32_t count = std::int32_t(std::size(kInterfaceColors));
  // The remainder of a negative index is negative in C++, hence the second step: with 10 colours,
  // -1 gives -1, then 9, while 12 gives 2.
  const InterfaceColor& c = kInterfaceColors[((index % count) + count) % count];
  return {c.red / 255.0, c.green / 255.0, c.blue / 255.0};
}

}  // namespace host
