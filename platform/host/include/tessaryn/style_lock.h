#pragma once
// Locks against editing, deleting and renaming a style-like object (a preset, a swatch).

#include "tessaryn/stream.h"
#include "tessaryn/unknown.h"

class IGenStyleLockInfo : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xBC05};
  virtual bool IsEditLocked() const = 0;
  virtual void SetEditLocked(bool on) = 0;
  virtual bool IsDeleteLocked() const = 0;
  virtual void SetDeleteLocked(bool on) = 0;
  virtual bool IsNameLocked() const = 0;
  virtual void SetNameLocked(bool on) = 0;
  // Any lock at all.
  virtual bool GetFlag() const = 0;

 protected:
  ~IGenStyleLockInfo() = default;
};

// The three flags with plain setters; implementations decide when to pre-dirty.
class CGenStyleLockInfo : public CKXUnknown<IGenStyleLockInfo> {
 public:
  using CKXUnknown::CKXUnknown;
  bool IsEditLocked() const override { return editLocked_; }
  void SetEditLocked(bool on) override { editLocked_ = on; }
  bool IsDeleteLocked() const override { return deleteLocked_; }
  void SetDeleteLocked(bool on) override { deleteLocked_ = on; }
  bool IsNameLocked() const override { return nameLocked_; }
  void SetNameLocked(bool on) override { nameLocked_ = on; }
  bool GetFlag() const override { return editLocked_ || deleteLocked_ || nameLocked_; }

  // Edit, delete, then name lock, 16 bits each.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferBool(editLocked_);
    stream->XferBool(deleteLocked_);
    stream->XferBool(nameLocked_);
  }

 private:
  bool editLocked_ = false;
  bool deleteLocked_ = false;
  bool nameLocked_ = false;
};
