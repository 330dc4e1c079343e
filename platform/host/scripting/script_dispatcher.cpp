/*
 * Runs JSON requests against the host's scriptable objects. Run checks a request, turns its path
 * into a target and hands it to the branch for setting, getting, calling, pointer events, tools or
 * undo. JSON values are converted by the types the script elements declare, passed to the
 * providers inside a ScriptRequest, and the answers converted back. Changes run in one command
 * sequence, and a StepWatch notes which databases gained undo steps so that undo and redo can take
 * them together. The provider cache is shared by the whole process, while the undo order and the
 * pointer gesture belong to one dispatcher and last between requests.
 */
#include "scripting/script_dispatcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "commands/command_processor.h"
#include "document/document_model.h"
#include "object_model/resource_file.h"
#include "scripting/script_classes.h"
#include "selection/layout_view.h"
#include "tessaryn/command.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace host {
namespace {

using ojson = nlohmann::ordered_json;

bool interchangeInProgress = false;

// What runs the requests: a script file asks nobody, an interactive session may ask the user.
class RequestEngine final : public IScriptEngine {
 public:
  explicit constexpr RequestEngine(bool interactive) : interactive_(interactive) {}
  bool AllowsUserInteraction() const override { return interactive_; }

 private:
  bool interactive_;
};
// Initialised at compile time, so a request made while other statics are still being built can
// already point to them. Requests keep plain pointers to these two, which their static lifetime
// allows.
constinit RequestEngine quietEngine(false);
constinit RequestEngine askingEngine(true);

// Never destroyed: the session releases the providers before it stops, also from exit handlers
// that run after this function's statics would have gone.
std::map<std::uint32_t, Ref<IScriptProvider>>& Providers() {
  static auto& providers = *new std::map<std::uint32_t, Ref<IScriptProvider>>;
  return providers;
}

// The one item inside a page item that a path step names by its script class: an unlabelled
// frame's video is "frame/media", as its path is answered. Null when none or several are.
Ref<IScript> ItemInsideByClass(IScript* object, std::string_view name) {
  // An object without a boss or a database ends up with no hierarchy, and an unknown class name
  // with no wanted class; both give null here instead of an error, and Resolve then reports the
  // missing child.
  const HostScriptClass* wanted = FindHostScriptClass(name);
  auto boss = Query<IBoss>(object);
  const UIDRef ref = boss ? boss->GetUIDRef() : UIDRef();
  auto hierarchy = ref.database ? Query<IHierarchy>(ref) : nullptr;
  if (!wanted || !hierarchy ||
      !ScriptClassIsA(ScriptClassOf(ref, ref.database->GetClass(ref.uid)),
                      FindHostScriptClass("page-item")->id))
    return {};
  Ref<IScript> found;
  // Looks at direct children and compares the exact class, not what it counts as: the step
  // "page-item" does not find a text frame, although a text frame counts as a page item.
  for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
    const UIDRef child{ref.database, hierarchy->GetChildUID(i)};
    if (ScriptClassOf(child, ref.database->GetClass(child.uid)) != wanted->id) continue;
    if (found) return {};
    found = Query<IScript>(child);
  }
  return found;
}

struct HostErrorText {
  ErrorCode code;
  const char* text;
};
// Used by Failure when the error has no string of its own.
constexpr HostErrorText kHostErrorTexts[] = {
    {kScriptReadOnlyError, "is read-only"},
    {kScriptNoSuchObjectError, "no such object"},
    {kScriptBadValueError, "the value is not usable"},
    {kScriptMissingError, "a value is missing"},
    {kScriptOutOfRangeError, "the value is out of range"},
    {kScriptNotApplicableError, "does not apply to this object"},
    {kScriptNotApplicableNowError, "does not apply now"},
    {kScriptNotApplicableHereError, "does not apply here"},
};

// "events:2" is ("events", "2").
std::pair<std::string, std::optional<std::string>> SplitSelector(const std::string& step) {
  // Splits at the first colon, so "a:b:c" is ("a", "b:c"). "events:" has an empty selector, which
  // is not the same as having none.
  auto colon = step.find(':');
  if (colon == std::string::npos) return {step, std::nullopt};
  return {step.substr(0, colon), step.substr(colon + 1)};
}

// A place counted from 1, or nothing when the text is to be read as a name. Nine digits at most
// keep the value within 32 bits (999999999 is below 2147483647), so the conversion cannot
// overflow. "0" and "-1" are not places; "007" is 7.
std::optional<std::int32_t> Ordinal(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const auto value = std::int32_t(std::stol(text));
  return value >= 1 ? std::optional(value) : std::nullopt;
}

// "mso:2" or "mso:Open" is a state of a multi-state object, by its place (from 1) or its name.
UID StateOf(const UIDRef& object, const std::string& pick) {
  auto states = Query<IMultiStateObject>(object);
  if (!states) return kInvalidUID;
  const UIDList order = states->GetStatesInOrder();
  // Digits are a place and nothing else: with one state, "mso:2" fails instead of looking for a
  // state named "2".
  if (auto n = Ordinal(pick))
    return std::size_t(*n) <= order.size() ? order[std::size_t(*n - 1)] : kInvalidUID;
  for (UID state : order)
    if (auto name = Query<IStateName>(UIDRef{object.database, state});
        name && name->GetStateName() == KXString::FromUTF8(pick))
      return state;
  return kInvalidUID;
}

// The path of a state: its multi-state object's id and its place.
std::optional<std::string> StatePath(const UIDRef& state) {
  // The reverse of StateOf. It needs a label on the parent, since the path starts with it; a state
  // at index 0 of the order gets the place 1.
  auto hierarchy = Query<IHierarchy>(state);
  const UIDRef parent{state.database, hierarchy ? hierarchy->GetParentUID() : kInvalidUID};
  auto states = Query<IMultiStateObject>(parent);
  auto name = Query<IItemName>(parent);
  if (!states || !name || name->GetLabel().empty()) return std::nullopt;
  const UIDList order = states->GetStatesInOrder();
  const std::ptrdiff_t at = order.Location(state.uid);
  if (at < 0) return std::nullopt;
  return fmt::format("{}:{}", name->GetLabel().GetUTF8String(), at + 1);
}

}  // namespace

// The engine is set from the context's interactive flag, replacing whatever engine the caller's
// context carried.
ScriptRequest::ScriptRequest(Kind kind, ScriptInfo::RequestContext context) : kind_(kind), context_(context) {
  context_.engine = context.interactive ? &askingEngine : &quietEngine;
}

bool InterchangeInProgress() { return interchangeInProgress; }
void SetInterchangeInProgress(bool on) { interchangeInProgress = on; }

// Empties the cache and so gives up the references it holds. A later ProviderOf would fill it
// again, so this belongs after the last request.
void ReleaseScriptProviders() { Providers().clear(); }

// Stops at the first table that fails; elements added from earlier tables stay in `elements`.
Status LoadScriptElements(ScriptElements& elements) {
  for (const ScriptElementTable& table : ScriptElementTables()) {
    const std::string source = fmt::format("scriptElements of plug-in 0x{:X}", table.plugin.Get());
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested on the next line.
    nlohmann::json parsed = nlohmann::json::parse(table.json, nullptr, false);
    if (parsed.is_discarded()) return Status::Failure(source + ": malformed JSON");
    if (Status status = elements.Add(parsed, source); !status) return status;
  }
  return {};
}

// `out` stays as it was when no value was given for the ID.
ErrorCode ScriptRequest::ExtractRequestData(ScriptID id, ScriptData& out) const {
  auto found = values_.find(id.Get());
  if (found == values_.end()) return kScriptMissingError;
  out = found->second;
  return kSuccess;
}

ErrorCode ScriptRequest::AppendReturnData(IScript* object, ScriptID id, const ScriptData& value) {
  results_.push_back({Ref<IScript>(object), id, value});
  return kSuccess;
}

// Searches from the back, so when a provider answers twice for one ID the later answer counts.
std::optional<ScriptData> ScriptRequest::ResultFor(ScriptID id) const {
  for (auto it = results_.rbegin(); it != results_.rend(); ++it)
    if (it->id == id) return it->value;
  return std::nullopt;
}

ScriptDispatcher::ScriptDispatcher(const ScriptElements& elements, IDataBase* document,
                                   std::filesystem::path folder)
    : elements_(elements), document_(document), folder_(std::move(folder)) {}

// Finds the provider whose boss implements IScriptProvider with the given implementation, and
// remembers it for the process. A miss is not remembered, so a provider registered later can still
// be found.
Ref<IScriptProvider> ScriptDispatcher::ProviderOf(ImplementationID provider) {
  auto& providers = Providers();
  if (auto found = providers.find(provider.Get()); found != providers.end()) return found->second;
  for (Ref<IKXUnknown>& boss : Query<IServiceRegistry>(GetExecutionContextSession())
                                   ->QueryAllServiceProviders(kScriptProviderService)) {
    auto self = Query<IBoss>(boss);
    if (self && self->GetImplementation(IScriptProvider::kDefaultIID) == provider) {
      Ref<IScriptProvider> answer = Query<IScriptProvider>(boss);
      providers[provider.Get()] = answer;
      return answer;
    }
  }
  return {};
}

// Builds the message from the first source that has text: the error's own string, then the host's
// table, then the bare number. With the table's text, a read-only error on "name" becomes "name:
// is read-only".
ScriptFailure ScriptDispatcher::Failure(ErrorCode code, const std::string& element,
                                        const ScriptRequest* request) const {
  std::string about = element;
  // A provider that recorded errors on the request knows better which element failed, so the last
  // ID it recorded replaces the caller's name.
  if (request && !request->Errors().empty()) about = FourCCText(request->Errors().back().first);
  std::string text;
  KXString own = ErrorUtils::KXGetErrorString(code);
  if (!own.empty()) text = own.GetUTF8String();
  for (const HostErrorText& entry : kHostErrorTexts)
    if (text.empty() && entry.code == code) text = entry.text;
  if (text.empty()) text = fmt::format("failed with error {}", code);
  return {code, about.empty() ? text : fmt::format("{}: {}", about, text)};
}

// Walks a path from left to right, with `target.object` as the object reached so far. For
// "button/events:2" the first step finds the item labelled "button"; if its class has a collection
// "events", the second asks that collection's provider for index 1. A failure names the step that
// could not be followed, or the whole path when a collection was left without a pick.
std::variant<ScriptDispatcher::Target, ScriptFailure> ScriptDispatcher::Resolve(const std::string& path) {
  std::vector<std::string> steps;
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    // In the last step `slash` is npos; the huge length that results is cut by substr to the rest
    // of the path.
    steps.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  Target target;
  const std::string& first = steps.front();
  auto [head, selector] = SplitSelector(first);
  // The fixed words are tested before labels, so an item labelled "app" or "document" is not
  // reached by its label. "spread" is special only with a selector; alone it is looked up as a
  // label.
  if (first == "app") {
    target.object = UtilsBoss::QueryUtils<IScriptUtils>()->QueryDefaultObject();
  } else if (first == "document") {
    target.object = Query<IScript>(UIDRef{document_, document_ ? document_->GetRootUID() : kInvalidUID});
  } else if (head == "spread" && selector) {
    // Paths count spreads from 1 and the list from 0, so "spread:2" asks for index 1. Ordinal has
    // already refused 0, which leaves only the upper bound to check.
    auto spreads = Query<ISpreadList>(UIDRef{document_, document_ ? document_->GetRootUID() : kInvalidUID});
    auto n = Ordinal(*selector);
    if (!spreads || !n || *n > spreads->GetSpreadCount())
      return ScriptFailure{kScriptNoSuchObjectError, fmt::format("{}: no such spread", first)};
    target.object = Query<IScript>(UIDRef{document_, spreads->GetNthSpreadUID(*n - 1)});
  } else if (document_) {
    UID item = FindItemByLabel(document_, KXString::FromUTF8(selector ? head : first));
    // A selector on a labelled item picks a state, so an item that is not a multi-state object
    // becomes "no such object" here.
    if (item.IsValid() && selector) item = StateOf({document_, item}, *selector);
    if (item.IsValid()) target.object = Query<IScript>(UIDRef{document_, item});
  }
  if (!target.object)
    return ScriptFailure{kScriptNoSuchObjectError, fmt::format("{}: no such object", first)};

  for (std::size_t i = 1; i < steps.size(); ++i) {
    // A collection without a selector may only be the last step, because the next step needs a
    // single object to start from.
    if (target.collection)
      return ScriptFailure{kScriptNoSuchObjectError, fmt::format("{}: pick one first", path)};
    auto [name, pick] = SplitSelector(steps[i]);
    // Declared children come first. The search by class is for a step that no element declares and
    // that has no selector.
    const ObjectElement* child = elements_.FindChild(ClassOf(target.object.get()), name);
    if (!child && !pick)
      if (Ref<IScript> inside = ItemInsideByClass(target.object.get(), name)) {
        target.object = inside;
        continue;
      }
    if (!child) return ScriptFailure{kScriptNoSuchObjectError, fmt::format("{}: no such child", steps[i])};
    if (!child->collection) {
      if (pick) return ScriptFailure{kScriptNoSuchObjectError, fmt::format("{}: not a collection", steps[i])};
      auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
      // A child that is not a collection needs no lookup through a provider: a proxy is made for
      // it under the current object, with the preference proxy class when the element names none.
      target.object = utils->CreateProxy(
          context_, child->proxyClass.IsValid() ? child->proxyClass : kPreferenceProxyScriptClass, child->id,
          target.object.get(), -1);
      if (!target.object) return ScriptFailure{kFailure, fmt::format("{}: cannot be made", steps[i])};
      continue;
    }
    if (!pick) {
      // `target.object` stays the parent. RunCall looks up methods by the collection's class, and
      // CallMethod passes this parent to the provider.
      target.collection = child;
      continue;
    }
    Ref<IScriptProvider> provider = ProviderOf(child->provider);
    if (!provider) return ScriptFailure{kScriptNotApplicableError, fmt::format("{}: no provider", steps[i])};
    // The result ID tells the provider under which ID to answer, and ResultFor looks for the same
    // ID below.
    ScriptRequest request(ScriptRequest::Kind::kCollection, context_);
    request.SetResultID(child->id);
    // The two kinds of pick answer in different ways: a place fills a list, of which the first
    // entry is taken, while a name comes back as return data on the request. A selector made of
    // digits counts as a place, so it is not tried as a name.
    if (auto n = Ordinal(*pick)) {
      ScriptList found;
      if (ErrorCode error = provider->AppendNthObject(&request, target.object.get(), *n - 1, found);
          error || found.empty())
        return Failure(error ? error : kScriptNoSuchObjectError, steps[i]);
      target.object = found.front();
    } else {
      request.SetRequestedName(KXString::FromUTF8(*pick));
      if (ErrorCode error = provider->GetObjectByName(&request, target.object.get()))
        return Failure(error, steps[i]);
      auto result = request.ResultFor(child->id);
      Ref<IScript> object = result ? result->QueryObject() : Ref<IScript>();
      if (!object)
        return ScriptFailure{kScriptNoSuchObjectError, fmt::format("{}: no such object", steps[i])};
      target.object = object;
    }
  }
  return target;
}

// Sets the values in the given order, one request for each run of neighbours with the same
// provider. Providers A, A, B, A make three runs, [0,2), [2,3) and [3,4); joining the last A to
// the first would change the order. After a failure the values already set are not taken back
// here: AsOneStep aborts the sequence around them.
std::optional<ScriptFailure> ScriptDispatcher::SetProperties(
    IScript* target, const std::vector<std::pair<const PropertyElement*, ScriptData>>& values) {
  for (std::size_t begin = 0; begin < values.size();) {
    std::size_t end = begin + 1;
    while (end < values.size() && values[end].first->provider == values[begin].first->provider) ++end;
    Ref<IScriptProvider> provider = ProviderOf(values[begin].first->provider);
    if (!provider) return Failure(kScriptNotApplicableError, values[begin].first->name);
    ScriptRequest request(ScriptRequest::Kind::kSet, context_);
    // The whole run is given before the first open, so a provider can look at its values together
    // in PreAccessProperties.
    for (std::size_t i = begin; i < end; ++i) request.Give(values[i].first->id, values[i].second);
    const bool several = end - begin > 1;
    std::optional<ScriptFailure> failure;
    // Keeps the first error; later ones, such as those of closing calls, do not replace it. The
    // request is passed along so that the message can name the element the provider recorded.
    auto note = [&](ErrorCode error, const PropertyElement* property) {
      if (error && !failure) failure = Failure(error, property ? property->name : std::string(), &request);
    };
    // PreAccessProperties and PostAccessProperties are a pair for runs of two or more. When this
    // open fails nothing was opened, so the method leaves without the matching close.
    if (ErrorCode error = several ? provider->PreAccessProperties(&request, target) : kSuccess) {
      note(error, nullptr);
      return failure;
    }
    for (std::size_t i = begin; i < end && !failure; ++i) {
      const ScriptID id = values[i].first->id;
      // A property whose open failed gets no close, but the loop is left with break, not return,
      // so that the run as a whole is still closed below.
      if (ErrorCode error = provider->PreAccessProperty(id, &request, target)) {
        note(error, values[i].first);
        break;
      }
      // An open that succeeded is always closed; a failed setter's error comes first, else the close's.
      const ErrorCode access = provider->AccessProperty(id, &request, target);
      const ErrorCode close = provider->PostAccessProperty(id, &request, target);
      note(access ? access : close, values[i].first);
    }
    if (several) note(provider->PostAccessProperties(&request, target), nullptr);
    if (failure) return failure;
    begin = end;
  }
  return std::nullopt;
}

// Opens and closes in the same order as SetProperties, but collects answers. They come back in the
// order of `properties`, one for each, because RunGet matches the two lists by index.
std::variant<std::vector<ScriptData>, ScriptFailure> ScriptDispatcher::GetProperties(
    IScript* target, const std::vector<const PropertyElement*>& properties) {
  std::vector<ScriptData> answers;
  for (std::size_t begin = 0; begin < properties.size();) {
    std::size_t end = begin + 1;
    while (end < properties.size() && properties[end]->provider == properties[begin]->provider) ++end;
    Ref<IScriptProvider> provider = ProviderOf(properties[begin]->provider);
    if (!provider) return Failure(kScriptNotApplicableError, properties[begin]->name);
    ScriptRequest request(ScriptRequest::Kind::kGet, context_);
    const bool several = end - begin > 1;
    std::optional<ScriptFailure> failure;
    auto note = [&](ErrorCode error, const PropertyElement* property) {
      if (error && !failure) failure = Failure(error, property ? property->name : std::string(), &request);
    };
    if (ErrorCode error = several ? provider->PreAccessProperties(&request, target) : kSuccess) {
      note(error, nullptr);
      return *failure;
    }
    for (std::size_t i = begin; i < end && !failure; ++i) {
      const ScriptID id = properties[i]->id;
      if (ErrorCode error = provider->PreAccessProperty(id, &request, target)) {
        note(error, properties[i]);
        break;
      }
      const ErrorCode access = provider->AccessProperty(id, &request, target);
      const ErrorCode close = provider->PostAccessProperty(id, &request, target);
      note(access ? access : close, properties[i]);
      // A provider that succeeds without answering gives an empty value; leaving it out would
      // shift the answers after it to the wrong names.
      if (!failure) answers.push_back(request.ResultFor(id).value_or(ScriptData()));
    }
    if (several) note(provider->PostAccessProperties(&request, target), nullptr);
    if (failure) return *failure;
    begin = end;
  }
  return answers;
}

// Calls one method with values already converted. A method that returns nothing gives an empty
// value, which becomes null in JSON.
std::variant<ScriptData, ScriptFailure> ScriptDispatcher::CallMethod(
    const Target& target, const MethodElement& method, std::map<std::uint32_t, ScriptData>&& parameters) {
  // Required parameters are checked before the provider is asked, so a missing one is reported by
  // name and the method does not start.
  for (const ParameterElement& parameter : method.parameters)
    if (parameter.required && !parameters.contains(parameter.id.Get()))
      return ScriptFailure{kScriptMissingError,
                           fmt::format("{}: {} is missing", method.name, parameter.name)};
  Ref<IScriptProvider> provider = ProviderOf(method.provider);
  if (!provider) return Failure(kScriptNotApplicableError, method.name);
  ScriptRequest request(ScriptRequest::Kind::kCall, context_);
  request.SetResultID(method.id);
  for (auto& [id, value] : parameters) request.Give(ScriptID{id}, std::move(value));
  // Methods get no open. A collection's method goes to the child class's provider with the parent
  // as its target.
  if (ErrorCode error = provider->HandleMethod(method.id, &request, target.object.get()))
    return Failure(error, method.name, &request);
  return request.ResultFor(method.id).value_or(ScriptData());
}

// Converts by the declared type, not by what the JSON looks like. `place` is the name shown in
// failures and grows with the nesting: the third entry of "points" is reported as "points[2]".
std::variant<ScriptData, ScriptFailure> ScriptDispatcher::ToScriptData(const ojson& value,
                                                                       const ValueType& type,
                                                                       const std::string& place) {
  using Kind = ValueType::Kind;
  auto bad = [&] {
    return ScriptFailure{kScriptBadValueError, fmt::format("{}: the value is not usable", place)};
  };
  switch (type.kind) {
    case Kind::kEither:
      // The first alternative that accepts the value wins, so their order matters: 3 becomes a
      // real if a real is listed before an integer. Why single alternatives failed is dropped for
      // one general message.
      for (const ValueType& alternative : type.alternatives) {
        auto converted = ToScriptData(value, alternative, place);
        if (std::holds_alternative<ScriptData>(converted)) return converted;
      }
      return bad();
    case Kind::kBoolean:
      if (!value.is_boolean()) return bad();
      return ScriptData(value.get<bool>());
    case Kind::kInt16:
    case Kind::kInt32: {
      // A number written as 3.0 is a floating-point value in JSON and is refused for an integer
      // type, even though it is whole.
      if (!value.is_number_integer()) return bad();
      const auto number = value.get<std::int64_t>();
      // The narrow range is tested first for 16-bit types: 40000 passes as a 32-bit integer but
      // not as a 16-bit one.
      if (type.kind == Kind::kInt16 && (number < INT16_MIN || number > INT16_MAX)) return bad();
      if (number < INT32_MIN || number > INT32_MAX) return bad();
      return type.kind == Kind::kInt16 ? ScriptData(std::int16_t(number)) : ScriptData(std::int32_t(number));
    }
    case Kind::kReal:
      // Accepts integers as well, so 3 and 3.0 both fit a real.
      if (!value.is_number()) return bad();
      return ScriptData(value.get<double>());
    case Kind::kString:
      if (!value.is_string()) return bad();
      return ScriptData(KXString::FromUTF8(value.get<std::string>()));
    case Kind::kFile: {
      if (!value.is_string()) return bad();
      std::filesystem::path file(value.get<std::string>());
      // A relative path is taken from the dispatcher's folder, so the process's current directory
      // has no influence.
      return ScriptData(TsFile(file.is_absolute() ? file : folder_ / file));
    }
    case Kind::kEnumeration: {
      if (!value.is_string()) return bad();
      auto id = elements_.EnumerationValueID(value.get<std::string>(), type.enumeration);
      if (!id) return bad();
      return ScriptData(*id);
    }
    case Kind::kObject: {
      // Null is a usable object value meaning no object; anything else has to be of the form
      // {"object": path}, the form ToJSON gives back.
      if (value.is_null()) return ScriptData(static_cast<IScript*>(nullptr));
      if (!value.is_object() || !value.contains("object") || !value["object"].is_string()) return bad();
      auto resolved = Resolve(value["object"].get<std::string>());
      if (auto* failure = std::get_if<ScriptFailure>(&resolved)) return *failure;
      return ScriptData(std::get<Target>(resolved).object.get());
    }
    case Kind::kList: {
      if (!value.is_array()) return bad();
      ScriptData::List list;
      // One unusable entry refuses the whole list. A list type must have at least one alternative,
      // since the first is the type of the entries.
      for (std::size_t i = 0; i < value.size(); ++i) {
        auto element = ToScriptData(value[i], type.alternatives.front(), fmt::format("{}[{}]", place, i));
        if (auto* failure = std::get_if<ScriptFailure>(&element)) return *failure;
        list.push_back(std::get<ScriptData>(std::move(element)));
      }
      return ScriptData(std::move(list));
    }
    case Kind::kAny:
      // With no declared type the JSON decides. The integer test has to come before the number
      // test, which is true for integers too and would make 3 a real. An integer beyond 32 bits is
      // refused, not turned into a real, and null gives an empty value.
      if (value.is_boolean()) return ToScriptData(value, ValueType{Kind::kBoolean}, place);
      if (value.is_number_integer()) return ToScriptData(value, ValueType{Kind::kInt32}, place);
      if (value.is_number()) return ToScriptData(value, ValueType{Kind::kReal}, place);
      if (value.is_string()) return ToScriptData(value, ValueType{Kind::kString}, place);
      if (value.is_array()) {
        ValueType list{Kind::kList};
        list.alternatives.push_back(ValueType{});
        return ToScriptData(value, list, place);
      }
      if (value.is_object()) return ToScriptData(value, ValueType{Kind::kObject}, place);
      return ScriptData();
  }
  return bad();
}

// The type held by the value decides the JSON form; the declared type helps with naming
// enumeration values and with the entries of lists.
ojson ScriptDispatcher::ToJSON(const ScriptData& value, const ValueType& type) {
  using Type = ScriptData::Type;
  switch (value.GetType()) {
    case Type::kEmpty: return nullptr;
    case Type::kBoolean: {
      bool b = false;
      value.GetBoolean(b);
      return b;
    }
    case Type::kInt16:
    case Type::kInt32: {
      // GetInt32 widens a held 16-bit value, so one branch serves both widths.
      std::int32_t n = 0;
      value.GetInt32(n);
      return n;
    }
    case Type::kReal: {
      double d = 0;
      value.GetKXReal(d);
      return d;
    }
    case Type::kEnumeration: {
      ScriptID id;
      value.GetEnumeration(id);
      // The declared enumeration is preferred when looking up the value's name. Among alternatives
      // the last enumeration listed is the one used, and an ID without a name is written as its
      // four characters.
      ScriptID preferred = type.kind == ValueType::Kind::kEnumeration ? type.enumeration : ScriptID{};
      for (const ValueType& alternative : type.alternatives)
        if (alternative.kind == ValueType::Kind::kEnumeration) preferred = alternative.enumeration;
      return elements_.EnumerationValueName(id, preferred).value_or(FourCCText(id));
    }
    case Type::kString: {
      KXString text;
      value.GetKXString(text);
      return text.GetUTF8String();
    }
    case Type::kFile: {
      TsFile file;
      value.GetFile(file);
      return file.Path().string();
    }
    case Type::kList: {
      ScriptData::List list;
      value.GetList(list);
      const ValueType element = type.kind == ValueType::Kind::kList && !type.alternatives.empty()
                                    ? type.alternatives.front()
                                    : ValueType{};
      ojson array = ojson::array();
      for (const ScriptData& entry : list) array.push_back(ToJSON(entry, element));
      return array;
    }
    case Type::kObject: {
      Ref<IScript> object = value.QueryObject();
      if (!object) return nullptr;
      return ojson{{"object", PathOf(object.get())}};
    }
  }
  return nullptr;
}

// Tries the shortest name first: app, document, a spread's place, an item's label, a state's
// place. An object with none of these gets its parent's path plus its element name, so the method
// calls itself up the parents until one has a name of its own.
std::string ScriptDispatcher::PathOf(IScript* object) {
  const ScriptID cls = ClassOf(object);
  auto boss = Query<IBoss>(object);
  const UIDRef ref = boss ? boss->GetUIDRef() : UIDRef();
  if (boss && boss->GetClass() == kApplicationClass) return "app";
  if (IDataBase* database = ref.database; database && ref.uid != kInvalidUID) {
    if (ref.uid == database->GetRootUID()) return "document";
    // Indexes start at 0 and paths at 1, so the first spread is "spread:1", which Resolve turns
    // back into index 0.
    if (auto spreads = Query<ISpreadList>(UIDRef{database, database->GetRootUID()}))
      if (std::int32_t at = spreads->GetSpreadIndex(ref.uid); at >= 0)
        return fmt::format("spread:{}", at + 1);
    if (auto name = Query<IItemName>(ref); name && !name->GetLabel().empty())
      return name->GetLabel().GetUTF8String();
    if (auto state = StatePath(ref)) return *state;
  }
  // The recursion ends here for an object without a script parent or a declared element: it is
  // given by its UID, or by its class when it has no valid UIDRef.
  Ref<IScript> parent = QueryScriptParent(object, context_);
  const ObjectElement* element = elements_.FindObject(cls);
  if (!parent || !element) return ref.IsValid() ? fmt::format("uid:{}", ref.uid.Get()) : FourCCText(cls);
  const std::string base = PathOf(parent.get());
  if (!element->collection) return base + "/" + element->name;
  // A member of a collection: its place among its siblings.
  if (Ref<IScriptProvider> provider = ProviderOf(element->provider)) {
    // Script objects may be made anew when they are asked for, so comparing pointers is not
    // enough. A sibling also matches by the same UIDRef or, when the object has no valid one, by
    // the same proxy index from 0 up.
    ScriptRequest request(ScriptRequest::Kind::kCollection, context_);
    ScriptList all;
    if (provider->AppendAllObjects(&request, parent.get(), all) == kSuccess)
      for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == Ref<IScript>(object) ||
            (Query<IBoss>(all[i]) && ref.IsValid() && Query<IBoss>(all[i])->GetUIDRef() == ref) ||
            (!ref.IsValid() && all[i]->GetProxyIndex() == object->GetProxyIndex() &&
             object->GetProxyIndex() >= 0))
          return fmt::format("{}/{}:{}", base, element->name, i + 1);
  }
  // Reached when there is no provider or the object is not among the siblings; the path then names
  // the collection without a place.
  return base + "/" + element->name;
}

// The databases that a request can change: the document and the application's (preferences).
std::vector<IDataBase*> ScriptDispatcher::DataBases() const {
  // The document comes before the application. StepWatch compares counts by position in this list,
  // so the order has to be the same at its start and its end.
  std::vector<IDataBase*> databases;
  if (document_) databases.push_back(document_);
  if (IDataBase* application = ApplicationDataBase()) databases.push_back(application);
  return databases;
}

// Notes how many undo steps each database has now; the destructor compares with these counts to
// see which databases the work changed.
ScriptDispatcher::StepWatch::StepWatch(ScriptDispatcher& dispatcher) : dispatcher_(dispatcher) {
  for (IDataBase* database : dispatcher_.DataBases()) before_.push_back(UndoCount(database));
}

// Runs after the request's sequence has ended: the steps it left are where the next undo goes.
ScriptDispatcher::StepWatch::~StepWatch() {
  const std::vector<IDataBase*> databases = dispatcher_.DataBases();
  Step changed;
  for (std::size_t i = 0; i < databases.size() && i < before_.size(); ++i)
    if (UndoCount(databases[i]) > before_[i]) changed.push_back(databases[i]);
  // Work that left no new undo step records nothing, so the steps waiting to be redone stay
  // available.
  if (changed.empty()) return;
  dispatcher_.undoOrder_.push_back(std::move(changed));
  // A new change makes the undone steps unreachable, as is usual for undo, so their order is
  // dropped with them.
  dispatcher_.redoOrder_.clear();
}

// Moves one recorded step from one order to the other and runs undo or redo in the databases it
// changed. A step that changed document and application is undone application first and redone
// document first.
bool ScriptDispatcher::UndoOrRedo(bool undo) {
  std::vector<Step>& from = undo ? undoOrder_ : redoOrder_;
  std::vector<Step>& to = undo ? redoOrder_ : undoOrder_;
  // With nothing recorded the document alone is tried, which reaches undo steps that no StepWatch
  // of this dispatcher noted. Without a document that entry is null and the next line refuses.
  Step step = from.empty() ? Step{document_} : from.back();
  if (!step.front()) return false;
  // Undo takes the databases back in the opposite order of redo.
  if (undo) std::reverse(step.begin(), step.end());
  for (IDataBase* database : step)
    if (!(undo ? Undo(database) : Redo(database))) return false;
  // The step is put back in its recorded order before it is stored, because the next call reverses
  // it again if it is an undo.
  if (undo) std::reverse(step.begin(), step.end());
  if (!from.empty()) from.pop_back();
  to.push_back(std::move(step));
  return true;
}

// Runs `work` as a single named undo step, or as nothing at all if it fails. Failures can come
// from the work itself or from ending the sequence, and both reach the caller the same way.
std::optional<ScriptFailure> ScriptDispatcher::AsOneStep(
    const std::string& name, const std::function<std::optional<ScriptFailure>()>& work) {
  // Inside an outer sequence (a document's script, say) the outer one decides what stays.
  const bool outermost = !CommandProcessor::Get().InCommand();
  std::optional<ScriptFailure> failure;
  {
    // Declared before the sequence, so it is destroyed after it; with the two swapped, the undo
    // steps would be counted before the sequence was finished.
    StepWatch watch(*this);
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString::FromUTF8(name));
    failure = work();
    // A refused request changes nothing: its failure aborts the whole sequence.
    if (failure && ErrorUtils::KXGetGlobalErrorCode() == kSuccess)
      ErrorUtils::KXSetGlobalErrorCode(failure->code ? failure->code : kFailure);
    // Ending the sequence can fail even though the work reported success; that error then becomes
    // the answer. An earlier failure is kept, because it says more about the cause.
    const ErrorCode ended = sequence ? sequence.End() : kSuccess;
    if (!failure && ended != kSuccess) failure = Failure(ended, name);
  }
  // Cleared so that the next request does not start with an old error. Inside an outer sequence
  // the error has to stay, because the outer one is to see it.
  if (outermost) ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  return failure;
}

namespace {

ojson Answer(const ScriptFailure& failure) {
  return ojson{{"error", failure.code}, {"message", failure.message}};
}

}  // namespace

namespace {

// Values are converted by recursion: a request may nest its values only so deep.
constexpr std::size_t kMaxRequestNesting = 256;

// Walks the value with its own stack instead of recursion, so a very deep request cannot exhaust
// the call stack during the check. Objects and arrays count as levels, plain values do not: with a
// limit of 1, {"a": [1]} is too deep because the array sits at level 2, while {"a": 1} passes.
bool NestsDeeperThan(const ojson& value, std::size_t limit) {
  std::vector<std::pair<const ojson*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [next, depth] = pending.back();
    pending.pop_back();
    if (!next->is_structured()) continue;
    if (depth > limit) return true;
    for (const ojson& member : *next) pending.emplace_back(&member, depth + 1);
  }
  return false;
}

}  // namespace

// Undo, redo and tool need no path and are answered first. The rest resolve "on" and then run one
// action, the first present of pointer, set, get and call. The nesting check has to come before
// any conversion, since ToScriptData recurses into the values.
ojson ScriptDispatcher::Run(const ojson& request) {
  if (!request.is_object()) return Answer({kScriptBadValueError, "a request is an object"});
  if (NestsDeeperThan(request, kMaxRequestNesting))
    return Answer({kScriptBadValueError, fmt::format("a request nests deeper than {}", kMaxRequestNesting)});
  for (const char* step : {"undo", "redo"})
    if (request.contains(step)) {
      EndGesture();
      return RunUndoOrRedo(step, request[step]);
    }
  if (request.contains("tool")) {
    EndGesture();
    return RunTool(request["tool"]);
  }
  if (!request.contains("on") || !request["on"].is_string())
    return Answer({kScriptBadValueError, "on: a path is needed"});
  // A misspelt field is refused by name before the path is resolved, so it cannot be silently
  // ignored while the rest of the request runs.
  for (auto& [key, value] : request.items())
    if (key != "on" && key != "set" && key != "get" && key != "call" && key != "with" && key != "pointer" &&
        key != "at")
      return Answer({kScriptBadValueError, fmt::format("{}: unknown field", key)});
  const std::string on = request["on"].get<std::string>();
  auto resolved = Resolve(on);
  if (auto* failure = std::get_if<ScriptFailure>(&resolved)) return Answer(*failure);
  const Target target = std::get<Target>(resolved);
  const bool access = request.contains("set") || request.contains("get");
  // Properties belong to one object. A bare collection can still be the target of a call, for
  // methods that concern the collection itself.
  if (access && target.collection)
    return Answer({kScriptNotApplicableError, fmt::format("{}: pick one of the collection", on)});
  // Neither this branch nor "get" ends the gesture: the pointer events are the gesture, and
  // reading properties between a "down" and an "up" leaves it running.
  if (request.contains("pointer")) return RunPointer(target, request);
  if (request.contains("set")) {
    EndGesture();
    return RunSet(target, request["set"]);
  }
  if (request.contains("get")) return RunGet(target, request["get"]);
  if (request.contains("call")) {
    EndGesture();
    return RunCall(target, request["call"], request.contains("with") ? &request["with"] : nullptr);
  }
  return Answer({kScriptBadValueError, "a request sets, gets or calls"});
}

// More steps than there are is refused whole: the steps already taken are taken back again.
ojson ScriptDispatcher::RunUndoOrRedo(std::string_view step, const ojson& count) {
  if (!count.is_number_integer() || count.get<std::int64_t>() < 1)
    return Answer({kScriptBadValueError, fmt::format("{}: a count from 1", step)});
  const bool undo = step == "undo";
  // With two steps to undo and a count of 3, the passes for i = 0 and 1 succeed and i = 2 fails.
  // The loop below then redoes two steps, and the answer is "undo: only 2 steps to undo".
  for (std::int64_t i = 0; i < count.get<std::int64_t>(); ++i) {
    if (UndoOrRedo(undo)) continue;
    for (std::int64_t taken = 0; taken < i; ++taken) UndoOrRedo(!undo);
    if (i == 0) return Answer({kFailure, fmt::format("{}: nothing to {}", step, step)});
    return Answer({kFailure, fmt::format("{}: only {} {} to {}", step, i, i == 1 ? "step" : "steps", step)});
  }
  return ojson{{"value", nullptr}};
}

// A request that may change the model comes after the gesture: the gesture and the request stay one
// undo step each, and the failure of one never reaches the other.
void ScriptDispatcher::EndGesture() {
  // The tool finishes first, then resetting the watch runs its destructor, which records the
  // gesture's undo step. The other way round the steps would be counted too early. `pointer_`
  // itself is kept for the next gesture.
  if (pointer_) pointer_->EndGesture();
  gesture_.reset();
}

// The pointer events that follow work with the chosen tool of the layout view.
ojson ScriptDispatcher::RunTool(const ojson& name) {
  static constexpr std::pair<const char*, std::int32_t> kTools[] = {
      {"selection", IToolBox::kSelectionTool},
      {"direct-selection", IToolBox::kDirectSelectionTool},
      {"pen", IToolBox::kPenTool},
  };
  // A name that is not a string equals none of the entries, so it gets the same answer as an
  // unknown tool.
  const auto tool = std::ranges::find_if(kTools, [&](const auto& entry) { return name == entry.first; });
  if (tool == std::end(kTools))
    return Answer({kScriptBadValueError, "tool: selection, direct-selection or pen"});
  Ref<IToolBox> tools = Ref<IToolBox>::Adopt(static_cast<IToolBox*>(QueryLayoutView(IToolBox::kDefaultIID)));
  if (!tools) return Answer({kScriptNotApplicableError, "tool: no layout view"});
  tools->SetActiveTool(tool->second);
  return ojson{{"value", nullptr}};
}

// Looks up and converts every value before the sequence starts, so an unknown name, a read-only
// property or an unusable value is refused before any property has been set.
ojson ScriptDispatcher::RunSet(const Target& target, const ojson& set) {
  if (!set.is_object()) return Answer({kScriptBadValueError, "set: an object of properties"});
  const ScriptID cls = ClassOf(target.object.get());
  std::vector<std::pair<const PropertyElement*, ScriptData>> values;
  for (auto& [name, value] : set.items()) {
    const PropertyElement* property = elements_.FindProperty(cls, name);
    if (!property) return Answer({kScriptNotApplicableError, fmt::format("{}: no such property", name)});
    if (property->readOnly) return Answer({kScriptReadOnlyError, fmt::format("{}: is read-only", name)});
    auto converted = ToScriptData(value, property->type, name);
    if (auto* failure = std::get_if<ScriptFailure>(&converted)) return Answer(*failure);
    // The JSON type keeps the order in which fields were written, so properties are set in the
    // order of the request.
    values.emplace_back(property, std::get<ScriptData>(std::move(converted)));
  }
  if (auto failure = AsOneStep("Script", [&] { return SetProperties(target.object.get(), values); }))
    return Answer(*failure);
  return ojson{{"value", nullptr}};
}

// Reading needs no sequence and leaves no step of its own in the undo order. One unknown name
// refuses the whole request.
ojson ScriptDispatcher::RunGet(const Target& target, const ojson& names) {
  if (!names.is_array()) return Answer({kScriptBadValueError, "get: a list of property names"});
  const ScriptID cls = ClassOf(target.object.get());
  std::vector<const PropertyElement*> properties;
  for (const ojson& name : names) {
    const PropertyElement* property =
        name.is_string() ? elements_.FindProperty(cls, name.get<std::string>()) : nullptr;
    if (!property)
      return Answer({kScriptNotApplicableError, fmt::format("{}: no such property", name.dump())});
    properties.push_back(property);
  }
  auto answers = GetProperties(target.object.get(), properties);
  // Getters run outside AsOneStep, which would otherwise clear the global error; an error left by
  // one must not reach the next request.
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  if (auto* failure = std::get_if<ScriptFailure>(&answers)) return Answer(*failure);
  // Keyed by the element's name, so a property asked for twice appears once in the answer.
  ojson value = ojson::object();
  const auto& list = std::get<std::vector<ScriptData>>(answers);
  for (std::size_t i = 0; i < properties.size(); ++i)
    value[properties[i]->name] = ToJSON(list[i], properties[i]->type);
  return ojson{{"value", value}};
}

// Finds the method, converts its parameters and runs it as one undo step named after the method.
// Whether required parameters are present is left to CallMethod; unknown ones are refused here.
ojson ScriptDispatcher::RunCall(const Target& target, const ojson& call, const ojson* with) {
  if (!call.is_string()) return Answer({kScriptBadValueError, "call: a method name"});
  const std::string name = call.get<std::string>();
  // For a bare collection the methods are those of the class it holds, while the object in the
  // target is the parent.
  const ScriptID cls = target.collection ? target.collection->id : ClassOf(target.object.get());
  const MethodElement* method = elements_.FindMethod(cls, name);
  if (!method) return Answer({kScriptNotApplicableError, fmt::format("{}: no such method", name)});
  std::map<std::uint32_t, ScriptData> parameters;
  if (with) {
    if (!with->is_object()) return Answer({kScriptBadValueError, "with: an object of parameters"});
    for (auto& [key, value] : with->items()) {
      const ParameterElement* parameter = nullptr;
      // A parameter may be given by its name or by its four-character ID. If a request uses both
      // for the same one, the value written later replaces the earlier one.
      for (const ParameterElement& candidate : method->parameters)
        if (candidate.name == key || FourCCText(candidate.id) == key) parameter = &candidate;
      if (!parameter) return Answer({kScriptBadValueError, fmt::format("{}: no such parameter", key)});
      auto converted = ToScriptData(value, parameter->type, key);
      if (auto* failure = std::get_if<ScriptFailure>(&converted)) return Answer(*failure);
      parameters[parameter->id.Get()] = std::get<ScriptData>(std::move(converted));
    }
  }
  // The work passed to AsOneStep can return only a failure, so the result leaves the lambda
  // through this variable. It is converted to JSON after the sequence has ended, which means that
  // an object's path describes the finished model.
  ScriptData result;
  auto failure = AsOneStep(method->name, [&]() -> std::optional<ScriptFailure> {
    auto called = CallMethod(target, *method, std::move(parameters));
    if (auto* failed = std::get_if<ScriptFailure>(&called)) return *failed;
    result = std::get<ScriptData>(std::move(called));
    return std::nullopt;
  });
  if (failure) return Answer(*failure);
  return ojson{{"value", ToJSON(result, method->result)}};
}

// Passes one event of a gesture to the pointer tool. A gesture spans several requests, so the tool
// and the watch are members that outlive this call.
ojson ScriptDispatcher::RunPointer(const Target& target, const ojson& request) {
  static constexpr std::pair<const char*, PointerTool::Event> kEvents[] = {
      {"down", PointerTool::Event::kDown},
      {"move", PointerTool::Event::kMove},
      {"up", PointerTool::Event::kUp}};
  const ojson& kind = request["pointer"];
  const auto* event = std::ranges::find_if(kEvents, [&](const auto& e) { return kind == e.first; });
  if (event == std::end(kEvents)) return Answer({kScriptBadValueError, "pointer: down, move or up"});
  const ojson* at = request.contains("at") ? &request["at"] : nullptr;
  // Needs exactly two numbers; the conversion to double further down relies on this check.
  if (!at || !at->is_array() || at->size() != 2 || !(*at)[0].is_number() || !(*at)[1].is_number())
    return Answer({kScriptBadValueError, "at: a point [x, y] is needed"});
  auto boss = Query<IBoss>(target.object);
  const UIDRef spread = boss ? boss->GetUIDRef() : UIDRef();
  auto spreads = Query<ISpreadList>(UIDRef{document_, document_ ? document_->GetRootUID() : kInvalidUID});
  // A spread object from another database is refused even if its UID also occurs here, since UIDs
  // have a meaning only within their database.
  if (target.collection || !spreads || spread.database != document_ ||
      spreads->GetSpreadIndex(spread.uid) < 0)
    return Answer({kScriptNotApplicableError, "pointer: events go to a spread"});
  if (!pointer_) pointer_ = std::make_unique<PointerTool>();
  // The watch starts before the tool handles "down", so its counts include nothing of the gesture.
  // Another "down" during the gesture keeps the first watch and with it the first counts.
  if (event->second == PointerTool::Event::kDown && !gesture_) gesture_ = std::make_unique<StepWatch>(*this);
  PointerTool::Answer answer;
  const ErrorCode error =
      pointer_->Handle(event->second, spread, {(*at)[0].get<double>(), (*at)[1].get<double>()}, answer);
  // Comes before the error is answered, so an event that ends the gesture by failing still closes
  // the watch. A "down" that starts no gesture closes it at once, and if no undo steps were added
  // nothing is recorded.
  if (!pointer_->InGesture()) gesture_.reset();
  if (error != kSuccess) return Answer(Failure(error, "pointer"));
  // An empty cursor name is answered as null, which keeps it apart from a cursor that has a name.
  return ojson{{"value",
                {{"tracking", answer.tracking},
                 {"cursor", answer.cursor.empty() ? ojson(nullptr) : ojson(answer.cursor)}}}};
}

}  // namespace host
