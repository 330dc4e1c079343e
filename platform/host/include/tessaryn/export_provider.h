#pragma once
// Export providers: a plug-in's export formats, found by format name through the service registry.

#include <cstdint>

#include "tessaryn/database.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/session.h"

class IKXStream;

// The export signals that an export provider sends around one export.
inline constexpr ServiceID kBeforeExportSignal{0x16305};  // non-zero vetoes the export
inline constexpr ServiceID kAfterExportSignal{0x16306};
inline constexpr ServiceID kFailedExportSignal{0x16307};

// UI flags of an export.
inline constexpr std::uint32_t kExportUINone = 0;
inline constexpr std::uint32_t kExportUIProgress = 1;
inline constexpr std::uint32_t kExportUIInteractive = 2;

class IExportProvider : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000210};

  // Opens a lazy write stream on `file` (which creates nothing before its first write) and exports into it.
  virtual void ExportToFile(const TsFile& file, IDataBase* document, IKXUnknown* target,
                            const KXString& format, std::uint32_t uiFlags) = 0;
  virtual void ExportToStream(IKXStream* stream, IDataBase* document, IKXUnknown* target,
                              const KXString& format, std::uint32_t uiFlags) = 0;
  virtual bool CanExportFormat(IKXUnknown* document, IKXUnknown* target, const KXString& format) = 0;
  virtual std::int32_t CountFormats() = 0;
  virtual KXString GetNthFormatName(std::int32_t index) = 0;
  virtual KXString GetFormatExtension(const KXString& format) = 0;
  virtual ScriptID GetFormatScriptID(const KXString& format) = 0;

 protected:
  ~IExportProvider() = default;
};

class CExportProvider : public CKXUnknown<IExportProvider> {
 public:
  explicit CExportProvider(IBoss* boss) : CKXUnknown(boss) {}
  void ExportToFile(const TsFile& file, IDataBase* document, IKXUnknown* target, const KXString& format,
                    std::uint32_t uiFlags) override;
  // Tells the responders of `signal` about the export; answers 0 to let it go on.
  ErrorCode SendSignal(ServiceID signal, IDataBase* document, const TsFile& file, const KXString& format,
                       std::uint32_t uiFlags, std::int32_t mode);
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
  std::uint32_t uiFlags;
};
const std::vector<ExportSignal>& RecordedExportSignals();
void ClearExportSignals();
// The answer of every further before-export signal.
void SetBeforeExportAnswer(ErrorCode answer);
}  // namespace host::testing
