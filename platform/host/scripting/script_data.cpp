/*
 * Gives typed access to the one value a script value holds, and moves it to and from a stream. The
 * getters first ask for the exact type held; the numeric ones then convert between integers and
 * reals as long as nothing is lost, and the file getter also takes text. ReadWrite serves both
 * directions: it transfers the type first, which decides what follows, and it uses the same
 * getters to fetch what it writes.
 */
#include <cmath>
#include <limits>

#include "tessaryn/script.h"
#include "tessaryn/stream.h"

namespace {

// Leaves `out` untouched when another type is held, so a getter can try this first and then go on
// to its conversions.
template <class T, class V>
ErrorCode Take(const V& value, T& out) {
  if (const T* held = std::get_if<T>(&value)) {
    out = *held;
    return kSuccess;
  }
  return kScriptBadValueError;
}

// Takes a real as an integer when it is finite, has no fraction and fits: 3.0 gives 3, while 3.5,
// infinity and NaN are refused. The range is tested before the cast because converting an
// out-of-range real to an integer is undefined.
template <class Int>
bool WholeIn(double value, Int& out) {
  if (!std::isfinite(value) || value != std::trunc(value)) return false;
  if (value < double(std::numeric_limits<Int>::min()) || value > double(std::numeric_limits<Int>::max()))
    return false;
  out = Int(value);
  return true;
}

}  // namespace

ErrorCode ScriptData::GetBoolean(bool& out) const { return Take(value_, out); }

ErrorCode ScriptData::GetInt16(std::int16_t& out) const {
  if (Take(value_, out) == kSuccess) return kSuccess;
  if (const auto* wide = std::get_if<std::int32_t>(&value_)) {
    // A held 40000 is refused here; the cast alone would turn it into another number without an
    // error.
    if (*wide < std::numeric_limits<std::int16_t>::min() || *wide > std::numeric_limits<std::int16_t>::max())
      return kScriptBadValueError;
    out = std::int16_t(*wide);
    return kSuccess;
  }
  if (const auto* real = std::get_if<KXReal>(&value_))
    return WholeIn(*real, out) ? kSuccess : kScriptBadValueError;
  return kScriptBadValueError;
}

ErrorCode ScriptData::GetInt32(std::int32_t& out) const {
  if (Take(value_, out) == kSuccess) return kSuccess;
  if (const auto* narrow = std::get_if<std::int16_t>(&value_)) {
    out = *narrow;
    return kSuccess;
  }
  if (const auto* real = std::get_if<KXReal>(&value_))
    return WholeIn(*real, out) ? kSuccess : kScriptBadValueError;
  return kScriptBadValueError;
}

ErrorCode ScriptData::GetKXReal(KXReal& out) const {
  if (Take(value_, out) == kSuccess) return kSuccess;
  if (const auto* wide = std::get_if<std::int32_t>(&value_)) {
    out = *wide;
    return kSuccess;
  }
  if (const auto* narrow = std::get_if<std::int16_t>(&value_)) {
    out = *narrow;
    return kSuccess;
  }
  return kScriptBadValueError;
}

ErrorCode ScriptData::GetEnumeration(ScriptID& out) const { return Take(value_, out); }
ErrorCode ScriptData::GetKXString(KXString& out) const { return Take(value_, out); }
ErrorCode ScriptData::GetList(List& out) const { return Take(value_, out); }

ErrorCode ScriptData::GetFile(TsFile& out, const ScriptInfo::RequestContext*, int) const {
  if (Take(value_, out) == kSuccess) return kSuccess;
  // Text is taken as a path just as it stands, with no folder put before it; empty text is
  // refused.
  if (const auto* text = std::get_if<KXString>(&value_); text && !text->empty()) {
    out = TsFile(std::filesystem::path(text->GetUTF8String()));
    return kSuccess;
  }
  return kScriptBadValueError;
}

// Null means either that another type is held or that the object held has no script, so callers
// cannot tell the two apart.
Ref<IScript> ScriptData::QueryObject() const {
  if (const auto* object = std::get_if<Object>(&value_)) return object->script;
  return {};
}

void ScriptData::ReadWrite(IKXStream* stream, bool) {
  auto type = std::uint8_t(GetType());
  stream->XferInt8(type);
  // Without this a failed read would let a meaningless type choose the branch; the value keeps
  // what it held before.
  if (stream->IsReading() && stream->GetStreamState() != StreamState::kGood) return;
  switch (Type(type)) {
    case Type::kEmpty:
      if (stream->IsReading()) value_ = std::monostate{};
      break;
    case Type::kBoolean: {
      bool value = false;
      GetBoolean(value);
      stream->XferBool(value);
      if (stream->IsReading()) value_ = value;
      break;
    }
    case Type::kInt16: {
      std::int16_t value = 0;
      GetInt16(value);
      stream->XferInt16(value);
      if (stream->IsReading()) value_ = value;
      break;
    }
    case Type::kInt32: {
      std::int32_t value = 0;
      GetInt32(value);
      stream->XferInt32(value);
      if (stream->IsReading()) value_ = value;
      break;
    }
    case Type::kReal: {
      KXReal value = 0;
      GetKXReal(value);
      stream->XferRealNumber(value);
      if (stream->IsReading()) value_ = value;
      break;
    }
    case Type::kEnumeration: {
      ScriptID value;
      GetEnumeration(value);
      stream->XferID(value);
      if (stream->IsReading()) value_ = value;
      break;
    }
    case Type::kString: {
      KXString value;
      GetKXString(value);
      value.ReadWrite(stream);
      if (stream->IsReading()) value_ = value;
      break;
    }
    case Type::kList: {
      List list;
      GetList(list);
      auto count = std::uint32_t(list.size());
      stream->XferInt32(count);
      if (stream->IsReading()) {
        // Each element takes at least its type byte: a count the stream cannot hold is damage.
        const std::int64_t here = stream->Seek(0, SeekMode::kFromCurrent);
        // Going to the end is only a way to measure, so the position is restored before the
        // elements are read. With 10 bytes left a count of 11 is refused before memory is set
        // aside for it.
        const std::int64_t end = stream->Seek(0, SeekMode::kFromEnd);
        stream->Seek(here, SeekMode::kFromStart);
        if (stream->GetStreamState() != StreamState::kGood || std::int64_t(count) > end - here) {
          value_ = List{};
          return;
        }
        // Making the elements first lets one loop serve both directions; elements that are lists
        // recurse through the same method.
        list.assign(count, ScriptData());
      }
      for (ScriptData& element : list) element.ReadWrite(stream);
      if (stream->IsReading()) value_ = std::move(list);
      break;
    }
    case Type::kFile: {
      TsFile file;
      GetFile(file);
      KXString path = file.GetPathText();
      path.ReadWrite(stream);
      if (stream->IsReading()) value_ = TsFile(std::filesystem::path(path.GetUTF8String()));
      break;
    }
    case Type::kObject: {
      // What is written for an object is its UID, or the invalid one when it has no boss. Reading
      // consumes that UID, which keeps the stream in step for the next value, and leaves a default
      // Object.
      UID uid = kInvalidUID;
      if (auto object = QueryObject())
        if (auto boss = Query<IBoss>(object)) uid = boss->GetUIDRef().uid;
      stream->XferUID(uid);
      if (stream->IsReading()) value_ = Object{};
      break;
    }
    default: value_ = std::monostate{}; break;
  }
}
