#pragma once
// Opening data that older versions stored: conversion providers rewrite stored classes and
// implementation data step by step, then responders repair the opened document.

#include <cstdint>
#include <optional>

#include "tessaryn/database.h"
#include "tessaryn/stream.h"

// The stored object that a conversion is asked about.
struct ConversionContext {
  IDataBase* database = nullptr;
  UID uid = kInvalidUID;
  ClassID storedClass = kInvalidClass;
};

class IConversionProvider : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000211};

  // The plug-in whose data versions the conversions step between.
  virtual PluginID GetPluginID() const = 0;
  virtual std::int32_t CountConversions() = 0;
  // Leaves `from` and `to` alone for an index it does not know.
  virtual void GetVersionRange(std::int32_t conversion, VersionID& from, VersionID& to) = 0;
  virtual bool ShouldConvertImplementation(ImplementationID stored, const ConversionContext& context,
                                           std::int32_t conversion) = 0;
  virtual bool ShouldConvertClass(ClassID stored, const ConversionContext& context,
                                  std::int32_t conversion) = 0;
  // Reads the stored data from `in` and writes the converted data to `out`; `result` starts as
  // `stored`, and kInvalidImpl drops the data.
  virtual void ConvertImplementation(ImplementationID& result, ImplementationID stored,
                                     const ConversionContext& context, std::int32_t conversion, IKXStream* in,
                                     IKXStream* out) = 0;
  // `result` starts as `stored`; kInvalidClass drops the object.
  virtual void ConvertClass(ClassID& result, ClassID stored, const ConversionContext& context,
                            std::int32_t conversion) = 0;

 protected:
  ~IConversionProvider() = default;
};

// Base of conversion providers: no conversions, everything passes unchanged.
class CConversionProvider : public CKXUnknown<IConversionProvider> {
 public:
  CConversionProvider(IBoss* boss, PluginID plugin) : CKXUnknown(boss), plugin_(plugin) {}

  PluginID GetPluginID() const override { return plugin_; }
  std::int32_t CountConversions() override { return 0; }
  void GetVersionRange(std::int32_t, VersionID&, VersionID&) override {}
  bool ShouldConvertImplementation(ImplementationID, const ConversionContext&, std::int32_t) override {
    return false;
  }
  bool ShouldConvertClass(ClassID, const ConversionContext&, std::int32_t) override { return false; }
  void ConvertImplementation(ImplementationID& result, ImplementationID stored, const ConversionContext&,
                             std::int32_t, IKXStream*, IKXStream*) override {
    result = stored;
  }
  void ConvertClass(ClassID& result, ClassID stored, const ConversionContext&, std::int32_t) override {
    result = stored;
  }

 private:
  PluginID plugin_;
};

// On the session, while a database is converted.
class IConversionServices : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x161};
  // The database being opened and converted, or null.
  virtual IDataBase* GetDataBaseBeingConverted() const = 0;

 protected:
  ~IConversionServices() = default;
};

enum class DocumentSignalKind : std::int32_t { kOpen = 1, kRevert = 4 };

// On the signal manager that responders are handed.
class IDocumentSignalData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x18A};
  virtual UIDRef GetDocument() const = 0;
  virtual DocumentSignalKind GetSignalKind() const = 0;
  // The data version the document recorded for `plugin` when it was stored, or none.
  virtual std::optional<VersionID> GetPluginVersion(PluginID plugin) const = 0;

 protected:
  ~IDocumentSignalData() = default;
};

class ISignalMgr : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000213};
  virtual SignalID GetSignal() const = 0;

 protected:
  ~ISignalMgr() = default;
};

// The signal of an opened document.
inline constexpr SignalID kDocumentOpenedSignal{0x7F000214};

// Providers of the responder service hear document signals. They edit without commands.
class IResponder : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000212};
  virtual void Respond(ISignalMgr* signalManager) = 0;

 protected:
  ~IResponder() = default;
};

class CResponder : public CKXUnknown<IResponder> {
 public:
  explicit CResponder(IBoss* boss) : CKXUnknown(boss) {}
  void Respond(ISignalMgr*) override {}
};
