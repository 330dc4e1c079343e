#pragma once
// Selection suites. A selection manager is an abstract selection boss over the concrete selections
// (default and layout); a suite is an interface on them, and the abstract side passes each call to the
// concrete suites that answer it.

#include <cstdint>
#include <memory>
#include <utility>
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

// What a suite hands on with a selection message; the host passes it along unread.
struct SelectionSuiteData {
  virtual ~SelectionSuiteData() = default;
};
// The suites that a message changed, sorted by interface ID.
using ChangedSuiteList = std::vector<std::pair<InterfaceID, std::shared_ptr<SelectionSuiteData>>>;

struct SelectionMessage {
  ChangedSuiteList changedSuites;
};

// The model change that a selection extension hears of.
struct SelectionModelChange {
  IDataBase* database = nullptr;
  ChangeID change;
  ProtocolID protocol;
};
inline constexpr std::int32_t kSelectionModelChangeMessage = 0x2C62;

// On a concrete selection boss, an interface bound under its own implementation's ID is a selection
// extension: the host finds the extensions of a boss that way, and tells them when the selection or
// an observed part of the model changed.
class ISelectionExtension : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001090};
  virtual void SelectionChanged(SelectionMessage* message) = 0;
  virtual void ModelChanged(SelectionMessage* message, std::int32_t messageID,
                            const SelectionModelChange& change) = 0;
  // The protocols whose model changes the extension hears.
  virtual std::vector<ProtocolID> GetObservedProtocols() = 0;
  // When its concrete selection is made.
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;

 protected:
  ~ISelectionExtension() = default;
};

// On concrete selections: a suite tells the host that its data changed. The host never calls the
// suite back from here.
class ISuiteChangeNotice : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x166};
  virtual void SuiteChanged(IKXUnknown* baseInterface, IKXUnknown* suite, ImplementationID implementation,
                            bool flag) = 0;

 protected:
  ~ISuiteChangeNotice() = default;
};
