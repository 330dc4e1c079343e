#pragma once
// Byte streams across the boundary, in both directions: the library's streams wrapped as client
// stream objects, and the plug-in's own streams, stores and queries handed to the library with a
// callback record.

#include <array>
#include <cstdint>

#include "tervalo/tervalo.h"

namespace xkxb {

class IKXBInputStream {
 public:
  IKXBInputStream() = default;
  IKXBInputStream(const IKXBInputStream&) = delete;
  IKXBInputStream& operator=(const IKXBInputStream&) = delete;
  virtual ~IKXBInputStream() = default;

  virtual std::uint64_t InputOp1() = 0;
  virtual std::uint64_t InputOp2() = 0;
  virtual std::uint64_t InputOp3() = 0;
  virtual bool InputTest() { return false; }
  // Answers the number of bytes delivered.
  virtual std::uint64_t Read(void* buffer, std::uint64_t count, std::uint64_t* delivered) = 0;
  virtual std::uint32_t InputSet(std::uint32_t) { return 0; }
  virtual std::uint64_t InputOp7(std::uint64_t, std::uint64_t*) { return 0; }
  virtual std::uint32_t InputOp8(std::uint64_t, std::uint64_t, std::uint64_t) { return 0; }
};

class IKXBOutputStream {
 public:
  IKXBOutputStream() = default;
  IKXBOutputStream(const IKXBOutputStream&) = delete;
  IKXBOutputStream& operator=(const IKXBOutputStream&) = delete;
  virtual ~IKXBOutputStream() = default;

  virtual void Release() { delete this; }
  // Answers the number of bytes taken.
  virtual std::uint64_t Write(const void* buffer, std::uint64_t count, std::uint64_t* taken) = 0;
  virtual std::uint32_t Flush() { return 0; }
  virtual std::uint64_t OutputOp4() = 0;
  virtual std::uint64_t OutputOp5() = 0;
  virtual std::uint32_t OutputOp6() { return 0; }
};

}  // namespace xkxb

namespace tvlo {

// A stream of the library. Deleting it (or Release) releases the library's stream once.
class ZZDLClientInputStream final : public xkxb::IKXBInputStream {
 public:
  ZZDLClientInputStream(void* context, const std::uint64_t* record);
  ~ZZDLClientInputStream() override;

  std::uint64_t InputOp1() override;  // position
  std::uint64_t InputOp2() override;  // size
  std::uint64_t InputOp3() override;  // bytes left
  bool InputTest() override;          // at the end
  std::uint64_t Read(void* buffer, std::uint64_t count, std::uint64_t* delivered) override;
  std::uint32_t InputSet(std::uint32_t value) override;
  std::uint64_t InputOp7(std::uint64_t value, std::uint64_t* out) override;
  std::uint32_t InputOp8(std::uint64_t a, std::uint64_t b, std::uint64_t c) override;

 private:
  template <class Fn>
  Fn Procedure(int k) const;  // null when absent
  std::uint64_t Value(int k) const;

  void* context_;
  std::array<std::uint64_t, kTervaloInputStreamProcs> procedures_{};
};

class ZZDLClientOutputStream final : public xkxb::IKXBOutputStream {
 public:
  ZZDLClientOutputStream(void* context, const std::uint64_t* record);
  ~ZZDLClientOutputStream() override;

  void Release() override;
  std::uint64_t Write(const void* buffer, std::uint64_t count, std::uint64_t* taken) override;
  std::uint32_t Flush() override;
  std::uint64_t OutputOp4() override;  // bytes written
  std::uint64_t OutputOp5() override;  // the entry's number
  std::uint32_t OutputOp6() override;  // drops what was written

 private:
  template <class Fn>
  Fn Procedure(int k) const;  // null when absent

  void* context_;
  std::array<std::uint64_t, kTervaloOutputStreamProcs> procedures_{};
};

class ZDLClientStoreItem;

// A store of the plug-in that the library may use. Nothing of the plug-in implements one.
class ZDLClientStore {
 public:
  virtual ~ZDLClientStore() = default;
  virtual ZDLClientStoreItem* MakeItem1(std::uint64_t a, std::uint64_t b, ZDLClientStoreItem** out) = 0;
  virtual ZDLClientStoreItem* MakeItem2(ZDLClientStoreItem** out, const std::uint64_t** record) = 0;
  virtual ZDLClientStoreItem* MakeItem3(std::uint64_t a, std::uint64_t b, ZDLClientStoreItem** out) = 0;
  virtual bool StoreTest(std::uint64_t word, std::uint32_t* out) = 0;
};

class ZDLClientStoreItem {
 public:
  virtual ~ZDLClientStoreItem() = default;
  virtual std::uint32_t ItemValue1(std::uint32_t* out) = 0;
  virtual bool ItemTest2() = 0;
  virtual bool ItemTest3(std::uint64_t a, std::uint64_t b, std::uint64_t c) = 0;
  virtual bool ItemTest4(std::uint64_t a, std::uint64_t b, std::uint32_t* out) = 0;
  virtual bool ItemTest5(std::uint64_t a, std::uint64_t b, std::uint32_t* out) = 0;
  virtual bool ItemTest6(std::uint64_t a, std::uint32_t* out) = 0;
  virtual bool ItemTest7() = 0;
  virtual bool ItemTest8(std::uint64_t a, std::uint32_t* out) = 0;
  virtual ZDLClientStore* OpenStore(ZDLClientStore** out, const std::uint64_t** record) = 0;
  virtual std::uint64_t ItemValue10(std::uint64_t* out) = 0;
  virtual std::uint32_t ItemValue11(std::uint32_t* out) = 0;
};

// A query of the plug-in that the library asks, four words at a time.
class ZDLClientQuery {
 public:
  virtual ~ZDLClientQuery() = default;
  virtual bool Query1(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) = 0;
  virtual bool Query2(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) = 0;
  virtual bool Query3(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) = 0;
};

// The binding's static callback records; each takes the plug-in's object as its context.
const std::uint64_t* InputStreamCallbackRecord();
const std::uint64_t* OutputStreamCallbackRecord();
const std::uint64_t* ClientStoreCallbackRecord();
const std::uint64_t* StoreItemCallbackRecord();
const std::uint64_t* ClientQueryCallbackRecord();

}  // namespace tvlo
