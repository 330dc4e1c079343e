#pragma once
// Scripts read the session's export preferences and change them through one set-preferences command for
// each access: a copy of the session's preferences and page range with the change and its couplings.
// Both formats share the properties here; each adds its own.

#include <optional>
#include <span>
#include <type_traits>

#include "session_prefs_change.h"
#include "tessaryn/script.h"

namespace lumapage {

// An enumeration stored as the position of its script ID.
struct ScriptEnumeration {
  std::span<const ScriptID> values;
  // What a value of another enumeration stores; none refuses it.
  std::optional<std::int32_t> otherValue;

  std::optional<ScriptID> ToScript(std::int32_t stored) const {
    if (stored < 0 || std::size_t(stored) >= values.size()) return std::nullopt;
    return values[std::size_t(stored)];
  }
  std::optional<std::int32_t> FromScript(ScriptID value) const {
    for (std::size_t i = 0; i < values.size(); ++i)
      if (values[i] == value) return std::int32_t(i);
    return otherValue;
  }
};

// What else a change sets in the same command.
enum class Coupling {
  kTextNotRaster,
  kRasterizePagesOn,
  kInteractive,
  kFlattenOn,
  kTransparentBackgroundOn,
  kPageTransitionOn,
  kBookOn,
  kViewAfterExportOn,
  kSelectionRange,
};
void ApplyCoupling(ISWFExportPreferences& prefs, Coupling coupling);
void ApplyCoupling(IZDLExportPreferences& prefs, Coupling coupling);

struct NoCoupling {
  template <class Prefs, class T>
  void operator()(Prefs&, const T&) const {}
};
// A coupling that applies only when a flag is turned on.
struct WhenOn {
  Coupling coupling;
  template <class Prefs>
  void operator()(Prefs& prefs, bool on) const {
    if (on) ApplyCoupling(prefs, coupling);
  }
};

template <class Prefs>
class ExportPrefsScriptProvider : public PrefsScriptProvider {
 public:
  ExportPrefsScriptProvider(IBoss* boss, ScriptID objectClass, ScriptID property);
  ErrorCode AccessProperty(ScriptID id, IScriptRequestData* request, IScript* target) override;

 protected:
  // The format's own properties; none for an ID that is not one of them.
  virtual std::optional<ErrorCode> AccessFormatProperty(ScriptID id, IScriptRequestData* request,
                                                        IScript* target) = 0;

  Ref<Prefs> SessionPrefs() const { return QuerySessionPreferences<Prefs>(); }
  // Copy, change, couple, process; 1 when no command could be made.
  template <class Change>
  static ErrorCode ChangePrefs(Change&& change) {
    return ChangeSessionPrefs<Prefs>([&](Prefs& prefs, IExportPageRangePrefs&) { change(prefs); });
  }

  static ErrorCode Answer(IScriptRequestData* request, IScript* target, ScriptID id, const ScriptData& value);
  static ErrorCode BadValue(IScriptRequestData* request, ScriptID id);
  static ErrorCode GetEnumeration(IScriptRequestData* request, IScript* target, ScriptID id,
                                  const ScriptEnumeration& table, std::int32_t stored);
  // The value given for `id`, converted; the failure otherwise.
  template <class T>
  static ErrorCode Extract(IScriptRequestData* request, ScriptID id, T& out) {
    ScriptData data;
    if (ErrorCode error = request->ExtractRequestData(id, data)) return error;
    if constexpr (std::is_same_v<T, bool>)
      return data.GetBoolean(out);
    else if constexpr (std::is_same_v<T, std::int32_t>)
      return data.GetInt32(out);
    else if constexpr (std::is_same_v<T, double>)
      return data.GetKXReal(out);
    else if constexpr (std::is_same_v<T, ScriptID>)
      return data.GetEnumeration(out);
    else
      return data.GetList(out);
  }
  static ErrorCode ExtractEnumeration(IScriptRequestData* request, ScriptID id,
                                      const ScriptEnumeration& table, std::int32_t& out);

  // One property of the session's preferences: a get answers `read` of them as a `Value`; a set
  // extracts a `Value` and stores it with `write` on the copy that the command carries.
  template <class Value, class Read, class Write>
  ErrorCode AccessValue(ScriptID id, IScriptRequestData* request, IScript* target, Read read, Write write) {
    if (request->IsPropertyGet())
      return Answer(request, target, id, ScriptData(Value(read(*SessionPrefs()))));
    Value value{};
    if (ErrorCode error = Extract(request, id, value)) return error;
    return ChangePrefs([&](Prefs& prefs) { write(prefs, value); });
  }
  // The same for a field stored as its position in `table`.
  template <class Read, class Write>
  ErrorCode AccessEnumerated(ScriptID id, IScriptRequestData* request, IScript* target,
                             const ScriptEnumeration& table, Read read, Write write) {
    if (request->IsPropertyGet()) return GetEnumeration(request, target, id, table, read(*SessionPrefs()));
    std::int32_t value = 0;
    if (ErrorCode error = ExtractEnumeration(request, id, table, value)) return error;
    return ChangePrefs([&](Prefs& prefs) { write(prefs, value); });
  }
  // A field with a getter and a setter, and what else a set of it changes: `couple`(prefs, value).
  template <class Record, class T, class Couple = NoCoupling>
  ErrorCode AccessField(ScriptID id, IScriptRequestData* request, IScript* target,
                        T (Record::*getter)() const, void (Record::*setter)(T), Couple couple = {}) {
    return AccessValue<T>(
        id, request, target, [getter](const Prefs& prefs) { return (prefs.*getter)(); },
        [&](Prefs& prefs, T value) {
          (prefs.*setter)(value);
          couple(prefs, value);
        });
  }
  template <class Record, class Couple = NoCoupling>
  ErrorCode AccessEnumeratedField(ScriptID id, IScriptRequestData* request, IScript* target,
                                  const ScriptEnumeration& table, std::int32_t (Record::*getter)() const,
                                  void (Record::*setter)(std::int32_t), Couple couple = {}) {
    return AccessEnumerated(
        id, request, target, table, [getter](const Prefs& prefs) { return (prefs.*getter)(); },
        [&](Prefs& prefs, std::int32_t value) {
          (prefs.*setter)(value);
          couple(prefs, value);
        });
  }

  // Flattening is stored as 1 (on) or any other value (off) and scripted as a boolean.
  template <class Couple = NoCoupling>
  ErrorCode AccessFlattenFlag(ScriptID id, IScriptRequestData* request, IScript* target, Couple couple = {}) {
    return AccessValue<bool>(
        id, request, target, [](const Prefs& prefs) { return prefs.GetFlattenTransparency() == 1; },
        [&](Prefs& prefs, bool on) {
          prefs.SetFlattenTransparency(on ? 1 : 0);
          couple(prefs, on);
        });
  }

 private:
  ErrorCode AccessPageRange(ScriptID id, IScriptRequestData* request, IScript* target);
  ErrorCode AccessFlattenerStyle(ScriptID id, IScriptRequestData* request, IScript* target);
  ErrorCode AccessOutputSize(ScriptID id, IScriptRequestData* request, IScript* target);
  // The size guard: the output size follows the selection while the page range is the selection.
  bool SizeRefused(IScriptRequestData* request) const;
};

}  // namespace lumapage
