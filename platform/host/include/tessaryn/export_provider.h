#pragma once
// Export providers: the providers of the export service, each offering formats by name. The host
// hands the chosen one a lazy file stream, which creates nothing before the provider writes.

#include <cstdint>

#include "tessaryn/kx_string.h"
#include "tessaryn/stream.h"

class IDocument;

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
};
