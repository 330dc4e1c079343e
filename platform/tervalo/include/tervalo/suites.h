/* The entries of the file factory, file, XML tree and private-attribute suites, with their exact
   types. The writer suites' entries are described by operations.h. */
#ifndef TERVALO_SUITES_H
#define TERVALO_SUITES_H

#include <stdint.h>

#include "tervalo/tervalo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Suite 1, the file factory. Modes: 0 read only; 1 create for writing; 3 written to a
   destination given with entry 8. The store and its record may be null. */
enum { kTervaloOpenFile = 7, kTervaloWriteFileTo = 8, kTervaloReleaseFile = 9 };
typedef TervaloError* (*TervaloOpenFileFn)(const char* path, uint32_t mode, void** file, void* store,
                                           uint64_t word, const uint64_t* storeRecord);
typedef TervaloError* (*TervaloWriteFileToFn)(void* file, const char* path, uint64_t a, uint64_t b);
typedef TervaloError* (*TervaloReleaseFileFn)(void* file);

/* ---- Suite 4, an open package; the file's handle comes first. Entry numbers name documents and
   entries by a 64-bit number: 0 is the main document, and FindEntry answers the others. */
enum {
  kTervaloParse = 3,
  kTervaloCreateZDLWriter = 4,
  kTervaloFinishZDLWriter = 5,
  kTervaloRemoveEntry = 7,
  kTervaloCopyEntry = 8,
  kTervaloSetCompression = 9,
  kTervaloSetEntryTime = 10,
  kTervaloTestEntry = 11,
  kTervaloFindEntry = 12,
  kTervaloInputStreamAt = 13,
  kTervaloInputStream = 14,
  kTervaloNamedOutputStream = 15,
  kTervaloRewriteStream = 16,
  kTervaloInputStreamByKind = 18,
  kTervaloOutputStreamByKind = 19,
  kTervaloRemoveWhere = 20,
  kTervaloCheckAll = 21,
  kTervaloQueryInfo = 23,
  kTervaloParseWithTLF = 26,
  kTervaloCreateZDLAndTLFWriter = 27,
  kTervaloFinishTLFWriter = 28,
  kTervaloParseTLF = 29,
  kTervaloCreateTLFWriter = 30,
  kTervaloGetXmlTree = 31,
  kTervaloCreateJSXWriter = 32,
  kTervaloFinishJSXWriter = 33
};
typedef TervaloError* (*TervaloParseFn)(void* file, const uint64_t* zdlTable, uint64_t document,
                                        void* context);
typedef TervaloError* (*TervaloCreateZDLWriterFn)(void* file, const char* path, uint32_t flag, uint32_t value,
                                                  void** writer, uint64_t reserved);
typedef TervaloError* (*TervaloFinishWriterFn)(void* file, void* writer, uint64_t reserved);
typedef TervaloError* (*TervaloWordsFn)(void* file, uint64_t a, uint64_t b, uint64_t c);
typedef TervaloError* (*TervaloSetEntryTimeFn)(void* file, uint64_t a, uint64_t b, uint64_t c, uint8_t flag,
                                               uint32_t value);
typedef TervaloError* (*TervaloFindEntryFn)(void* file, const char* path, uint64_t* found, uint64_t word);
typedef TervaloError* (*TervaloInputStreamAtFn)(void* file, uint64_t entry, void** context, uint64_t** record,
                                                uint32_t offset);
typedef TervaloError* (*TervaloInputStreamFn)(void* file, uint64_t entry, void** context, uint64_t** record);
typedef TervaloError* (*TervaloNamedOutputStreamFn)(void* file, const char* path, void** context,
                                                    uint64_t** record, uint8_t flag, uint32_t a, uint32_t b,
                                                    uint64_t word, uint32_t last);
typedef TervaloError* (*TervaloRewriteStreamFn)(void* file, uint64_t entry, void** context, uint64_t** record,
                                                uint32_t value, uint64_t word, uint32_t flag);
typedef TervaloError* (*TervaloOutputStreamByKindFn)(void* file, uint32_t kind, void** context,
                                                     uint64_t** record, uint32_t value, uint64_t word);
typedef TervaloError* (*TervaloQueryFn)(void* file, uint64_t context, uint64_t value,
                                        const uint64_t* queryRecord);
typedef TervaloError* (*TervaloQueryInfoFn)(void* file, uint64_t key, uint64_t* v1, uint64_t* v2,
                                            uint64_t* v3, uint64_t* v4, uint32_t* w1, uint32_t* w2,
                                            uint32_t* w3);
typedef TervaloError* (*TervaloParseWithTLFFn)(void* file, const uint64_t* zdlTable, const uint64_t* tlfTable,
                                               uint64_t document, void* zdlContext, void* tlfContext);
typedef TervaloError* (*TervaloCreateWriterFn)(void* file, uint64_t document, uint32_t flag, uint32_t value,
                                               void** writer, uint64_t reserved);
typedef TervaloError* (*TervaloParseTLFFn)(void* file, const uint64_t* tlfTable, void* context, void* stream,
                                           const uint64_t* streamRecord);
typedef TervaloError* (*TervaloCreateTLFWriterFn)(void* file, void** writer, void* stream,
                                                  const uint64_t* streamRecord, uint32_t flag);
typedef TervaloError* (*TervaloGetXmlTreeFn)(void* file, uint64_t document, void** tree);

/* ---- Writer suites 6, 10 and 14: entry 2 drops a reference to the writer. */
enum { kTervaloReleaseWriter = 2 };
typedef TervaloError* (*TervaloReleaseWriterFn)(void* writer, uint64_t zero);

/* ---- Suite 13, an XML tree of one document: its elements in document order from 0. */
enum {
  kTervaloReleaseTree = 1,
  kTervaloTreeSize = 3,
  kTervaloTreePairs = 4,
  kTervaloTreeHasChildren = 5,
  kTervaloTreeChildCount = 6,
  kTervaloTreeCheck = 7
};
typedef TervaloError* (*TervaloReleaseTreeFn)(void* tree);
typedef TervaloError* (*TervaloTreeSizeFn)(void* tree, uint32_t* count);
typedef TervaloError* (*TervaloTreePairsFn)(void* tree, uint64_t element, uint64_t first, uint64_t most,
                                            uint32_t* count, void* context, TervaloPairProc pair);
typedef TervaloError* (*TervaloTreeValueFn)(void* tree, uint64_t element, uint32_t* value);
typedef TervaloError* (*TervaloTreeWordsFn)(void* tree, uint64_t a, uint64_t b, uint64_t c);

/* ---- Suite 2, private attributes. */
enum { kTervaloSetPrivAttr = 5 };
typedef TervaloError* (*TervaloSetPrivAttrFn)(TervaloPrivAttrs* attrs, uint64_t a, uint64_t b,
                                              const char* name, const char* value);

#ifdef __cplusplus
}
#endif

#endif
