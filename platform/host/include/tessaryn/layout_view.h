#pragma once
// The layout view of a document: the spread it shows and the items selected in it.

#include "tessaryn/database.h"

// Presence marks a layout view; the active context answers it for its view.
class ILayoutView : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x601};

 protected:
  ~ILayoutView() = default;
};

class ILayoutViewData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1D00C};
  virtual IDataBase* GetDocument() const = 0;
  virtual UIDRef GetCurrentSpread() const = 0;
  virtual void SetCurrentSpread(UID spread) = 0;
  // The item that the view works on (its path being edited, say), or none.
  virtual UIDRef GetFocusObject() const = 0;
  virtual void SetFocusObject(const UIDRef& object) = 0;

 protected:
  ~ILayoutViewData() = default;
};

// The items selected in a layout view, in the order selected. Items that no longer exist drop out.
class ILayoutSelection : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001060};
  virtual UIDList GetSelectedItems() const = 0;
  virtual void Select(const UIDList& items) = 0;
  virtual void Deselect() = 0;

 protected:
  ~ILayoutSelection() = default;
};

// On the layout view: the tools it offers and the one that the pointer works with.
class IToolBox : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1CB};
  enum Tool : std::int32_t { kSelectionTool = 1, kDirectSelectionTool = 2, kPenTool = 3 };
  virtual std::int32_t GetActiveTool() const = 0;
  // False, and no change, for a tool that the view does not offer.
  virtual bool SetActiveTool(std::int32_t tool) = 0;

 protected:
  ~IToolBox() = default;
};

// The active context: the front document and its layout view.
class IActiveContext : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001061};
  virtual IDataBase* GetContextDocument() const = 0;
  // The interface `iid` of the active layout view (0x601 is the view itself), or null.
  virtual IKXUnknown* QueryContextView(InterfaceID iid) const = 0;

 protected:
  ~IActiveContext() = default;
};

// A command's layout view, on the command's boss.
class ILayoutControlData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x61E};
  virtual void SetLayoutView(IKXUnknown* view) = 0;
  // Counted, or null.
  virtual IKXUnknown* QueryLayoutView() const = 0;

 protected:
  ~ILayoutControlData() = default;
};
