#include "lumapage/factory_record.h"
#include "lumapage/frame_ids.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// The user texts of the plug-in's error codes, from its string table.
class LumapageErrorStringService : public CErrorStringService {
 public:
  explicit LumapageErrorStringService(IBoss* boss)
      : CErrorStringService(boss, kPluginID, kErrorStringTable) {}
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumapageErrorStringService, kLumapageErrorStringServiceImpl)

}  // namespace lumapage
