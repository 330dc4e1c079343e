#pragma once
// The host's numbered identifiers. One number can be a class, an interface, an implementation and an
// error at once, so each kind has its own type and they never convert into each other.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

template <class Tag>
class TypedID {
 public:
  constexpr TypedID() = default;
  constexpr explicit TypedID(std::uint32_t value) : value_(value) {}
  constexpr std::uint32_t Get() const { return value_; }
  constexpr bool IsValid() const { return value_ != 0; }
  constexpr bool operator==(const TypedID&) const = default;
  constexpr std::strong_ordering operator<=>(const TypedID& other) const { return value_ <=> other.value_; }

 private:
  std::uint32_t value_ = 0;
};

using ClassID = TypedID<struct ClassTag>;
using InterfaceID = TypedID<struct InterfaceTag>;
using ImplementationID = TypedID<struct ImplementationTag>;
using PluginID = TypedID<struct PluginTag>;
using ServiceID = TypedID<struct ServiceTag>;
using ProtocolID = TypedID<struct ProtocolTag>;  // a subject's or a model-to-model message's protocol
using ChangeID = TypedID<struct ChangeTag>;      // the change class of a subject notification
using DrawEventID = TypedID<struct DrawEventTag>;
using SignalID = TypedID<struct SignalTag>;
using BehaviorTypeID = TypedID<struct BehaviorTypeTag>;
using StringTableID = TypedID<struct StringTableTag>;
using ResourceID = TypedID<struct ResourceTag>;

inline constexpr ClassID kInvalidClass{0};
inline constexpr InterfaceID kInvalidInterfaceID{0};
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr PluginID kInvalidPluginID{0};

// A host error code: 0 is success. Plug-in codes live in the plug-in's own number range.
using ErrorCode = std::int32_t;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;

// A four-character code ('swfe', 'AmOp', ...), read big-endian as the characters are written.
class FourCC {
 public:
  constexpr FourCC() = default;
  constexpr explicit FourCC(std::uint32_t value) : value_(value) {}
  constexpr std::uint32_t Get() const { return value_; }
  constexpr bool operator==(const FourCC&) const = default;
  constexpr std::strong_ordering operator<=>(const FourCC& other) const { return value_ <=> other.value_; }

 private:
  std::uint32_t value_ = 0;
};

constexpr FourCC MakeFourCC(const char (&text)[5]) {
  return FourCC{(std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
                (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]))};
}

using ScriptID = FourCC;  // a script element: class, property, method, parameter or enumeration value

namespace id_literals {
consteval FourCC operator""_id(const char* text, std::size_t length) {
  if (length != 4) throw "a four-character code has four characters";
  return FourCC{(std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
                (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]))};
}
}  // namespace id_literals

template <class Tag>
struct std::hash<TypedID<Tag>> {
  std::size_t operator()(TypedID<Tag> id) const noexcept { return std::hash<std::uint32_t>{}(id.Get()); }
};
template <>
struct std::hash<FourCC> {
  std::size_t operator()(FourCC id) const noexcept { return std::hash<std::uint32_t>{}(id.Get()); }
};
