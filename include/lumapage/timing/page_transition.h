#pragma once
// Page transitions: the 13 kinds, the record that each spread stores, the catalogue of kinds on the
// application workspace, the command that changes records and the facade through which the rest of
// the plug-in reads and sets them.

#include <cstdint>

#include "lumapage/timing/timing_ids.h"
#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

enum class PageTransitionDirection : std::int32_t {
  kNone = 0,
  kDown = 1,
  kLeft = 2,
  kLeftDown = 3,
  kLeftUp = 4,
  kRight = 5,
  kRightDown = 6,
  kRightUp = 7,
  kUp = 8,
  kIn = 9,
  kOut = 10,
  kHoriz = 11,
  kVert = 12,
  kHorizIn = 13,
  kHorizOut = 14,
  kVertIn = 15,
  kVertOut = 16,
};

inline constexpr std::int32_t kPageTransitionFast = 20;
inline constexpr std::int32_t kPageTransitionMedium = 40;
inline constexpr std::int32_t kPageTransitionSlow = 60;

// One kind of transition; its boss class is the kind.
class IPageTransition : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPageTransitionIID;

  virtual KXString GetName(bool translate) const = 0;
  virtual std::int32_t GetDefaultSpeed() const = 0;
  virtual std::int32_t GetDefaultDirection() const = 0;
  virtual std::uint32_t CountDirections() const = 0;
  // 0 when `index` is not below the count.
  virtual std::int32_t GetNthDirection(std::uint32_t index) const = 0;
  virtual TsFile GetRepresentativeFile() const = 0;
  // Sets `out` to the preview movie of the pair when it exists; otherwise leaves it alone.
  virtual void GetPreviewFile(const std::int32_t& direction, const std::int32_t& speed,
                              TsFile& out) const = 0;
  // Where the file of a key lies in the transitions' presets folder.
  virtual void ResolvePreviewFile(const KXString& key, TsFile& out) const = 0;

 protected:
  ~IPageTransition() = default;
};

// A spread's transition. kInvalidClass is none.
class IPageTransitionInfo : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPageTransitionInfoIID;

  virtual ClassID GetTransitionClass() const = 0;
  virtual std::int32_t GetDirection() const = 0;
  virtual std::int32_t GetSpeed() const = 0;
  // Each marks the spread dirty only when the value changes.
  virtual void SetTransitionClass(const ClassID& kind) = 0;
  virtual void SetDirection(std::int32_t direction) = 0;
  virtual void SetSpeed(std::int32_t speed) = 0;

 protected:
  ~IPageTransitionInfo() = default;
};

// The catalogue of kinds, in table order; filled on first use.
class IPageTransitionList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPageTransitionListIID;

  virtual std::uint32_t Count() = 0;
  virtual Ref<IPageTransition> GetNth(std::int32_t index) = 0;
  virtual bool GetNthClass(std::int32_t index, ClassID& out) = 0;
  // `index` is -1 when the class is not there.
  virtual bool IndexOf(const ClassID& kind, std::int32_t& index) = 0;

 protected:
  ~IPageTransitionList() = default;
};

// The catalogue of the running session, or null.
Ref<IPageTransitionList> GetSessionPageTransitionList();

// The values of one SetPageTransitionCmd; the spreads are its item list.
class ISetPageTransitionCmdData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSetPageTransitionCmdDataIID;

  virtual void Set(const ClassID& kind, std::int32_t direction, std::int32_t speed) = 0;
  virtual ClassID GetTransitionClass() const = 0;
  virtual std::int32_t GetDirection() const = 0;
  virtual std::int32_t GetSpeed() const = 0;

 protected:
  ~ISetPageTransitionCmdData() = default;
};

namespace Facade {

// On the utility boss. Where a spread list may be empty, empty means every spread of its document.
class IPageTransitionFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPageTransitionFacadeIID;

  virtual bool HasPageTransition(const UIDRef& spread) = 0;
  virtual bool HasAnyPageTransition(const UIDList& spreads) = 0;
  // Each given out starts at (kInvalidClass, 0, 40); 1 for a spread without a record.
  virtual ErrorCode GetPageTransition(const UIDRef& spread, ClassID* kind, std::int32_t* direction,
                                      std::int32_t* speed) = 0;
  virtual ErrorCode SetPageTransition(const UIDList& spreads, const ClassID& kind, std::int32_t direction,
                                      std::int32_t speed) = 0;
  // True when every spread has the first one's kind, direction and speed; `kind` is the first's.
  virtual bool GetCommonPageTransition(const UIDList& spreads, ClassID& kind) = 0;
  virtual ErrorCode ApplyPageTransition(const UIDList& spreads, const ClassID& kind,
                                        const std::int32_t& direction, const std::int32_t& speed) = 0;
  virtual std::uint32_t CountTransitions() = 0;
  virtual void GetNthTransitionClass(ClassID& out, std::int32_t index) = 0;
  virtual void GetNthTransitionName(KXString& out, std::int32_t index, bool translate) = 0;
  virtual Ref<IPageTransition> GetNthTransition(std::int32_t index) = 0;
  virtual Ref<IPageTransition> GetTransition(const ClassID& kind) = 0;
  virtual std::int32_t IndexOfTransitionName(const KXString& name, bool translate) = 0;
  virtual std::int32_t IndexOf(const ClassID& kind) = 0;
  virtual void GetTransitionClassByName(ClassID& out, const KXString& name, bool translate) = 0;
  virtual void GetTransitionName(KXString& out, const ClassID& kind, bool translate) = 0;
  // Direction 0 suits every class; any other only a kind that lists it.
  virtual bool IsValidDirection(const ClassID& kind, std::int32_t direction) = 0;

 protected:
  ~IPageTransitionFacade() = default;
};

}  // namespace Facade
}  // namespace lumapage
