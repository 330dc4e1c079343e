#pragma once
// Telling observers about model changes: the change-broadcast utility, lazy data and the observer base.

#include <cstdint>
#include <vector>

#include "tessaryn/session.h"

// The application's subject hears this when the application is resumed (presets reload).
inline constexpr ProtocolID kApplicationProtocol{0x103};
inline constexpr ChangeID kApplicationResumedChange{0x101};

// Which items (or which numbered parts) a change touched.
template <class Item>
class ListLazyNotificationData : public ILazyNotificationData {
 public:
  void ItemChanged(Item item) { items_.push_back(item); }
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item> items_;
};

// On the utility boss.
class IChangeBroadcastUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C2F};
  // Tells the subject of `database` (the document's, or the application's for the application
  // database) about a model change.
  virtual void BroadcastModelChange(IDataBase* database, ChangeID change, ProtocolID protocol,
                                    void* changedBy = nullptr, ILazyNotificationData* data = nullptr) = 0;
  // The object whose change a change of this hierarchy's item is: the frame that holds placed
  // content or a line's item, otherwise the item itself; null without a database.
  virtual UIDRef GetOwningObject(const IKXUnknown* hierarchy) const = 0;

 protected:
  ~IChangeBroadcastUtils() = default;
};

// Base of observer implementations.
class CObserver : public CKXUnknown<IObserver> {
 public:
  explicit CObserver(IBoss* boss, InterfaceID observerIID = IObserver::kDefaultIID)
      : CKXUnknown(boss), observerIID_(observerIID) {}
  void Update(ChangeID, ISubject*, ProtocolID, void*) override {}
  InterfaceID ObserverIID() const { return observerIID_; }
  void AttachTo(ISubject* subject, ProtocolID protocol) {
    subject->AttachObserver(this, protocol, observerIID_);
  }
  void DetachFrom(ISubject* subject, ProtocolID protocol) {
    subject->DetachObserver(this, protocol, observerIID_);
  }

 private:
  InterfaceID observerIID_;
};
