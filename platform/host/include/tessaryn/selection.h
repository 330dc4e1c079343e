#pragma once
// Selection suites. A selection manager is an abstract selection boss over the concrete selections
// (default and layout); a suite is an interface on them, and the abstract side passes each call to the
// concrete suites that answer it.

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

// What a concrete suite keeps for the selection's round of notices; the host never looks inside.
struct SelectionSuiteData {
  virtual ~SelectionSuiteData() = default;
};
// The suites that changed in one round of notices, sorted by interface ID; fresh for each round.
using ChangedSuiteList = std::vector<std::pair<InterfaceID, std::shared_ptr<SelectionSuiteData>>>;

// The message class of a change to the model that the selection shows.
inline constexpr ClassID kSelectionModelChangeMessage{0x2C62};

// One broadcast that a selection extension observes.
class ISelectionModelChange {
 public:
  virtual ProtocolID GetProtocol() const = 0;

 protected:
  ~ISelectionModelChange() = default;
};

// Beside a concrete suite on a concrete selection boss: passes the selection manager's notices on.
class ISelectionExtension : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000601};
  virtual void SelectionChanged(ChangedSuiteList* changed) = 0;
  virtual void ModelChanged(ChangedSuiteList* changed, ClassID messageClass,
                            const ISelectionModelChange& change) = 0;
  // The protocols whose broadcasts the suite hears, in the order it wants them.
  virtual std::vector<ProtocolID> GetObservedProtocols() const = 0;
  virtual void StartUp() = 0;
  virtual void ShutDown() = 0;

 protected:
  ~ISelectionExtension() = default;
};

// The host's extension template: asks its boss for the suite beside it and calls the suite's
// handlers, which every concrete suite has (`OnSelectionChanged`, `OnModelChanged`,
// `GetObservedProtocols`, `StartSuite`, `ShutDownSuite`).
template <class Suite>
class SelectionExt : public CKXUnknown<ISelectionExtension> {
 public:
  explicit SelectionExt(IBoss* boss) : CKXUnknown(boss) {}
  void SelectionChanged(ChangedSuiteList* changed) override {
    if (Ref<Suite> suite = QuerySuite()) suite->OnSelectionChanged(changed);
  }
  void ModelChanged(ChangedSuiteList* changed, ClassID messageClass,
                    const ISelectionModelChange& change) override {
    if (Ref<Suite> suite = QuerySuite()) suite->OnModelChanged(changed, messageClass, change);
  }
  std::vector<ProtocolID> GetObservedProtocols() const override {
    Ref<Suite> suite = QuerySuite();
    return suite ? suite->GetObservedProtocols() : std::vector<ProtocolID>();
  }
  void StartUp() override {
    if (Ref<Suite> suite = QuerySuite()) suite->StartSuite();
  }
  void ShutDown() override {
    if (Ref<Suite> suite = QuerySuite()) suite->ShutDownSuite();
  }

 private:
  Ref<Suite> QuerySuite() const {
    return Ref<Suite>::Adopt(static_cast<Suite*>(QueryInterface(Suite::kDefaultIID)));
  }
};
