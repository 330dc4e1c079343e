#pragma once
// What the host's core tests and their small plug-in share: a few interfaces, classes and numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "tessaryn/unknown.h"

namespace coretest {

inline constexpr PluginID kPlugIn{0x30501};

// A persistent note: a value and a link to another object. Stored as {value, link}; the plug-in's
// data version 1 stored {value} alone.
class INote : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x30501};
  // Writing a note with this value fails (its ReadWrite throws).
  static constexpr std::int32_t kUnwritable = -999;
  virtual std::int32_t Value() const = 0;
  virtual void SetValue(std::int32_t value) = 0;
  virtual UID Link() const = 0;
  virtual void SetLink(UID link) = 0;

 protected:
  ~INote() = default;
};

// Kept in memory only: it shows whether a boss was rebuilt.
class ICounter : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x30502};
  virtual int Bump() = 0;

 protected:
  ~ICounter() = default;
};

// The parameters of the test commands.
class ICommandData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x30503};
  virtual void SetValue(std::int32_t value) = 0;
  virtual std::int32_t Value() const = 0;

 protected:
  ~ICommandData() = default;
};

// On the utility boss: what the plug-in's objects did, in order.
class ITestLog : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x30504};
  virtual std::vector<std::string>& Entries() = 0;
  // Notes write the stored form of data version 1, as an older plug-in did.
  virtual void SetWriteVersion1(bool on) = 0;
  virtual bool WritesVersion1() const = 0;

 protected:
  ~ITestLog() = default;
};

// Another persistent implementation of a note, dropped by the conversion from version 1.
class IObsolete : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x30505};
  virtual std::int32_t Marker() const = 0;
  virtual void SetMarker(std::int32_t marker) = 0;

 protected:
  ~IObsolete() = default;
};

inline constexpr ClassID kNoteClass{0x30501};
inline constexpr ClassID kObsoleteClass{0x30502};   // dropped by the conversion from version 1
inline constexpr ClassID kEagerNoteClass{0x30504};  // its counter asks for the rest while it is made
inline constexpr ClassID kObserverClass{0x30503};

// Commands. Their items are notes of one document.
inline constexpr ClassID kSetValueCmd{0x30510};  // sets each item's value
inline constexpr ClassID kCreateNoteCmd{
    0x30511};                                  // makes a note with the value; its item list is the new note
inline constexpr ClassID kDeleteCmd{0x30512};  // sets the value (unless 0), then deletes the items
inline constexpr ClassID kFailCmd{0x30513};    // sets the value of the first item, then fails with kFailure
inline constexpr ClassID kNestedCmd{0x30514};  // processes a set-value command for the items from its Do
inline constexpr ClassID kLinkCmd{0x30515};    // links the first item to the second (by value: the UID)
inline constexpr ClassID kPrefsCmd{0x30516};   // sets the application workspace's note; not undoable

inline constexpr ErrorCode kFailure = 0x30599;
// A value that makes the listener change the linked note in turn.
inline constexpr std::int32_t kChainValue = 7;
inline constexpr ProtocolID kPostedProtocol{0x30599};

}  // namespace coretest
