#pragma once
// Export providers: the providers of the export service, each offering formats by name. The host
// hands the chosen one a lazy file stream, which creates nothing before the provider writes.

#include <cstdint>
#include <string>
#include <vector>

#include "tessaryn/kx_string.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

class IDocument;

// The signals that an export provider sends around one export.
inline constexpr ServiceID kBeforeExportSignal{0x16305};  // non-zero vetoes the export
inline constexpr ServiceID kAfterExportSignal{0x16306};
inline constexpr ServiceID kFailedExportSignal{0x16307};

// What an export may show: 0 nothing, 1 progress only, 2 its dialog and alerts.
enum class ExportUIFlags : std::int32_t { kNone = 0, kProgressOnly = 1, kInteractive = 2 };

class IExportProvider : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001070};

  // Exports `document` (or the items of `target`, when given) into `stream`; the result is the
  // global error code.
  virtual void ExportToStream(IKXStream* stream, IDocument* document, IKXUnknown* target,
                              const KXString& format, ExportUIFlags flags) = 0;
  virtual bool CanExportFormat(IDocument* document, IKXUnknown* target, const KXString& format) = 0;
  virtual std::int32_t CountFormats() = 0;
  virtual KXString GetNthFormatName(std::int32_t n) = 0;
  virtual KXString GetFormatExtension(const KXString& format) = 0;
  virtual ScriptID GetFormatScriptID(const KXString& format) = 0;

 protected:
  ~IExportProvider() = default;
};

class CExportProvider : public CKXUnknown<IExportProvider> {
 public:
  explicit CExportProvider(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t CountFormats() override { return 0; }
  KXString GetNthFormatName(std::int32_t) override { return {}; }
  KXString GetFormatExtension(const KXString&) override { return {}; }
  ScriptID GetFormatScriptID(const KXString&) override { return {}; }

  // Tells the responders of `signal` about the export of `file`; answers 0 to let it go on.
  ErrorCode SendSignal(ServiceID signal, IDocument* document, const TsFile& file, const KXString& format,
                       ExportUIFlags flags, std::int32_t mode);
};

// The page range of an export: beside the export preferences on the application workspace, the
// export commands and the set-preferences commands (one interface ID for each format).
enum class PageRangeKind : std::int32_t { kAllPages = 0, kRangeText = 1, kSelection = 3 };

class IExportPageRangePrefs : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2050E};
  static constexpr InterfaceID kZDLIID{0x2050F};

  virtual void SetRangeKind(std::int32_t kind) = 0;
  virtual void SetRange(KXString range) = 0;
  virtual std::int32_t GetRangeKind() const = 0;
  virtual KXString GetRange() const = 0;
  virtual void CopyFrom(const IExportPageRangePrefs* other) = 0;

 protected:
  ~IExportPageRangePrefs() = default;
};
// The host's persistent implementation of both page ranges.
inline constexpr ImplementationID kExportPageRangePrefsImpl{0x7F200100};

namespace host::testing {
struct ExportSignal {
  ServiceID signal;
  std::string file;
  std::string format;
  ExportUIFlags flags;
};
const std::vector<ExportSignal>& RecordedExportSignals();
void ClearExportSignals();
// The answer of every further before-export signal.
void SetBeforeExportAnswer(ErrorCode answer);
}  // namespace host::testing
