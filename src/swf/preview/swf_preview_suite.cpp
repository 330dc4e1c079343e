// The SWF preview selection suite: the abstract side hands the call to the one concrete suite that
// answers it; the layout side exports the selected items.

#include <vector>

#include "lumapage/factory_record.h"
#include "lumapage/ids.h"
#include "swf_preview_export.h"
#include "tessaryn/selection.h"

namespace lumapage {
namespace {

class SWFPreviewSuiteASB : public CKXUnknown<ISWFPreviewSuite> {
 public:
  explicit SWFPreviewSuiteASB(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode PreviewSelection(const TsFile& file, const ISWFExportPreferences* preferences,
                             bool& warned) override {
    Ref<IConcreteSuiteList> list = Query<IConcreteSuiteList>(this);
    if (!list) return kSuccess;
    const std::vector<Ref<IKXUnknown>> suites = list->QueryConcreteSuites(kSWFPreviewSuiteIID);
    // Several answering suites would each export the selection: none is chosen.
    if (suites.size() != 1) return kSuccess;
    return static_cast<ISWFPreviewSuite*>(suites.front().get())->PreviewSelection(file, preferences, warned);
  }
};

class SWFPreviewSuiteLayoutCSB : public CKXUnknown<ISWFPreviewSuite> {
 public:
  explicit SWFPreviewSuiteLayoutCSB(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode PreviewSelection(const TsFile& file, const ISWFExportPreferences* preferences,
                             bool& warned) override {
    warned = false;
    Ref<ILayoutTarget> target = Query<ILayoutTarget>(this);
    UIDList items = target ? target->GetItemList() : UIDList();
    if (items.empty()) return kSuccess;
    return RunPreviewExport(file, {std::move(items), preferences, true, false}, warned);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFPreviewSuiteASB, kSWFPreviewSuiteASBImpl)
LUMAPAGE_IMPLEMENTATION(SWFPreviewSuiteLayoutCSB, kSWFPreviewSuiteLayoutCSBImpl)

}  // namespace lumapage
