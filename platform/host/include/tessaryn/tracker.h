#pragma once
// Trackers of the layout view's pointer: a gesture (down, moves, up) that starts on a handle goes to
// the tracker that the handle offers, and all it changes is one undo step. The host's own path
// tracker moves the points of the selected path; a linked path edits an item's motion path.

#include <cstdint>

#include "tessaryn/database.h"
#include "tessaryn/geometry.h"

// Points are in the coordinates of the spread under the pointer.
class ITracker : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1D013};
  // False: the tracker does not take the gesture.
  virtual bool BeginTracking(IKXUnknown* view, KXPoint at) = 0;
  virtual void ContinueTracking(KXPoint at) = 0;
  virtual void EndTracking(KXPoint at) = 0;

 protected:
  ~ITracker() = default;
};

// On the utility boss: the trackers that the host offers for a class of item.
class ITrackerRegistry : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x134};
  // A new tracker of that interface for items of the class, or null.
  virtual Ref<ITracker> CreateTracker(ClassID itemClass, InterfaceID tracker) const = 0;

 protected:
  ~ITrackerRegistry() = default;
};

// On the utility boss: editing a path item that stands for another item's motion path.
class IPathEditUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x18503};
  static constexpr std::uint32_t kEditingLinkedPath = 2;
  // Bits of what is being edited now.
  virtual std::uint32_t GetEditState() const = 0;
  // The path item becomes the document's linked path item, edited for `target`.
  virtual void BeginLinkedPathEdit(const UIDRef& target, const UIDRef& pathItem) = 0;
  virtual void EndLinkedPathEdit(IDataBase* document) = 0;

 protected:
  ~IPathEditUtils() = default;
};

// On the document: the item whose motion path the linked path item edits, while it does.
class IEditedPathTarget : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x18505};
  virtual UIDRef GetTarget() const = 0;
  virtual void SetTarget(const UIDRef& target) = 0;

 protected:
  ~IEditedPathTarget() = default;
};
