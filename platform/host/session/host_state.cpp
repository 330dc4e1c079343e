// The host state of the utility boss.

#include "tessaryn/host_state.h"

#include "object_model/host_classes.h"
#include "object_model/host_registry.h"

namespace host {
namespace {

inline constexpr ImplementationID kHostStateUtilsImpl{0x7F200020};

bool readingInterchange = false;
bool converting = false;

class HostStateUtils : public CKXUnknown<IHostStateUtils> {
 public:
  explicit HostStateUtils(IBoss* boss) : CKXUnknown(boss) {}
  bool IsReadingInterchange() const override { return readingInterchange; }
  bool IsConverting() const override { return converting; }
  void SetReadingInterchange(bool on) override { readingInterchange = on; }
  void SetConverting(bool on) override { converting = on; }
};
TESSARYN_HOST_IMPLEMENTATION(HostStateUtils, kHostStateUtilsImpl, false)

HostDeclaration hostState{[] {
  DeclareHostAddIn(kUtilsClass, {{IHostStateUtils::kDefaultIID, kHostStateUtilsImpl}});
}};

}  // namespace
}  // namespace host
