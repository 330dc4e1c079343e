#pragma once
// Inside the host only: runs script requests. A request names an object by a path ("logo/animation",
// "app/presets:2"), then sets properties, gets them or calls a method; the providers that the
// script elements name do the work.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scripting/script_elements.h"
#include "tessaryn/script.h"
#include "ui/pointer_tool.h"

namespace host {

bool InterchangeInProgress();
void SetInterchangeInProgress(bool on);

// The elements of the host and of every loaded resource file; a malformed table fails.
Status LoadScriptElements(ScriptElements& elements);

// A request for one access: its values, results and context.
class ScriptRequest final : public IScriptRequestData {
 public:
  enum class Kind { kGet, kSet, kCall, kCollection };
  // The request runs in the engine that the context's interactive flag names.
  ScriptRequest(Kind kind, ScriptInfo::RequestContext context);

  void Give(ScriptID id, ScriptData value) { values_[id.Get()] = std::move(value); }
  void SetResultID(ScriptID id) { resultID_ = id; }
  void SetRequestedName(const KXString& name) { name_ = name; }
  void SetKind(Kind kind) { kind_ = kind; }

  ErrorCode ExtractRequestData(ScriptID id, ScriptData& out) const override;
  bool HasRequestData(ScriptID id) const override { return values_.contains(id.Get()); }
  ErrorCode AppendReturnData(IScript* object, ScriptID id, const ScriptData& value) override;
  bool IsPropertyGet() const override { return kind_ == Kind::kGet; }
  bool IsPropertyPut() const override { return kind_ == Kind::kSet; }
  const ScriptInfo::RequestContext& GetRequestContext() const override { return context_; }
  ScriptID GetResultID() const override { return resultID_; }
  const KXString& GetRequestedName() const override { return name_; }
  std::int32_t GetScriptVersion() const override { return kRV5ScriptVersion; }
  void RecordError(ScriptID id, ErrorCode code) override { errors_.push_back({id, code}); }

  struct Result {
    Ref<IScript> object;
    ScriptID id;
    ScriptData value;
  };
  const std::vector<Result>& Results() const { return results_; }
  std::optional<ScriptData> ResultFor(ScriptID id) const;
  const std::vector<std::pair<ScriptID, ErrorCode>>& Errors() const { return errors_; }

 private:
  Kind kind_;
  ScriptInfo::RequestContext context_;
  std::map<std::uint32_t, ScriptData> values_;
  std::vector<Result> results_;
  std::vector<std::pair<ScriptID, ErrorCode>> errors_;
  ScriptID resultID_;
  KXString name_;
};

// A failure of a request: the code and a line for the user.
struct ScriptFailure {
  ErrorCode code = kFailure;
  std::string message;
};

class ScriptDispatcher {
 public:
  // Requests run against `document`; files in values are relative to `folder`.
  ScriptDispatcher(const ScriptElements& elements, IDataBase* document, std::filesystem::path folder);

  // One request object to its answer: {"value": ...}, or {"error": code, "message": "..."}.
  nlohmann::ordered_json Run(const nlohmann::ordered_json& request);
  // Ends a pointer gesture that is still open, as a release where the pointer last was: before a
  // request that may change the model, and once the requests are done.
  void EndGesture();

  // What a request names: an object, or a collection of a class under a parent.
  struct Target {
    Ref<IScript> object;
    const ObjectElement* collection = nullptr;  // set for a collection: `object` is its parent
  };
  std::variant<Target, ScriptFailure> Resolve(const std::string& path);

  // The access protocol, for the requests and for tests. Properties go in order; each run of
  // properties with one provider is one access of that provider.
  std::optional<ScriptFailure> SetProperties(
      IScript* target, const std::vector<std::pair<const PropertyElement*, ScriptData>>& values);
  std::variant<std::vector<ScriptData>, ScriptFailure> GetProperties(
      IScript* target, const std::vector<const PropertyElement*>& properties);
  std::variant<ScriptData, ScriptFailure> CallMethod(const Target& target, const MethodElement& method,
                                                     std::map<std::uint32_t, ScriptData>&& parameters);

  ScriptInfo::RequestContext& Context() { return context_; }
  // The provider instance of an implementation: one for the whole session.
  Ref<IScriptProvider> ProviderOf(ImplementationID provider);

 private:
  // The kinds of request, each with its part of the request.
  nlohmann::ordered_json RunUndoOrRedo(std::string_view step, const nlohmann::ordered_json& count);
  nlohmann::ordered_json RunTool(const nlohmann::ordered_json& name);
  nlohmann::ordered_json RunSet(const Target& target, const nlohmann::ordered_json& set);
  nlohmann::ordered_json RunGet(const Target& target, const nlohmann::ordered_json& names);
  nlohmann::ordered_json RunCall(const Target& target, const nlohmann::ordered_json& call,
                                 const nlohmann::ordered_json* with);
  // A pointer event on a spread: {"pointer": "down" | "move" | "up", "at": [x, y]}.
  nlohmann::ordered_json RunPointer(const Target& target, const nlohmann::ordered_json& request);

  std::variant<ScriptData, ScriptFailure> ToScriptData(const nlohmann::ordered_json& value,
                                                       const ValueType& type, const std::string& place);
  nlohmann::ordered_json ToJSON(const ScriptData& value, const ValueType& type);
  std::string PathOf(IScript* object);
  ScriptFailure Failure(ErrorCode code, const std::string& element,
                        const ScriptRequest* request = nullptr) const;
  ScriptID ClassOf(IScript* object) const { return object->GetScriptClass(context_); }

  // Runs one request's work as one command sequence: one undo step, and on failure no change.
  std::optional<ScriptFailure> AsOneStep(const std::string& name,
                                         const std::function<std::optional<ScriptFailure>()>& work);

  // Notes the databases in which a request left undo steps, so that undo and redo take each
  // request's steps back together and in the requests' order, whichever databases they changed.
  class StepWatch {
   public:
    explicit StepWatch(ScriptDispatcher& dispatcher);
    ~StepWatch();
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;

   private:
    ScriptDispatcher& dispatcher_;
    std::vector<std::size_t> before_;
  };
  std::vector<IDataBase*> DataBases() const;
  bool UndoOrRedo(bool undo);

  const ScriptElements& elements_;
  IDataBase* document_;
  using Step = std::vector<IDataBase*>;  // the databases that one request changed
  std::vector<Step> undoOrder_;
  std::vector<Step> redoOrder_;
  std::filesystem::path folder_;
  ScriptInfo::RequestContext context_;
  // A pointer gesture spans requests: its undo step is noted when it ends.
  std::unique_ptr<StepWatch> gesture_;
  std::unique_ptr<PointerTool> pointer_;
};

// The providers live as long as the session; this drops them before it ends.
void ReleaseScriptProviders();

}  // namespace host
