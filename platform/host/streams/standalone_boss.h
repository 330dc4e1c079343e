#pragma once
// Inside the host only: the boss of a small counted object that lives in no database (a stream, an
// XML writer). It counts the references and answers the interfaces of the implementations that a
// subclass holds as members; the last release deletes it with them.

#include <cstdint>

#include "tessaryn/unknown.h"

namespace host {

class StandaloneBoss : public IBoss {
 public:
  explicit StandaloneBoss(ClassID cls) : class_(cls) {}
  StandaloneBoss(const StandaloneBoss&) = delete;
  StandaloneBoss& operator=(const StandaloneBoss&) = delete;
  virtual ~StandaloneBoss() = default;

  IKXUnknown* QueryInterface(InterfaceID iid) const override {
    const IKXUnknown* found = iid == IKXUnknown::kDefaultIID || iid == IBoss::kDefaultIID ? this : Find(iid);
    if (found) found->AddRef();
    return const_cast<IKXUnknown*>(found);
  }
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }
  ClassID GetClass() const override { return class_; }
  IDataBase* GetDataBase() const override { return nullptr; }
  UIDRef GetUIDRef() const override { return {}; }
  ImplementationID GetImplementation(InterfaceID) const override { return kInvalidImpl; }
  void PreDirty(const IKXUnknown*, ImplementationID, bool) override {}
  // Its implementations are members, made with it.
  IKXUnknown* QueryIfMade(InterfaceID iid) const override { return QueryInterface(iid); }

 protected:
  // The member that answers `iid`, or null.
  virtual const IKXUnknown* Find(InterfaceID iid) const = 0;

 private:
  ClassID class_;
  mutable std::uint32_t references_ = 0;
};

}  // namespace host
