/*
 * Carries calls both ways across tables of C procedures. For plug-in objects, static procedures
 * take the object back out of `context`, call its C++ method, stop exceptions and report a status;
 * their addresses fill constant records whose first word is the entry count. For streams that
 * belong to the library, the ZZDL classes copy such a record on construction, call through it by
 * entry number and release the context on destruction. Both directions use the same numbering, so
 * an entry can't move in a stream record unless the matching `Procedure` number moves too.
 */
#include <array>
#include <cstdint>

#include "library.h"
#include "lumapage/tervalo/streams.h"

namespace tvlo {
namespace {

// Entry k of a record lands in slot k - 1, because word 0 holds the count. A null or short record
// leaves zeros: with N = 9 and a count of 4, slots 0 to 3 are filled and slots 4 to 8 are zero.
template <std::size_t N>
void CopyProcedures(std::array<std::uint64_t, N>& procedures, const std::uint64_t* record) {
  // The count is tested before `record[k]` is read, so a shorter record isn't read past its end.
  for (std::size_t k = 1; k <= N; ++k) procedures[k - 1] = record && k <= record[0] ? record[k] : 0;
}

// The cast drops the signature, so an entry's place in its record is what tells the reader which
// procedure type to cast it back to.
template <class Fn>
std::uint64_t Word(Fn procedure) {
  return reinterpret_cast<std::uint64_t>(procedure);
}

// Every procedure that the library calls on a plug-in object catches what the object throws.
template <class F>
std::uint32_t Guarded(F&& body) {
  try {
    body();
    // Reached only when the body ran to its end. A method's own result never changes this status;
    // it travels through an out parameter or is dropped.
    return kTervaloDone;
  } catch (...) {
    return kTervaloException;
  }
}
// Entry 1 of the stream, store and item records. It ends the object with `delete`, so an object
// given to the library must come from `new` and must not be deleted again by the plug-in. The
// procedure has no status to return, so a throw ends here.
template <class T>
void ReleaseObject(void* object) {
  try {
    // `context` must have been made from a `T*` of exactly this type, since a cast back from
    // `void*` adjusts nothing.
    delete static_cast<T*>(object);
  } catch (...) {
  }
}

// ---- The plug-in's input stream, as the library reads it.
xkxb::IKXBInputStream* In(void* context) { return static_cast<xkxb::IKXBInputStream*>(context); }

// `done` is zeroed first, so a stream that throws reports nothing delivered. The count passed on
// is the one `Read` returns; whatever it puts in `out` is ignored.
std::uint32_t InputRead(void* context, void* buffer, std::uint64_t count, std::uint64_t* done) {
  *done = 0;
  return Guarded([&] {
    std::uint64_t out = 0;
    std::uint64_t delivered = In(context)->Read(buffer, count, &out);
    *done = delivered;
  });
}
// One body for the three entries that answer a word. The member pointer is a template argument, so
// each instance is a plain function whose address fits in the record.
template <std::uint64_t (xkxb::IKXBInputStream::*Op)()>
std::uint32_t InputValue(void* context, std::uint64_t* value) {
  *value = 0;
  return Guarded([&] {
    std::uint64_t result = (In(context)->*Op)();
    *value = result;
  });
}
// The bool leaves as exactly 1 or 0, which matters because `ZZDLClientInputStream::InputTest`
// takes only 1 as true.
std::uint32_t InputTest(void* context, std::uint32_t* value) {
  *value = 0;
  return Guarded([&] {
    bool result = In(context)->InputTest();
    *value = result ? 1 : 0;
  });
}
// Only a throw is reported; whatever `InputSet` answers is dropped and the status is done.
std::uint32_t InputSet(void* context, std::uint32_t value) {
  return Guarded([&] { In(context)->InputSet(value); });
}
// Follows `InputRead`: zero first, then the returned value, with `out` there only to fill the
// parameter.
std::uint32_t InputMove(void* context, std::uint64_t value, std::uint64_t* result) {
  *result = 0;
  return Guarded([&] {
    std::uint64_t out = 0;
    std::uint64_t moved = In(context)->InputOp7(value, &out);
    *result = moved;
  });
}
std::uint32_t InputWords(void* context, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return Guarded([&] { In(context)->InputOp8(a, b, c); });
}

// The order is the contract: read is entry 2, the three values 3 to 5, the test 6, set 7, move 8
// and words 9, the numbers by which `ZZDLClientInputStream` calls.
const std::array<std::uint64_t, 10> kInputRecord{kTervaloInputStreamProcs,
                                                 Word(&ReleaseObject<xkxb::IKXBInputStream>),
                                                 Word(&InputRead),
                                                 Word(&InputValue<&xkxb::IKXBInputStream::InputOp1>),
                                                 Word(&InputValue<&xkxb::IKXBInputStream::InputOp2>),
                                                 Word(&InputValue<&xkxb::IKXBInputStream::InputOp3>),
                                                 Word(&InputTest),
                                                 Word(&InputSet),
                                                 Word(&InputMove),
                                                 Word(&InputWords)};

// ---- The plug-in's output stream, as the library writes it.
xkxb::IKXBOutputStream* Out(void* context) { return static_cast<xkxb::IKXBOutputStream*>(context); }

// The amount taken is what `Write` returns, not what it leaves in `out`, and it stays 0 when the
// stream throws.
std::uint32_t OutputWrite(void* context, const void* buffer, std::uint64_t count, std::uint64_t* done) {
  *done = 0;
  return Guarded([&] {
    std::uint64_t out = 0;
    std::uint64_t taken = Out(context)->Write(buffer, count, &out);
    *done = taken;
  });
}
// The three words are unused. They are there because the entry is called through
// `TervaloWordsProc`, and `ZZDLClientOutputStream::Flush` passes zeros for them.
std::uint32_t OutputFlush(void* context, std::uint64_t, std::uint64_t, std::uint64_t) {
  return Guarded([&] { Out(context)->Flush(); });
}
template <std::uint64_t (xkxb::IKXBOutputStream::*Op)()>
std::uint32_t OutputValue(void* context, std::uint64_t* value) {
  *value = 0;
  return Guarded([&] {
    std::uint64_t result = (Out(context)->*Op)();
    *value = result;
  });
}
std::uint32_t OutputWords(void* context, std::uint64_t, std::uint64_t, std::uint64_t) {
  return Guarded([&] { Out(context)->OutputOp6(); });
}

// `OutputFlush` is entry 3 and `OutputWords` entry 6. `Word` erases the types, so two entries in
// the wrong order would still compile.
const std::array<std::uint64_t, 7> kOutputRecord{kTervaloOutputStreamProcs,
                                                 Word(&ReleaseObject<xkxb::IKXBOutputStream>),
                                                 Word(&OutputWrite),
                                                 Word(&OutputFlush),
                                                 Word(&OutputValue<&xkxb::IKXBOutputStream::OutputOp4>),
                                                 Word(&OutputValue<&xkxb::IKXBOutputStream::OutputOp5>),
                                                 Word(&OutputWords)};

// ---- Stores and their items. An item or store handed out goes to the library with its record.
ZDLClientStore* Store(void* context) { return static_cast<ZDLClientStore*>(context); }
ZDLClientStoreItem* Item(void* context) { return static_cast<ZDLClientStoreItem*>(context); }

// A null item becomes the exception status and leaves both outputs untouched. Otherwise the item
// goes out together with the record needed to call it and, through entry 1, to release it.
std::uint32_t HandOver(ZDLClientStoreItem* item, void** out, const std::uint64_t** record) {
  if (!item) return kTervaloException;
  *out = item;
  *record = StoreItemCallbackRecord();
  return kTervaloDone;
}
// Serves the two makers that take two words. The returned pointer counts and `out` only completes
// the signature. `Guarded` won't do here, as it would report done even when `HandOver` refuses a
// null item.
template <ZDLClientStoreItem* (ZDLClientStore::*Make)(std::uint64_t, std::uint64_t, ZDLClientStoreItem**)>
std::uint32_t StoreMake(void* context, std::uint64_t a, std::uint64_t b, void** item,
                        const std::uint64_t** record) {
  try {
    ZDLClientStoreItem* out = nullptr;
    return HandOver((Store(context)->*Make)(a, b, &out), item, record);
  } catch (...) {
    return kTervaloException;
  }
}
// The record that the store may offer in `ignored` isn't used, because `HandOver` supplies the
// item record defined below.
std::uint32_t StoreMake2(void* context, void** item, const std::uint64_t** record) {
  try {
    ZDLClientStoreItem* out = nullptr;
    const std::uint64_t* ignored = nullptr;
    return HandOver(Store(context)->MakeItem2(&out, &ignored), item, record);
  } catch (...) {
    return kTervaloException;
  }
}
// `flag` is written only after a normal return, so under the exception status it keeps the
// caller's value.
std::uint32_t StoreTest(void* context, std::uint64_t word, std::uint32_t* flag) {
  return Guarded([&] {
    std::uint32_t out = 0;
    bool result = Store(context)->StoreTest(word, &out);
    *flag = result ? 1 : 0;
  });
}

std::uint32_t ItemValue1(void* context, std::uint32_t* out) {
  return Guarded([&] {
    std::uint32_t scratch = 0;
    std::uint32_t value = Item(context)->ItemValue1(&scratch);
    *out = value;
  });
}
// Serves the tests without arguments. As in the other item procedures, the output is left alone
// when the object throws, so the status must be read first.
template <bool (ZDLClientStoreItem::*Test)()>
std::uint32_t ItemTest0(void* context, std::uint32_t* flag) {
  return Guarded([&] {
    bool result = (Item(context)->*Test)();
    *flag = result ? 1 : 0;
  });
}
std::uint32_t ItemTest3(void* context, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                        std::uint32_t* flag) {
  return Guarded([&] {
    bool result = Item(context)->ItemTest3(a, b, c);
    *flag = result ? 1 : 0;
  });
}
// The test's own 32-bit output stops in `out`; the library receives only the bool, as 1 or 0.
template <bool (ZDLClientStoreItem::*Test)(std::uint64_t, std::uint64_t, std::uint32_t*)>
std::uint32_t ItemTest2Words(void* context, std::uint64_t a, std::uint64_t b, std::uint32_t* flag) {
  return Guarded([&] {
    std::uint32_t out = 0;
    bool result = (Item(context)->*Test)(a, b, &out);
    *flag = result ? 1 : 0;
  });
}
template <bool (ZDLClientStoreItem::*Test)(std::uint64_t, std::uint32_t*)>
std::uint32_t ItemTest1Word(void* context, std::uint64_t a, std::uint32_t* flag) {
  return Guarded([&] {
    std::uint32_t out = 0;
    bool result = (Item(context)->*Test)(a, &out);
    *flag = result ? 1 : 0;
  });
}
// A store opened from an item goes out with the store record, so the library can make further
// items from it. A null result isn't turned into a failure here: it goes out as a null store with
// status done.
std::uint32_t ItemOpenStore(void* context, void** store, const std::uint64_t** record) {
  return Guarded([&] {
    ZDLClientStore* out = nullptr;
    const std::uint64_t* ignored = nullptr;
    ZDLClientStore* opened = Item(context)->OpenStore(&out, &ignored);
    *store = opened;
    *record = ClientStoreCallbackRecord();
  });
}
// The returned number is the answer; `scratch` only completes the signature.
std::uint32_t ItemValue10(void* context, std::uint64_t* out) {
  return Guarded([&] {
    std::uint64_t scratch = 0;
    std::uint64_t value = Item(context)->ItemValue10(&scratch);
    *out = value;
  });
}
std::uint32_t ItemValue11(void* context, std::uint32_t* out) {
  return Guarded([&] {
    std::uint32_t scratch = 0;
    std::uint32_t value = Item(context)->ItemValue11(&scratch);
    *out = value;
  });
}

// Makers are entries 2 to 4 in the order of their numbers, which is why `StoreMake2` stands
// between the two `StoreMake` instances. The test is entry 5.
const std::array<std::uint64_t, 6> kStoreRecord{kTervaloStoreProcs,
                                                Word(&ReleaseObject<ZDLClientStore>),
                                                Word(&StoreMake<&ZDLClientStore::MakeItem1>),
                                                Word(&StoreMake2),
                                                Word(&StoreMake<&ZDLClientStore::MakeItem3>),
                                                Word(&StoreTest)};

// Release takes entry 1, so entries run one ahead of the method numbers: `ItemTest4` is entry 5
// and `ItemValue10` is entry 11.
const std::array<std::uint64_t, 13> kStoreItemRecord{kTervaloStoreItemProcs,
                                                     Word(&ReleaseObject<ZDLClientStoreItem>),
                                                     Word(&ItemValue1),
                                                     Word(&ItemTest0<&ZDLClientStoreItem::ItemTest2>),
                                                     Word(&ItemTest3),
                                                     Word(&ItemTest2Words<&ZDLClientStoreItem::ItemTest4>),
                                                     Word(&ItemTest2Words<&ZDLClientStoreItem::ItemTest5>),
                                                     Word(&ItemTest1Word<&ZDLClientStoreItem::ItemTest6>),
                                                     Word(&ItemTest0<&ZDLClientStoreItem::ItemTest7>),
                                                     Word(&ItemTest1Word<&ZDLClientStoreItem::ItemTest8>),
                                                     Word(&ItemOpenStore),
                                                     Word(&ItemValue10),
                                                     Word(&ItemValue11)};

// ---- Queries: 0 true, 7 false, 5 when the object threw.
template <bool (ZDLClientQuery::*Ask)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t)>
std::uint32_t QueryAnswer(void* context, std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  // Answer and failure share one status word, so true is zero here, the reverse of the 1 or 0
  // flags used by the item tests.
  try {
    return (static_cast<ZDLClientQuery*>(context)->*Ask)(a, b, c, d) ? kTervaloDone : kTervaloFalse;
  } catch (...) {
    return kTervaloException;
  }
}

// There is no release entry, so the library can't delete a query through this record; its owner
// must keep it alive for as long as it can be asked.
const std::array<std::uint64_t, 4> kQueryRecord{
    kTervaloQueryProcs, Word(&QueryAnswer<&ZDLClientQuery::Query1>),
    Word(&QueryAnswer<&ZDLClientQuery::Query2>), Word(&QueryAnswer<&ZDLClientQuery::Query3>)};

}  // namespace

// The records are static, so these pointers stay valid for the whole run and nobody frees them.
const std::uint64_t* InputStreamCallbackRecord() { return kInputRecord.data(); }
const std::uint64_t* OutputStreamCallbackRecord() { return kOutputRecord.data(); }
const std::uint64_t* ClientStoreCallbackRecord() { return kStoreRecord.data(); }
const std::uint64_t* StoreItemCallbackRecord() { return kStoreItemRecord.data(); }
const std::uint64_t* ClientQueryCallbackRecord() { return kQueryRecord.data(); }

// ---- The library's streams.
template <class Fn>
Fn ZZDLClientInputStream::Procedure(int k) const {
  // `k` counts from 1 as in the record, while the copied array starts at 0.
  return EntryOf<Fn>(procedures_.data(), k - 1);
}
template <class Fn>
Fn ZZDLClientOutputStream::Procedure(int k) const {
  return EntryOf<Fn>(procedures_.data(), k - 1);
}

// The procedures are copied, so `record` need only live through this call. The context is kept as
// a bare pointer until the destructor releases it.
ZZDLClientInputStream::ZZDLClientInputStream(void* context, const std::uint64_t* record) : context_(context) {
  CopyProcedures(procedures_, record);
}
ZZDLClientInputStream::~ZZDLClientInputStream() {
  // A record without entry 1 means nothing is released. A throw is held back because an exception
  // leaving a destructor ends the program.
  if (auto release = Procedure<TervaloReleaseProc>(1)) {
    try {
      release(context_);
    } catch (...) {
    }
  }
}
// The status is ignored, so a missing procedure, or one that fails without writing, gives 0.
std::uint64_t ZZDLClientInputStream::Value(int k) const {
  std::uint64_t value = 0;
  if (auto procedure = Procedure<TervaloValueProc>(k)) procedure(context_, &value);
  return value;
}
std::uint64_t ZZDLClientInputStream::InputOp1() { return Value(3); }
std::uint64_t ZZDLClientInputStream::InputOp2() { return Value(4); }
std::uint64_t ZZDLClientInputStream::InputOp3() { return Value(5); }
bool ZZDLClientInputStream::InputTest() {
  std::uint32_t value = 0;
  if (auto procedure = Procedure<TervaloFlagProc>(6)) procedure(context_, &value);
  // Exactly 1 is true; a value of 2 reads as false.
  return value == 1;
}
// The unnamed third parameter is never written, so callers must use the return value. A result of
// 0 also stands for a missing entry.
std::uint64_t ZZDLClientInputStream::Read(void* buffer, std::uint64_t count, std::uint64_t*) {
  std::uint64_t done = 0;
  if (auto read = Procedure<TervaloReadProc>(2)) read(context_, buffer, count, &done);
  return done;
}
// Here the procedure's status is passed back, unlike in `Value`. A missing entry answers 0, the
// same as done.
std::uint32_t ZZDLClientInputStream::InputSet(std::uint32_t value) {
  auto procedure = Procedure<TervaloSetProc>(7);
  return procedure ? procedure(context_, value) : 0;
}
// Only the moved value comes back: the status is dropped and the unnamed output is left alone.
std::uint64_t ZZDLClientInputStream::InputOp7(std::uint64_t value, std::uint64_t*) {
  std::uint64_t result = 0;
  if (auto procedure = Procedure<TervaloMoveProc>(8)) procedure(context_, value, &result);
  return result;
}
std::uint32_t ZZDLClientInputStream::InputOp8(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  auto procedure = Procedure<TervaloWordsProc>(9);
  return procedure ? procedure(context_, a, b, c) : 0;
}

ZZDLClientOutputStream::ZZDLClientOutputStream(void* context, const std::uint64_t* record)
    : context_(context) {
  CopyProcedures(procedures_, record);
}
ZZDLClientOutputStream::~ZZDLClientOutputStream() {
  if (auto release = Procedure<TervaloReleaseProc>(1)) {
    try {
      release(context_);
    } catch (...) {
    }
  }
}
// Runs the destructor, which also releases the context, so the object must come from `new` and
// can't be touched afterwards.
void ZZDLClientOutputStream::Release() { delete this; }
std::uint64_t ZZDLClientOutputStream::Write(const void* buffer, std::uint64_t count, std::uint64_t*) {
  std::uint64_t done = 0;
  if (auto write = Procedure<TervaloWriteProc>(2)) write(context_, buffer, count, &done);
  return done;
}
std::uint32_t ZZDLClientOutputStream::Flush() {
  auto flush = Procedure<TervaloWordsProc>(3);
  // The zeros fill the words that `OutputFlush` ignores on the other side.
  return flush ? flush(context_, 0, 0, 0) : 0;
}
std::uint64_t ZZDLClientOutputStream::OutputOp4() {
  std::uint64_t value = 0;
  if (auto procedure = Procedure<TervaloValueProc>(4)) procedure(context_, &value);
  return value;
}
std::uint64_t ZZDLClientOutputStream::OutputOp5() {
  std::uint64_t value = 0;
  if (auto procedure = Procedure<TervaloValueProc>(5)) procedure(context_, &value);
  return value;
}
// Differs from `Flush` only in the entry number; a missing entry again answers 0.
std::uint32_t ZZDLClientOutputStream::OutputOp6() {
  auto procedure = Procedure<TervaloWordsProc>(6);
  return procedure ? procedure(context_, 0, 0, 0) : 0;
}

}  // namespace tvlo
