#pragma once
// The host's check of a document before an export: a command that walks the page items to export and
// lets every provider of the document-iteration service look at them.

#include <cstdint>

#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"

inline constexpr ClassID kExportCheckCmdBoss{0xA4F};
inline constexpr ClassID kIterationTargetsClass{0xA5B};
inline constexpr ClassID kCheckResultCollectorClass{0xA2C};

// What a check finds, each a bit of its findings (1 << kind).
namespace check_findings {
inline constexpr std::int32_t kUndrawableImage = 4;  // a placed image whose file cannot be decoded
}

// The pages or page items to check; `spreads` widens pages to their spreads.
class IIterationTargets : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16318};
  virtual void SetTargets(const UIDList& items, bool spreads) = 0;
  virtual const UIDList& GetItems() const = 0;
  virtual bool GetSpreads() const = 0;

 protected:
  ~IIterationTargets() = default;
};

// What the check counts as it walks: items drawn with transparency, by document.
class ICheckResultCollector : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xA60};
  virtual std::int32_t CountTransparency(IDataBase* document) const = 0;
  virtual void AddTransparency(IDataBase* document) = 0;

 protected:
  ~ICheckResultCollector() = default;
};

// The check's data, on its command.
class IExportCheckData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xA26};
  // What the iteration is for: 7 an SWF export, 8 a ZDL export.
  virtual void SetIterationContext(std::int32_t context) = 0;
  virtual std::int32_t GetIterationContext() const = 0;
  // Set when only the host itself should look, not the providers.
  virtual void SetProvidersSkipped(bool skipped) = 0;
  virtual bool ProvidersSkipped() const = 0;
  // The pages or page items to check; `spreads` widens pages to their spreads.
  virtual void SetTargets(const UIDList& items, bool spreads) = 0;
  // Flags that providers leave for the caller (0x800000: a warning was shown).
  virtual void SetFlag(std::uint32_t flag) = 0;
  virtual bool HasFlag(std::uint32_t flag) const = 0;
  virtual void ClearFlag(std::uint32_t flag) = 0;
  // After the command: whether every provider let the export go on.
  virtual bool Passed() const = 0;
  virtual void SetPassed(bool passed) = 0;
  virtual const UIDList& GetTargets() const = 0;
  virtual bool GetSpreads() const = 0;

  // What the check looks at (the caller's flags) and how the export draws (its drawing flags).
  virtual void SetCheckFlags(std::uint32_t flags) = 0;
  virtual void SetDrawFlags(std::int32_t flags) = 0;
  // The findings that are shown to the user (0: none), with the message of a finding's kind.
  virtual void SetReportMask(std::uint32_t mask) = 0;
  virtual void SetFindingMessage(std::int32_t kind, const KXString& message) = 0;
  // The export's preferences, for providers that read them.
  virtual void SetExportPreferences(IKXUnknown* preferences) = 0;
  virtual IKXUnknown* GetExportPreferences() const = 0;
  // The targets as an object of kIterationTargetsClass; the spreads flag as the providers see it.
  virtual void SetIterationTargets(IIterationTargets* targets) = 0;
  virtual void SetSpreads(bool spreads) = 0;
  virtual void SetResultCollector(ICheckResultCollector* collector) = 0;
  // After the command: whether it found anything of the kinds in `mask` (bits 1 << kind).
  virtual bool HasFindings(std::uint32_t mask) const = 0;

 protected:
  ~IExportCheckData() = default;
};

// A provider of the document-iteration service.
class IDocIterationProvider : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001120};
  virtual void SetIterationData(IExportCheckData* data) = 0;
  virtual bool TakesPart() = 0;
  virtual void BeginIteration() = 0;
  virtual void IterateItem(const UIDRef& item) = 0;
  // Whether the export may go on.
  virtual bool EndIteration() = 0;

 protected:
  ~IDocIterationProvider() = default;
};

// The base of a provider: it keeps the check's data.
class CDocIterationProvider : public CKXUnknown<IDocIterationProvider> {
 public:
  explicit CDocIterationProvider(IBoss* boss) : CKXUnknown(boss) {}
  void SetIterationData(IExportCheckData* data) override { data_ = Ref<IExportCheckData>(data); }
  void BeginIteration() override {}
  void IterateItem(const UIDRef&) override {}
  bool EndIteration() override { return true; }

 protected:
  IExportCheckData* GetIterationData() const { return data_.get(); }

 private:
  Ref<IExportCheckData> data_;
};
