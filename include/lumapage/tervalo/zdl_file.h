#pragma once
// An open ZDL package and what it hands out: writers, streams, look-ups, parsing and XML trees.
// Every operation answers an error record: null for success, status 1 for information, anything
// else a failure. Records are never deleted by the caller.

#include <cstdint>
#include <map>
#include <string>

#include "lumapage/tervalo/handlers.h"
#include "lumapage/tervalo/streams.h"
#include "tervalo/kxb_error.h"

namespace tvlo {

// Filled by QueryInfo after its first word, which stays the caller's.
struct ZDLFileInfo {
  std::uint64_t first = 0;
  std::uint64_t values[4] = {};
  std::uint32_t words[3] = {};
};

class CTVXmlTree;

class CZDLFile {
 public:
  // Mode 0 is read only: writers, changes and output streams are refused.
  static constexpr std::uint32_t kReadOnly = 0;
  static constexpr std::uint32_t kCreate = 1;
  static constexpr std::uint32_t kWriteToDestination = 3;

  CZDLFile(void* handle, std::uint32_t mode, std::uint64_t reserved);
  CZDLFile(const CZDLFile&) = delete;
  CZDLFile& operator=(const CZDLFile&) = delete;
  // Does not release the package; CloseZDLFile does.
  virtual ~CZDLFile() = default;

  virtual xkxb::KXBError* QueryInfo(ZDLFileInfo* info, std::uint64_t key);
  virtual xkxb::KXBError* Parse(IZDLHandler* handler, std::uint64_t document);
  virtual xkxb::KXBError* CreateJSXWriter(IJSXHandler** writer, bool flag, std::uint64_t document,
                                          std::uint32_t value);
  // `path` names a symbol document inside the package; null makes the main document's writer.
  virtual xkxb::KXBError* CreateZDLWriter(IZDLHandler** writer, bool flag, const char* path,
                                          std::uint32_t value);
  virtual xkxb::KXBError* ReleaseTLFWriter(ITLFHandler** writer);
  // Finishes the document and deletes the writer; on failure the writer stays as it was.
  virtual xkxb::KXBError* ReleaseZDLWriter(IZDLHandler** writer);
  virtual xkxb::KXBError* ReleaseJSXWriter(IJSXHandler** writer);
  virtual xkxb::KXBError* ParseWithTLF(IZDLHandler* zdl, ITLFHandler* tlf, std::uint64_t document);
  virtual xkxb::KXBError* CreateZDLAndTLFWriters(IZDLHandler** zdl, ITLFHandler** tlf, bool flag,
                                                 std::uint64_t document, std::uint32_t value);
  virtual xkxb::KXBError* ParseTLF(ITLFHandler* handler, xkxb::IKXBInputStream* stream);
  virtual xkxb::KXBError* CreateTLFWriter(xkxb::IKXBOutputStream* stream, ITLFHandler** writer, bool flag);
  virtual xkxb::KXBError* ModifyOp1(std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0);
  virtual xkxb::KXBError* ModifyOp2(std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0);
  virtual xkxb::KXBError* ModifyOp3(std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0);
  virtual xkxb::KXBError* ModifyOp4(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint8_t flag,
                                    std::uint32_t value);
  virtual xkxb::KXBError* QueryOp(std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0);
  // `found` is not zero when the entry exists, also while it is still being written.
  virtual xkxb::KXBError* FindEntry(const char* path, std::uint64_t* found, std::uint64_t word);
  virtual xkxb::KXBError* OpenInputStream(std::uint64_t entry, ZZDLClientInputStream** stream);
  virtual xkxb::KXBError* OpenInputStreamEx(std::uint64_t entry, ZZDLClientInputStream** stream,
                                            std::uint32_t offset);
  virtual xkxb::KXBError* OpenOutputStreamEx(std::uint64_t entry, ZZDLClientOutputStream** stream,
                                             std::uint32_t value, std::uint64_t word, bool flag);
  virtual xkxb::KXBError* OpenNamedOutputStream(const char* path, ZZDLClientOutputStream** stream,
                                                std::uint64_t ignored, std::uint8_t flag, std::uint32_t a,
                                                std::uint32_t b, std::uint64_t word, bool last);
  virtual xkxb::KXBError* OpenInputStreamAlt(std::uint64_t kind, ZZDLClientInputStream** stream);
  virtual xkxb::KXBError* GetXmlTree(std::uint64_t document, CTVXmlTree** tree);
  virtual xkxb::KXBError* OpenOutputStreamByKind(std::uint32_t kind, ZZDLClientOutputStream** stream,
                                                 std::uint32_t value, std::uint64_t word);
  // `query` is the ZDLClientQuery that the library asks.
  virtual xkxb::KXBError* QueryWithCallbacks1(std::uint64_t query, std::uint64_t value);
  virtual xkxb::KXBError* QueryWithCallbacks2(std::uint64_t query, std::uint64_t value);

  void* handle() const { return handle_; }
  std::uint32_t mode() const { return mode_; }

 private:
  template <class Stream>
  xkxb::KXBError* OpenStream(Stream** out, bool output, auto&& entry);

  const std::uint64_t* suite_;
  void* handle_;
  std::uint64_t reserved_;
  std::uint32_t mode_;
};

// The XML of one document of a package, element by element in document order from 0.
class CTVXmlTree {
 public:
  explicit CTVXmlTree(void* handle);
  CTVXmlTree(const CTVXmlTree&) = delete;
  CTVXmlTree& operator=(const CTVXmlTree&) = delete;
  virtual ~CTVXmlTree();  // releases the library's tree

  virtual xkxb::KXBError* GetWord(std::uint32_t* count);  // number of elements
  // Adds each (name, value) of element `a` to `pairs`; a name already there keeps its value.
  virtual xkxb::KXBError* CollectPairs(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                       std::uint32_t* count, std::map<std::string, std::string>* pairs);
  virtual xkxb::KXBError* TestFlag(std::uint64_t element, std::uint8_t* flag);
  virtual xkxb::KXBError* GetWordAt(std::uint64_t element, std::uint32_t* value);
  virtual xkxb::KXBError* XmlOp(std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0);

 private:
  static std::uint32_t AddPair(void* tree, const char* first, const char* second);

  const std::uint64_t* suite_;
  void* handle_;
  std::map<std::string, std::string>* pairs_ = nullptr;
};

// Opens a package after checking the library's version. On success *file holds the new file object;
// on failure it is left as it was.
xkxb::KXBError* OpenZDLFile(const char* path, std::uint32_t mode, CZDLFile** file, ZDLClientStore* store,
                            std::uint64_t word, std::uint64_t reserved);
// Writes a mode-3 package to `path`, releases the package and deletes the file object. A mode-3
// file needs a path and no other file takes one.
xkxb::KXBError* CloseZDLFile(CZDLFile* file, const char* path, std::uint64_t a, std::uint64_t b);

// The event tables that the library drives while it reads a document back.
const std::uint64_t* ZDLEventCallbackTable();
const std::uint64_t* TLFEventCallbackTable();

}  // namespace tvlo
