#pragma once
// Event timing as script objects: the owner's timing settings, one list object per event, one group
// object per group and one target item object per target. These helpers find the manager, event
// and group behind an object, make the objects and run the timing commands that scripts need.

#include <cstdint>

#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "tessaryn/script.h"

namespace lumapage {

inline constexpr InterfaceID kTimingOwnerRefIID{0x20539};
inline constexpr ImplementationID kTimingOwnerRefImpl{0x205BE};

inline constexpr ClassID kTimingListScriptBoss{0x2053A};
inline constexpr ClassID kTimingGroupScriptBoss{0x2053B};
inline constexpr ScriptID kTimingSettingsScriptClass = MakeFourCC("cTST");
inline constexpr ScriptID kTimingListScriptClass = MakeFourCC("cTmL");
inline constexpr ScriptID kTimingGroupScriptClass = MakeFourCC("cTmD");
inline constexpr ScriptID kTimingTargetScriptClass = MakeFourCC("cTmT");
inline constexpr ScriptID kTimingTargetParameter = MakeFourCC("TgTg");
inline constexpr ScriptID kTimingDelayParameter = MakeFourCC("TmDl");

// Whose timing a timing script object belongs to.
class ITimingOwnerRef : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kTimingOwnerRefIID;
  virtual void SetManager(const IDynamicEventTimingMgr* manager) = 0;
  virtual UIDRef GetOwner() const = 0;

 protected:
  ~ITimingOwnerRef() = default;
};

// The error utilities' report of `code` about the element `id`, answering the code.
ErrorCode ReportScriptError(IScriptRequestData* request, ScriptID id, ErrorCode code);
// The global error code after a facade call, or a failure when the call refused without one.
ErrorCode FacadeCallResult(bool done);
// Asked each time: a reference kept for the process would outlive the session and the module.
Ref<Facade::IDynamicEventTimingFacade> TimingFacade();

// The owner of a manager: the object it sits on.
UIDRef OwnerOfManager(const IDynamicEventTimingMgr* manager);
Ref<IDynamicEventTimingMgr> GetTimingMgrForScriptObject(IScript* object,
                                                        const ScriptInfo::RequestContext& context);
// The index a list or group object stands for: its event's or its group's.
std::int32_t TimingScriptObjectIndex(IScript* object);
Ref<IScript> CreateTimingScriptObject(const ScriptInfo::RequestContext& context, ScriptID scriptClass,
                                      IScript* parent, std::int32_t index);
// The event of a list object, or of the list above a group or target item object; 0 when none.
std::int32_t GetTimingScriptObjectEventKind(const ScriptInfo::RequestContext& context, IScript* object);
Ref<IScript> CreateTimingTargetScriptObject(const ScriptInfo::RequestContext& context, IScript* group,
                                            const DynamicTarget& target, const double* delay,
                                            std::int32_t index);
bool ScriptAddTargetsToDynamicEvent(const UIDRef& owner, const IScriptRequestData* request,
                                    std::int32_t kind);
std::int32_t ScriptAddTargetToDynamicEvent(const UIDRef& owner, const IScriptRequestData* request,
                                           std::int32_t kind, std::int32_t group);
// The item that the parameter 'TgTg' names, checked as a possible target of the owner.
ErrorCode ResolveTimingTargetArg(const UIDRef& owner, IScriptRequestData* request, UIDRef& target);
bool ProcessUpdateTimingTargetCmd(const UIDRef& owner, std::int32_t kind, std::int32_t group,
                                  std::int32_t index, const TargetRef& target);
bool ProcessSetTargetDelayCmd(const UIDRef& owner, std::int32_t kind, std::int32_t group, std::int32_t index,
                              double delay);
bool ProcessMoveTimingTargetCmd(const UIDRef& owner, std::int32_t kind, std::int32_t group,
                                std::int32_t index, std::int32_t toGroup, std::int32_t toIndex);

}  // namespace lumapage
