// Opening a document of data version 10.4 drops what an earlier overlay feature stored: its
// objects, its stored data and the references that lists kept to those objects.

#include <algorithm>
#include <array>

#include "lumapage/factory_record.h"
#include "lumapage/ids.h"
#include "lumapage/swf/swf_preview.h"
#include "tessaryn/conversion.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

constexpr std::array kOverlayClasses{ClassID{0x2054D}, ClassID{0x20550}, ClassID{0x20551}, ClassID{0x20552},
                                     ClassID{0x20553}};
constexpr ImplementationID kOverlayData{0x2059D};
constexpr ImplementationID kStoredUIDList{0x104};
constexpr VersionID kFrom{10, 4};
constexpr VersionID kTo{10, 5};

bool IsOverlayClass(ClassID cls) {
  return std::find(kOverlayClasses.begin(), kOverlayClasses.end(), cls) != kOverlayClasses.end();
}

// The context may come without a database; the session's conversion services are then asked for
// the one being converted. The result can still be null, which ConvertUIDList allows for.
IDataBase* DataBaseOf(const ConversionContext& context) {
  if (context.database) return context.database;
  Ref<IConversionServices> services = Query<IConversionServices>(GetExecutionContextSession());
  return services ? services->GetDataBaseBeingConverted() : nullptr;
}

class RemoveOverlayDataCodeConverter : public CConversionProvider {
 public:
  explicit RemoveOverlayDataCodeConverter(IBoss* boss) : CConversionProvider(boss, kPluginID) {}

  std::int32_t CountConversions() override { return 1; }
  void GetVersionRange(std::int32_t conversion, VersionID& from, VersionID& to) override {
    // There is a single conversion, numbered 0. Any other number leaves the range untouched here
    // and converts nothing below.
    if (conversion != 0) return;
    from = kFrom;
    to = kTo;
  }
  bool ShouldConvertImplementation(ImplementationID stored, const ConversionContext&,
                                   std::int32_t conversion) override {
    // Stored UID lists are taken in whoever owns them, since they may refer to overlay objects;
    // ConvertUIDList decides what changes.
    return conversion == 0 && (stored == kOverlayData || stored == kStoredUIDList);
  }
  bool ShouldConvertClass(ClassID stored, const ConversionContext&, std::int32_t conversion) override {
    return conversion == 0 && IsOverlayClass(stored);
  }
  void ConvertClass(ClassID& result, ClassID stored, const ConversionContext& context,
                    std::int32_t conversion) override {
    // The answer kInvalidClass drops the object; other classes keep their ID.
    result = ShouldConvertClass(stored, context, conversion) ? kInvalidClass : stored;
  }

  void ConvertImplementation(ImplementationID& result, ImplementationID stored,
                             const ConversionContext& context, std::int32_t conversion, IKXStream* in,
                             IKXStream* out) override {
    // Set first, so that the early return and the UID list branch keep the stored ID.
    result = stored;
    if (conversion != 0 || !in || !out) return;
    if (stored == kOverlayData) {
      UID dropped;
      // The UID is read just to move the input past it; nothing goes to the output.
      in->XferObject(dropped);
      result = kInvalidImpl;
    } else if (stored == kStoredUIDList) {
      ConvertUIDList(DataBaseOf(context), *in, *out);
    }
  }

 private:
  // The stored form is a flag, followed by the list only when the flag is true. Three UIDs of
  // which one is an overlay object are written as true and two UIDs; a list that held just an
  // overlay object becomes false with nothing after it.
  static void ConvertUIDList(IDataBase* database, IKXStream& in, IKXStream& out) {
    bool present = false;
    in.XferBool(present);
    if (!present) {
      out.XferBool(present);
      return;
    }
    PersistUIDList list(database);
    list.ReadWriteReference(&in);
    PersistUIDList kept(database);
    for (UID uid : list.Values())
      if (!database || !IsOverlayClass(database->GetClass(uid))) kept.push_back(uid);
    present = !kept.empty();
    out.XferBool(present);
    if (present) kept.ReadWriteReference(&out);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(RemoveOverlayDataCodeConverter, kRemoveOverlayDataCodeConverterImpl)

}  // namespace lumapage
