#include "tessaryn/export_provider.h"

#include <vector>

#include "../object_model/host_registry.h"
#include "tessaryn/stream.h"

namespace host {
namespace {

struct ExportSignalState {
  std::vector<testing::ExportSignal> recorded;
  ErrorCode beforeAnswer = kSuccess;
};
ExportSignalState& Signals() {
  static ExportSignalState state;
  return state;
}

class ExportPageRangePrefs : public CKXUnknown<IExportPageRangePrefs> {
 public:
  explicit ExportPageRangePrefs(IBoss* boss) : CKXUnknown(boss) {}

  void SetRangeKind(std::int32_t kind) override {
    if (kind == kind_) return;
    PreDirty();
    kind_ = kind;
  }
  void SetRange(KXString range) override {
    if (range == range_) return;
    PreDirty();
    range_ = std::move(range);
  }
  std::int32_t GetRangeKind() const override { return kind_; }
  KXString GetRange() const override { return range_; }
  void CopyFrom(const IExportPageRangePrefs* other) override {
    if (!other) return;
    SetRangeKind(other->GetRangeKind());
    SetRange(other->GetRange());
  }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferInt32(kind_);
    range_.ReadWrite(stream);
  }

 private:
  std::int32_t kind_ = std::int32_t(PageRangeKind::kAllPages);
  KXString range_;
};

}  // namespace

TESSARYN_HOST_IMPLEMENTATION(ExportPageRangePrefs, kExportPageRangePrefsImpl.Get(), true)

namespace {
HostDeclaration pageRangeDefaults{[] {
  DeclareDefaultImplementation(IExportPageRangePrefs::kDefaultIID, kExportPageRangePrefsImpl);
  DeclareDefaultImplementation(IExportPageRangePrefs::kZDLIID, kExportPageRangePrefsImpl);
}};
}  // namespace

}  // namespace host

ErrorCode CExportProvider::SendSignal(ServiceID signal, IDocument*, const TsFile& file,
                                      const KXString& format, ExportUIFlags flags, std::int32_t) {
  auto& state = host::Signals();
  state.recorded.push_back({signal, file.Path().string(), format.GetUTF8String(), flags});
  return signal == kBeforeExportSignal ? state.beforeAnswer : kSuccess;
}

namespace host::testing {
const std::vector<ExportSignal>& RecordedExportSignals() { return Signals().recorded; }
void ClearExportSignals() { Signals().recorded.clear(); }
void SetBeforeExportAnswer(ErrorCode answer) { Signals().beforeAnswer = answer; }
}  // namespace host::testing
