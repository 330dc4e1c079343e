#pragma once
// Inside the host only: delivers model-to-model messages to the listeners of the running command.

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "../object_model/boss.h"
#include "tessaryn/m2m.h"

namespace host {

class DataBase;

class ModelMessages {
 public:
  // A message about `boss` before its change; the first one for each interested sub-listener
  // makes its data and records the state at once.
  void Post(DataBase& database, Boss& boss, ProtocolID protocol);
  // At the end of a command: each object's data hears its messages once; what the handlers post
  // is delivered in further rounds until none is left.
  void Deliver();
  void Discard();
  // A database closes: its objects hear nothing more.
  void Forget(const DataBase& database);
  bool Pending() const { return !round_.empty(); }
  bool Delivering() const { return delivering_; }
  // The session ends: forget the listeners.
  void Reset();

 private:
  struct Listener {
    Ref<IM2MMessageListener> listener;
    std::int32_t subListeners;
  };
  struct Data {
    IM2MMessageListener* listener;
    std::int32_t subListener;
    std::unique_ptr<IM2MMessageListener::PrivateData> data;
    std::vector<IM2MMessageListener::MessageRecord> messages;
  };
  struct Subject {
    DataBase* database;
    UID uid;
    Ref<Boss> boss;
    std::list<Data> data;  // grows while RecordState posts further messages; kept in place
  };

  const std::vector<Listener>& Listeners();

  std::vector<Listener> listeners_;
  bool listenersKnown_ = false;
  std::deque<std::unique_ptr<Subject>> round_;
  std::deque<std::unique_ptr<Subject>> delivered_;
  std::map<std::pair<DataBase*, UID>, Subject*> index_;
  bool delivering_ = false;
};

}  // namespace host
