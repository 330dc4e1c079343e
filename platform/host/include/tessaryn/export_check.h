#pragma once
// The host's check of a document before an export: a command that walks the page items to export and
// lets every provider of the document-iteration service look at them.

#include <cstdint>

#include "tessaryn/unknown.h"

inline constexpr ClassID kExportCheckCmdBoss{0xA4F};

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
