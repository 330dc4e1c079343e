#pragma once
// What a spread holds that can play: animated items, media, multi-state objects and form fields.

#include <cstdint>

#include "lumapage/timing/timing_ids.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

inline constexpr InterfaceID kSpreadDynamicContentMgrIID{0x20534};
inline constexpr ImplementationID kSpreadDynamicContentMgrImpl{0x2056C};

class ISpreadDynamicContentMgr : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSpreadDynamicContentMgrIID;

  virtual std::int32_t CountItems() const = 0;
  virtual bool IsDynamicContent(UID uid) const = 0;
  virtual bool AddItem(UID uid) = 0;
  // After an item lost or gained its animation, or before it goes.
  virtual bool UpdateItem(UID uid) = 0;
  virtual std::int32_t IndexOfItem(UID uid) const = 0;
  virtual UID GetNthItem(std::int32_t n) const = 0;
  virtual std::int32_t GetNthItemKind(std::int32_t n) const = 0;
  virtual bool GetNthItemAnimated(std::int32_t n) const = 0;
  virtual bool GetNthItemName(std::int32_t n, KXString& out) const = 0;
  // Kind 0 is every item; kind 1 also the others that carry an animation; 5 the form fields.
  virtual void GetItemsOfKind(std::int32_t kind, UIDList& out) const = 0;
  virtual std::int32_t CountFormFields() const = 0;
  virtual bool AddFormField(UID uid) = 0;
  virtual bool RemoveFormField(UID uid) = 0;
  virtual std::int32_t IndexOfFormField(UID uid) const = 0;
  virtual UID GetNthFormField(std::int32_t n) const = 0;
  virtual void GetFormFields(UIDList& out) const = 0;
  // The items that no timing list places anywhere.
  virtual void GetUnassignedItems(UIDList& out) const = 0;

 protected:
  ~ISpreadDynamicContentMgr() = default;
};

}  // namespace lumapage
