#pragma once
// The selection architecture: one abstract selection over concrete selections (the default one
// and the layout view's). A suite on the abstract boss forwards to the concrete suite of the kind
// of selection the user has; selection extensions tell concrete suites when their state is stale.
//
// On a concrete selection boss, an interface bound under its own implementation's ID is a
// selection extension: the host finds the extensions of a boss that way.

#include <memory>
#include <utility>
#include <vector>

#include "tessaryn/database.h"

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

class ISelectionExtension : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001090};
  virtual void SelectionChanged(SelectionMessage* message) = 0;
  virtual void ModelChanged(SelectionMessage* message, std::int32_t messageID,
                            const SelectionModelChange& change) = 0;
  // The protocols whose model changes the extension hears.
  virtual std::vector<ProtocolID> GetObservedProtocols() = 0;
  // At creation, and when the selection architecture starts again.
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;

 protected:
  ~ISelectionExtension() = default;
};

// On the abstract selection: the concrete selections whose suite `iid` should answer.
class IConcreteSelectionList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x19E};
  // The suites themselves, each with a reference added.
  virtual std::vector<Ref<IKXUnknown>> QueryConcreteSuites(InterfaceID iid) const = 0;

 protected:
  ~IConcreteSelectionList() = default;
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

// On the layout selection: the items selected in the layout view.
class ILayoutTarget : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x17F};
  virtual UIDList GetItemList(std::int32_t option, std::int32_t otherOption) const = 0;

 protected:
  ~ILayoutTarget() = default;
};

// The abstract selection boss of the session, which holds the suites that panels call.
Ref<IKXUnknown> QueryAbstractSelection();
