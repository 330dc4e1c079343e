#include "port_wrapper.h"

#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "drw/custom_port.h"
#include "lumapage/error_conversion.h"
#include "lumapage/ids.h"
#include "zov/zov_handle.h"

namespace lumapage::port_wrapper {
namespace {

using drw::PortProc;

const zov::String& InterfaceName() {
  static const zov::String name(kPortWrapperInterface);
  return name;
}

struct ProxyEntry {
  drw::PortHandle port;
  zov::String name;
};

// Lives exactly as long as the wrapped port, which deletes it.
struct Record {
  ILumapagePortContextHandler* handler;  // not counted: it lives on the port's boss
  std::deque<ProxyEntry> proxies;
  drw::PortHandle top;  // always the last entry's port
  // The handler's form of each group name met so far: every drawn frame opens a group, under a
  // handful of names. Each name is held, so that no other can come to lie at its address; a deque,
  // so that a name stays where it is while a handler draws groups inside its own.
  std::deque<std::pair<zov::String, KXString>> groupNames;

  const KXString& GroupName(ZOVObject name) {
    for (const auto& [atom, text] : groupNames)
      if (atom.get() == name) return text;
    zov::String atom = zov::String::Share(name);
    KXString text = KXString::FromUTF8(atom.view());
    return groupNames.emplace_back(std::move(atom), std::move(text)).second;
  }
};

Record* RecordOf(ZOVObject port) {
  return static_cast<Record*>(drw::GetInstanceRecord(port, InterfaceName()));
}

void DeleteRecord(void* record) {
  auto* held = static_cast<Record*>(record);
  held->~Record();
  zov::Free(held);
}

ZOVError OwnError(ZOVObject port) {
  auto own = drw::ParentProc<PortProc::kGetZOVError>(port, InterfaceName());
  return own ? own(port) : nullptr;
}

void SetOwnError(ZOVObject port, ErrorCode code) {
  auto set = drw::ParentProc<PortProc::kSetZOVError>(port, InterfaceName());
  zov::CZOVError error = ErrorCodeToZOVError(code);
  if (set && error) set(port, error.get());
}

// The rows the wrapper takes over: drawing, clipping, groups, state and path building. Drawing rows
// answer an error and stop once the port has one; saving and restoring never stop.
constexpr bool IsWrapped(PortProc proc) { return proc <= PortProc::kSetColorServer; }
constexpr bool IsDrawing(PortProc proc) {
  return proc <= PortProc::kSetOverPrintMode && proc != PortProc::kGSave && proc != PortProc::kGRestore;
}

template <PortProc Row>
using RowProc = typename drw::PortProcTraits<Row>::Proc;

// The library's own entry for a row, which calls the procedure of whatever port it is given.
template <PortProc Row>
RowProc<Row> Entry() {
  static const auto entry = reinterpret_cast<RowProc<Row>>(
      zov::GetLookup()(drw::PortProcTraits<Row>::kShortName, drw::PortProcTraits<Row>::kTypeName));
  return entry;
}

template <PortProc Row, class... A>
auto Parent(ZOVObject port, A... a) {
  auto parent = drw::ParentProc<Row>(port, InterfaceName());
  using R = std::invoke_result_t<RowProc<Row>, ZOVObject, A...>;
  if (!parent) return R();
  return parent(port, a...);
}

class DictionaryWrapper : public ILumapagePortContextHandler::Dictionary {
 public:
  explicit DictionaryWrapper(ZOVObject dictionary) : dictionary_(zov::Object::Share(dictionary)) {}
  void* Get(const KXString& key) const override {
    if (!dictionary_ || key.empty()) return nullptr;
    DRWDictionaryValue value;
    zov::Check(zov::Procs<drw::DictionaryProcs>().Get(dictionary_.get(),
                                                      zov::String(key.GetUTF8String()).get(), &value));
    return value.kind == kDRWNone ? nullptr : value.pointer;
  }
  std::optional<std::int64_t> GetInteger(const KXString& key) const override {
    if (!dictionary_ || key.empty()) return std::nullopt;
    DRWDictionaryValue value;
    zov::Check(zov::Procs<drw::DictionaryProcs>().Get(dictionary_.get(),
                                                      zov::String(key.GetUTF8String()).get(), &value));
    if (value.kind != kDRWInteger) return std::nullopt;
    return value.integer;
  }

 private:
  zov::Object dictionary_;
};

// A group that the handler takes is not passed on: the answer is the port's error. None otherwise.
std::optional<ZOVError> HandleGroup(ZOVObject port, ZOVObject name, ZOVObject dictionary, bool begins) {
  Record* record = RecordOf(port);
  if (!record || !record->handler) return std::nullopt;
  const KXString& group = record->GroupName(name);
  if (!record->handler->CanHandle(group)) return std::nullopt;
  ErrorCode code = kSuccess;
  if (begins) {
    DictionaryWrapper wrapper(dictionary);
    code = record->handler->BeginHandling(group, &wrapper);
  } else {
    code = record->handler->EndHandling(group);
  }
  if (code != kSuccess) SetOwnError(port, code);
  return OwnError(port);
}

// One route for every row: a group to the handler, drawing to the top proxy (whose errors are raised)
// or to the port's own procedure; a port with an error draws nothing more.
template <PortProc Row, class... A>
auto Route(ZOVObject port, A... a) -> std::invoke_result_t<RowProc<Row>, ZOVObject, A...> {
  using R = std::invoke_result_t<RowProc<Row>, ZOVObject, A...>;
  if constexpr (!IsWrapped(Row)) {
    return Parent<Row>(port, a...);
  } else {
    if constexpr (IsDrawing(Row))
      if (ZOVError error = OwnError(port)) return error;
    if constexpr (Row == PortProc::kBeginGroup)
      if (auto handled = HandleGroup(port, a..., true)) return *handled;
    if constexpr (Row == PortProc::kEndGroup)
      if (auto handled = HandleGroup(port, a..., nullptr, false)) return *handled;
    Record* record = RecordOf(port);
    if (!record || !record->top) return Parent<Row>(port, a...);
    const ZOVObject proxy = record->top.get();
    if constexpr (std::is_void_v<R>) {
      Entry<Row>()(proxy, a...);
    } else if constexpr (Row == PortProc::kShowNoList || Row == PortProc::kTextClipNoList) {
      // A proxy receives a text without a list as a list of one.
      auto [text, matrix, flags] = std::tuple(a...);
      zov::Object list;
      zov::Check(zov::Procs<drw::TextListProcs>().NewTextList(text, list.Out()));
      constexpr PortProc kListed = Row == PortProc::kShowNoList ? PortProc::kShow : PortProc::kTextClip;
      zov::Check(Entry<kListed>()(proxy, list.get(), matrix, flags));
      return zov::Procs<drw::PortProcs>().GetZOVError(proxy);
    } else {
      zov::Check(Entry<Row>()(proxy, a...));
      return zov::Procs<drw::PortProcs>().GetZOVError(proxy);
    }
  }
}

struct Wrapper {
#define LUMAPAGE_WRAPPED_(name, type, ret, params, args) \
  static ret name DRW_PORT_PARAMS(params) { return Route<PortProc::k##name> DRW_PORT_ARGS(args); }
  DRW_PORT_PROCS(LUMAPAGE_WRAPPED_)
#undef LUMAPAGE_WRAPPED_
};

// The five procedures of the proxy stack, beside the wrapped ones.
ZOVError PushProc(ZOVObject port, ZOVObject proxy, ZOVObject name);
ZOVObject PopProc(ZOVObject port) { return Pop(port); }
ZOVObject PeekProc(ZOVObject port) { return Peek(port); }
ZOVObject NameProc(ZOVObject port) {
  Record* record = RecordOf(port);
  return record && !record->proxies.empty() ? record->proxies.back().name.get() : nullptr;
}
void ClearProc(ZOVObject port) { Clear(port); }
ZOVError PushProc(ZOVObject port, ZOVObject proxy, ZOVObject name) {
  return Push(port, proxy, name ? zov::String::Share(name).c_str() : nullptr);
}

}  // namespace

void RegisterProcedures() {
  static std::mutex mutex;
  static bool done = false;
  std::lock_guard lock(mutex);
  if (done) return;
  static const drw::ProcRegistration kRows[] = {
#define LUMAPAGE_WRAPPED_ROW_(name, type, ret, params, args) \
  {#name, type,                                              \
   reinterpret_cast<ZOVProcAddress>(static_cast<ret(*) DRW_PORT_PARAMS(params)>(&Wrapper::name))},
      DRW_PORT_PROCS(LUMAPAGE_WRAPPED_ROW_)
#undef LUMAPAGE_WRAPPED_ROW_
  };
  drw::RegisterProcedures(InterfaceName(), kRows);
  const drw::ProcRegistration proxies[] = {
      {"Clear", "ClearProcType", reinterpret_cast<ZOVProcAddress>(&ClearProc)},
      {"PushProxyPort", "PushProxyPortProcType", reinterpret_cast<ZOVProcAddress>(&PushProc)},
      {"PopProxyPort", "PopProxyPortProcType", reinterpret_cast<ZOVProcAddress>(&PopProc)},
      {"PeekProxyPort", "PeekProxyPortProcType", reinterpret_cast<ZOVProcAddress>(&PeekProc)},
      {"GetProxyPortName", "GetProxyPortNameProcType", reinterpret_cast<ZOVProcAddress>(&NameProc)},
  };
  drw::RegisterProcedures(InterfaceName(), proxies);
  done = true;
}

bool IsInstalled(ZOVObject port) { return port && drw::HasCustomPort(port, InterfaceName()); }

bool Install(ZOVObject port, ILumapagePortContextHandler* handler) {
  RegisterProcedures();
  if (!port || IsInstalled(port)) return false;
  void* memory = zov::Allocate(sizeof(Record));
  if (!memory) return false;
  drw::InstallCustomPort(port, InterfaceName(), new (memory) Record{handler, {}, {}}, &DeleteRecord);
  return true;
}

ZOVError Push(ZOVObject port, ZOVObject proxy, const char* name) {
  Record* record = RecordOf(port);
  if (!record) return nullptr;
  drw::PortHandle handle = drw::PortHandle::Share(proxy);
  if (!handle || !name || !*name) {
    SetOwnError(port, kGenericFailure);
    return OwnError(port);
  }
  record->proxies.push_back({handle, zov::String(name)});
  record->top = handle;
  return nullptr;
}

ZOVObject Pop(ZOVObject port) {
  Record* record = RecordOf(port);
  if (!record || record->proxies.empty()) return nullptr;
  zov::Object taken = record->proxies.back().port.object();
  record->proxies.pop_back();
  record->top = record->proxies.empty() ? drw::PortHandle() : record->proxies.back().port;
  return taken.Detach();
}

ZOVObject Peek(ZOVObject port) {
  Record* record = RecordOf(port);
  return record && record->top ? record->top.get() : nullptr;
}

const char* TopName(ZOVObject port) {
  Record* record = RecordOf(port);
  return record && !record->proxies.empty() ? record->proxies.back().name.c_str() : nullptr;
}

void Clear(ZOVObject port) {
  Record* record = RecordOf(port);
  if (!record) return;
  record->proxies.clear();
  record->top.reset();
}

}  // namespace lumapage::port_wrapper
