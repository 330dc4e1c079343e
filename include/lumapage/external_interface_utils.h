#pragma once
// Values that a movie and its host page exchange through the player's external interface, and
// their XML: an invocation (a function name with its arguments) or a single value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumapage/frame_ids.h"
#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

class IExternalInterfaceUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kExternalInterfaceUtilsIID;

  enum class Type : std::int32_t {
    kUndefined = 0,
    kNumber = 1,
    kString = 2,
    kObject = 3,
    kArray = 4,
    kBool = 5
  };

  class Object;
  using ObjectPtr = GraphicsSmartPtr<Object>;

  // One value. An operation that does not fit the value's type fails and changes nothing.
  class Object : public GraphicsRefCountedObject {
   public:
    virtual Type GetType() const = 0;
    virtual std::optional<double> GetNumber() const = 0;
    virtual bool SetNumber(double value) = 0;
    virtual std::optional<KXString> GetString() const = 0;
    virtual bool SetString(const KXString& value) = 0;
    virtual std::optional<bool> GetBool() const = 0;
    virtual bool SetBool(bool value) = 0;
    // The keys of an object, in ascending order.
    virtual std::optional<std::vector<KXString>> GetKeys() const = 0;
    // Null when the key is absent.
    virtual ObjectPtr GetProperty(const KXString& key) const = 0;
    // Inserts or replaces.
    virtual bool SetProperty(const KXString& key, ObjectPtr value) = 0;
    virtual std::optional<std::uint64_t> GetCount() const = 0;
    // New elements are empty.
    virtual bool SetCount(std::uint64_t count) = 0;
    // Null when the index is not below the count or the element is empty.
    virtual ObjectPtr GetElement(std::uint64_t index) const = 0;
    virtual bool SetElement(std::uint64_t index, ObjectPtr value) = 0;
    virtual bool AppendElement(ObjectPtr value) = 0;
  };

  struct Invocation {
    KXString name;
    std::vector<ObjectPtr> arguments;
  };

  virtual ObjectPtr NewUndefined() = 0;
  virtual ObjectPtr NewNumber(double value) = 0;
  virtual ObjectPtr NewString(const KXString& value) = 0;
  virtual ObjectPtr NewBool(bool value) = 0;
  virtual ObjectPtr NewDictionary() = 0;
  // An array of `count` empty elements.
  virtual ObjectPtr NewArray(std::uint64_t count) = 0;

  // The XML texts are UTF-8. A parse that fails answers none.
  virtual std::optional<Invocation> ParseInvocationXML(std::string_view xml) = 0;
  // A null value is written as undefined.
  virtual std::optional<std::string> ValueToXML(const Object* value) = 0;
  virtual std::optional<std::string> InvocationToXML(const KXString& name,
                                                     std::span<const ObjectPtr> arguments) = 0;
  // The value may be null when the text held none.
  virtual std::optional<ObjectPtr> ParseValueXML(std::string_view xml) = 0;

 protected:
  ~IExternalInterfaceUtils() = default;
};

}  // namespace lumapage
