#pragma once
// Reads the external interface's XML: a state machine over the host's SAX events.

#include "ext_int_values.h"
#include "tessaryn/xml.h"

namespace lumapage {

// An array grows to the highest "id" + 1 that its XML names; ids above this are refused.
inline constexpr std::uint64_t kMaxArrayIndex = 1048576;

class ExtIntXMLReader : public ISAXContentHandler {
 public:
  enum class Mode { kInvocation, kSingleValue };
  explicit ExtIntXMLReader(Mode mode) : mode_(mode) {}

  void StartDocument() override;
  void StartElement(const WideString& uri, const WideString& localName, const WideString& qName,
                    const ISAXAttributes& attributes) override;
  void EndElement(const WideString& uri, const WideString& localName, const WideString& qName) override;
  void Characters(const WideString& text) override;

  bool Failed() const { return state_ == State::kError; }
  const KXString& Name() const { return name_; }
  std::vector<ExtIntPtr>& Arguments() { return arguments_; }
  ExtIntPtr& Result() { return result_; }

 private:
  enum class State { kBeforeInvoke, kInInvoke, kExpectingValue, kInString, kInNumber, kInContainer, kError };

  void StartValue(std::u16string_view name);
  void EndInValue(std::u16string_view name);
  void Deliver(ExtIntPtr value);
  bool PopContainer();
  void Fail() { state_ = State::kError; }

  Mode mode_;
  State state_ = State::kBeforeInvoke;
  KXString name_;
  std::vector<ExtIntPtr> arguments_;
  ExtIntPtr result_;
  WideString text_;
  KXString key_;
  std::vector<ExtIntPtr> open_;
};

}  // namespace lumapage
