#pragma once
// Small values that any boss may carry: command parameters, flags, a linked object, a file.
// Setters mark the boss dirty only when the value changes.

#include <cstdint>

#include "tessaryn/database.h"
#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"

class IIntData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1002};
  virtual void Set(std::int32_t value) = 0;
  virtual std::int32_t Get() const = 0;

 protected:
  ~IIntData() = default;
};

class IBoolData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1003};
  virtual void Set(bool value) = 0;
  virtual bool Get() const = 0;

 protected:
  ~IBoolData() = default;
};

class IUIDRefData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1004};
  virtual void Set(const UIDRef& ref) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual UIDRef Get() const = 0;

 protected:
  ~IUIDRefData() = default;
};

class IUIDListData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1006};
  // Takes the list over.
  virtual void Set(UIDList list) = 0;
  virtual const UIDList& Get() const = 0;

 protected:
  ~IUIDListData() = default;
};

class IStringData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1007};
  virtual void Set(const KXString& text) = 0;
  virtual const KXString& Get() const = 0;

 protected:
  ~IStringData() = default;
};

class IFileData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xE03};
  virtual void Set(const TsFile& file) = 0;
  virtual const TsFile& Get() const = 0;

 protected:
  ~IFileData() = default;
};
