#pragma once
// The document's colour management as the drawing sees it.

#include <cstdint>

#include "tessaryn/database.h"
#include "tessaryn/unknown.h"
#include "zov/zov_core.h"

// On the utility boss.
class IColorManagementUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x5A03};
  // The colour space in which the document's transparency is blended; one reference for the caller,
  // null without a document. The graphics library blends in RGB, whatever space the document names.
  virtual ZOVObject NewBlendingColorSpace(IDataBase* document) const = 0;
  // The colour space that an item carries (a placed image's file's own); one reference for the
  // caller, or null for an item that carries none.
  virtual ZOVObject NewItemColorSpace(const UIDRef& item) const = 0;

 protected:
  ~IColorManagementUtils() = default;
};
