/*
 * Builds values from SAX events. StartElement and EndElement move state_ through the nesting of
 * invoke, arguments, property and value, and Deliver puts each value where it belongs: the
 * innermost open container, the argument list or the single result. Failure is a state too: once
 * in kError, later elements keep it there and text is ignored, until StartDocument resets the
 * reader. The caller must therefore check Failed after parsing.
 */
#include "ext_int_xml_reader.h"

#include <charconv>

namespace lumapage {
namespace {

bool IsValueWithoutText(std::u16string_view name) {
  return name == u"true" || name == u"false" || name == u"undefined";
}

ExtIntPtr MakeValueWithoutText(std::u16string_view name) {
  if (name == u"true") return MakeGraphicsObject<ExtIntBool>(true);
  if (name == u"false") return MakeGraphicsObject<ExtIntBool>(false);
  return MakeGraphicsObject<ExtIntUndefined>();
}

// An array index is plain decimal digits, at most kMaxArrayIndex.
std::optional<std::uint64_t> ReadArrayIndex(const KXString& key) {
  // The whole key must be digits: "12" gives 12, while "12a", "-1" and an empty key give nullopt.
  // Leading zeros pass, so "007" is 7.
  std::string digits = key.GetUTF8String();
  std::uint64_t index = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      index > kMaxArrayIndex)
    return std::nullopt;
  return index;
}

}  // namespace

void ExtIntXMLReader::StartDocument() {
  // A single value has no invoke or arguments around it, so its first element is already the
  // value.
  state_ = mode_ == Mode::kInvocation ? State::kBeforeInvoke : State::kExpectingValue;
  name_ = {};
  arguments_.clear();
  result_.reset();
  text_.Clear();
  key_ = {};
  open_.clear();
}

void ExtIntXMLReader::StartElement(const WideString&, const WideString&, const WideString& qName,
                                   const ISAXAttributes& attributes) {
  std::u16string_view name = qName.View();
  switch (state_) {
    case State::kBeforeInvoke: {
      std::optional<WideString> function = attributes.GetValue(u"name");
      if (name != u"invoke" || !function) return Fail();
      name_ = KXString(*function);
      state_ = State::kInInvoke;
      return;
    }
    case State::kInInvoke:
      if (name != u"arguments") return Fail();
      state_ = State::kExpectingValue;
      return;
    case State::kInContainer: {
      std::optional<WideString> id = attributes.GetValue(u"id");
      if (name != u"property" || !id) return Fail();
      key_ = KXString(*id);
      state_ = State::kExpectingValue;
      return;
    }
    case State::kExpectingValue: return StartValue(name);
    default: return Fail();
  }
}

void ExtIntXMLReader::StartValue(std::u16string_view name) {
  if (name == u"number" || name == u"string") {
    // Text from an earlier string or number would otherwise run into this one.
    text_.Clear();
    state_ = name == u"number" ? State::kInNumber : State::kInString;
  } else if (name == u"object" || name == u"array") {
    ExtIntPtr container = name == u"object" ? ExtIntPtr(MakeGraphicsObject<ExtIntDictionary>())
                                            : ExtIntPtr(MakeGraphicsObject<ExtIntArray>(0));
    // The container is stored before its contents are read, because key_ still holds its own id;
    // the properties inside it will overwrite key_.
    Deliver(container);
    // Without this return, the state set below would hide the failure.
    if (state_ == State::kError) return;
    open_.push_back(std::move(container));
    state_ = State::kInContainer;
  } else if (!IsValueWithoutText(name)) {
    Fail();
  }
}

void ExtIntXMLReader::EndElement(const WideString&, const WideString&, const WideString& qName) {
  std::u16string_view name = qName.View();
  switch (state_) {
    case State::kInNumber:
      // Set before Deliver, so that a failure there is the state that remains.
      state_ = State::kExpectingValue;
      return Deliver(MakeGraphicsObject<ExtIntNumber>(KXString(text_).GetAsDouble()));
    case State::kInString:
      state_ = State::kExpectingValue;
      return Deliver(MakeGraphicsObject<ExtIntString>(KXString(text_)));
    case State::kExpectingValue: return EndInValue(name);
    case State::kInContainer:
      if ((name != u"object" && name != u"array") || !PopContainer()) return Fail();
      state_ = State::kExpectingValue;
      return;
    case State::kInInvoke:
      // An invocation without arguments.
      if (name != u"invoke") Fail();
      return;
    default: return Fail();
  }
}

void ExtIntXMLReader::EndInValue(std::u16string_view name) {
  // Values without text change no state when they open; they are created here, at their end tag.
  if (IsValueWithoutText(name)) return Deliver(MakeValueWithoutText(name));
  if (name == u"property") {
    state_ = State::kInContainer;
  } else if (name == u"object" || name == u"array") {
    if (!PopContainer()) Fail();
  } else if (name != u"arguments" && name != u"invoke") {
    Fail();
  }
}

void ExtIntXMLReader::Characters(const WideString& text) {
  // A SAX parser may hand over one text in several pieces, so they are joined.
  if (state_ == State::kInString || state_ == State::kInNumber) text_.Append(text.View());
}

void ExtIntXMLReader::Deliver(ExtIntPtr value) {
  if (open_.empty()) {
    if (mode_ == Mode::kInvocation) {
      arguments_.push_back(std::move(value));
    } else if (result_) {
      // A single-value document holds one top-level value; a second is an error.
      Fail();
    } else {
      result_ = std::move(value);
    }
    return;
  }
  if (key_.IsEmpty()) return Fail();
  ExtIntObject& container = *open_.back();
  if (container.GetType() == ExtIntType::kObject) {
    container.SetProperty(key_, std::move(value));
    return;
  }
  std::optional<std::uint64_t> index = ReadArrayIndex(key_);
  if (!index) return Fail();
  // Ids may come in any order and leave gaps. With id "5" on an empty array, the count becomes 6
  // and slots 0 to 4 stay null; a later "2" fills its slot without resizing. kMaxArrayIndex bounds
  // this growth.
  if (*index >= container.GetCount().value_or(0)) container.SetCount(*index + 1);
  container.SetElement(*index, std::move(value));
}

bool ExtIntXMLReader::PopContainer() {
  if (open_.empty()) return false;
  open_.pop_back();
  return true;
}

}  // namespace lumapage
