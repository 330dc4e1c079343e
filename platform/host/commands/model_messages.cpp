/*
 * Gathers change messages for each object and sub-listener, then hands them to the data those
 * listeners made. Post fills round_ and lets a listener record the state at once, before the
 * change happens. Deliver moves the round to delivered_ and calls the handlers, whose own posts
 * form the next round. index_ points into round_, so the two are filled and cleared together.
 */
#include "model_messages.h"

#include <algorithm>
#include <cstdio>

#include "../database/data_base.h"
#include "../session/session_state.h"

namespace host {

namespace {

// Handlers that keep posting to each other would never stop; real chains are a few rounds long.
constexpr int kMaxRounds = 64;
constexpr std::int32_t kMaxSubListeners = 64;

class Helper final : public IM2MMessageListener::MessageHelper {
 public:
  Helper(DataBase* database, UID uid, Boss* boss,
         const std::vector<IM2MMessageListener::MessageRecord>& messages)
      : database_(database), uid_(uid), boss_(boss), messages_(messages) {}

  // Gives null once the database is closed or no longer holds this same boss under the UID, so a
  // handler cannot mistake a removed or replaced object for a live one. GetObjectRef still returns
  // the UID.
  IKXUnknown* GetObject() const override {
    return database_ && database_->Find(uid_) == boss_ ? static_cast<IKXUnknown*>(boss_) : nullptr;
  }
  UIDRef GetObjectRef() const override { return {database_, uid_}; }
  const IM2MMessageListener::MessageRecord* FirstMessage() override {
    next_ = 0;
    return NextMessage();
  }
  const IM2MMessageListener::MessageRecord* NextMessage() override {
    return next_ < messages_.size() ? &messages_[next_++] : nullptr;
  }

 private:
  DataBase* database_;
  UID uid_;
  Boss* boss_;
  const std::vector<IM2MMessageListener::MessageRecord>& messages_;
  std::size_t next_ = 0;
};

}  // namespace

const std::vector<ModelMessages::Listener>& ModelMessages::Listeners() {
  // A flag marks the lookup as done, so a session without listeners is not searched again on each
  // post.
  if (!listenersKnown_) {
    listenersKnown_ = true;
    for (const auto& provider : ServiceProviders(kModelMessageListenerService))
      if (auto listener = Query<IM2MMessageListener>(provider))
        listeners_.push_back({listener, std::clamp(listener->GetSubListenerCount(), 0, kMaxSubListeners)});
  }
  return listeners_;
}

void ModelMessages::Post(DataBase& database, Boss& boss, ProtocolID protocol) {
  const auto& listeners = Listeners();
  if (listeners.empty()) return;
  ClassID cls = boss.GetClass();
  Subject* subject = nullptr;
  auto key = std::pair(&database, boss.GetUID());
  for (const auto& listener : listeners) {
    for (std::int32_t index = 0; index < listener.subListeners; ++index) {
      if (!listener.listener->GetMessagesFor(index, cls, protocol)) continue;
      if (!subject) {
        if (auto found = index_.find(key); found != index_.end()) {
          subject = found->second;
        } else {
          round_.push_back(
              std::make_unique<Subject>(Subject{&database, boss.GetUID(), Ref<Boss>(&boss), {}}));
          subject = round_.back().get();
          // Indexed before Message runs, so that a post made while recording finds this subject
          // instead of making a second one.
          index_.emplace(key, subject);
        }
      }
      auto data = std::find_if(subject->data.begin(), subject->data.end(), [&](const Data& d) {
        return d.listener == listener.listener.get() && d.subListener == index;
      });
      // Later messages are only appended; the data keeps the state recorded at the first one.
      if (data != subject->data.end()) {
        data->messages.push_back({protocol});
        continue;
      }
      // The entry exists before Message is called, so a nested post for the same sub-listener
      // appends to it rather than recording again. If Message throws or returns null, the entry
      // stays without data and Deliver skips it.
      Data& made = subject->data.emplace_back(Data{listener.listener.get(), index, nullptr, {{protocol}}});
      Helper helper(&database, subject->uid, subject->boss.get(), made.messages);
      try {
        made.data.reset(listener.listener->Message(index, helper));
      } catch (...) {
        std::fprintf(stderr, "host: a model listener failed to record a change\n");
      }
    }
  }
}

void ModelMessages::Deliver() {
  // A command run by a handler ends up here too; its messages wait for the next round of the outer
  // loop.
  if (delivering_) return;
  delivering_ = true;
  for (int round = 0; !round_.empty(); ++round) {
    // Rounds 0 to 63 are delivered, and whatever is pending after them is discarded.
    if (round == kMaxRounds) {
      std::fprintf(stderr, "host: model messages kept coming after %d rounds; the rest are dropped\n",
                   kMaxRounds);
      Discard();
      break;
    }
    // delivered_ keeps the subjects alive while handlers run, and the emptied round_ and index_
    // make new posts start fresh subjects.
    delivered_ = std::move(round_);
    round_.clear();
    index_.clear();
    for (auto& subject : delivered_)
      for (auto& data : subject->data) {
        if (!data.data) continue;
        Helper helper(subject->database, subject->uid, subject->boss.get(), data.messages);
        try {
          data.data->HandleMessages(helper);
        } catch (...) {
          std::fprintf(stderr, "host: a model listener failed to handle a change\n");
        }
      }
    delivered_.clear();
  }
  delivering_ = false;
}

void ModelMessages::Discard() {
  round_.clear();
  index_.clear();
}

void ModelMessages::Forget(const DataBase& database) {
  std::erase_if(round_, [&](const auto& subject) { return subject->database == &database; });
  std::erase_if(index_, [&](const auto& entry) { return entry.first.first == &database; });
  // Subjects being delivered are not erased, because Deliver may be walking this list. Clearing
  // their database makes the helper return no object.
  for (auto& subject : delivered_)
    if (subject->database == &database) subject->database = nullptr;
}

void ModelMessages::Reset() {
  Discard();
  // Data entries hold plain listener pointers, so the subjects go before the references in
  // listeners_.
  delivered_.clear();
  listeners_.clear();
  listenersKnown_ = false;
}

}  // namespace host
