#pragma once
// Selection suites. A selection manager is an abstract selection boss over the concrete selections
// (default and layout); a suite is an interface on them, and the abstract side passes each call to the
// concrete suites that answer it.

#include <vector>

#include "tessaryn/database.h"

class ISelectionUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16103};
  // The selection manager of a layout view (counted), or null without a view.
  virtual IKXUnknown* QueryViewSelectionManager(IKXUnknown* view) = 0;
  // The interface `suite` of the manager's abstract selection (the active view's for null), counted.
  virtual IKXUnknown* QuerySuite(InterfaceID suite, IKXUnknown* manager) = 0;

 protected:
  ~ISelectionUtils() = default;
};

// On the abstract selection.
class IConcreteSuiteList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x19E};
  // The concrete selections' interfaces `suite`, for those that have it.
  virtual std::vector<Ref<IKXUnknown>> QueryConcreteSuites(InterfaceID suite) const = 0;

 protected:
  ~IConcreteSuiteList() = default;
};

// On the layout selection: the items selected in its view.
class ILayoutTarget : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x17F};
  virtual UIDList GetItemList() const = 0;

 protected:
  ~ILayoutTarget() = default;
};
