/* The package library: two entries of C linkage and the records that cross them. */
#ifndef TERVALO_TERVALO_H
#define TERVALO_TERVALO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TERVALO_EXPORT __attribute__((visibility("default")))

/* Opaque objects of the library. An error record is a polymorphic object: a table of two virtual
   operations (destructor, Clear) followed by twelve 64-bit words (1 the kind of failure, 2 its code,
   5 the status, 6 the address of a UTF-8 message or null, the others zero); the C++ view is
   xkxb::KXBError. */
typedef struct TervaloError TervaloError;
typedef struct TervaloPrivAttrs TervaloPrivAttrs;

enum TervaloSuiteNumber {
  kTervaloFileFactorySuite = 1,
  kTervaloPrivAttrsSuite = 2,
  kTervaloFileSuite = 4,
  kTervaloZDLWriterSuite = 6,
  kTervaloTLFWriterSuite = 10,
  kTervaloXmlTreeSuite = 13,
  kTervaloJSXWriterSuite = 14
};

/* Words of each suite's table, word 0 included. */
enum TervaloSuiteWords {
  kTervaloFileFactoryWords = 24,
  kTervaloPrivAttrsWords = 9,
  kTervaloFileWords = 34,
  kTervaloZDLWriterWords = 222,
  kTervaloTLFWriterWords = 29,
  kTervaloXmlTreeWords = 8,
  kTervaloJSXWriterWords = 208
};

/* The version record; the first 20 bytes are the library's own. */
typedef struct TervaloVersionRecord {
  uint32_t reserved[5];
  uint32_t interfaceVersion; /* byte 20 */
  uint32_t formatVersion;    /* byte 24 */
} TervaloVersionRecord;

#define TERVALO_INTERFACE_VERSION 0x02040068u
#define TERVALO_FORMAT_VERSION 0x02000022u

/* Every number crosses the boundary as the address of one of these. NaN means unset. */
typedef struct TervaloValueRecord {
  double value;
  uint32_t tag1;
  uint32_t tag2;
  const char* text;
} TervaloValueRecord;

#define TERVALO_VALUE_TAG1 0xc4f701feu
#define TERVALO_VALUE_TAG2 0x02fec4f7u

/* Status words of stream, store and query callback records. */
enum TervaloCallbackStatus { kTervaloDone = 0, kTervaloException = 5, kTervaloFalse = 7 };

/* Statuses of an error record: 1 lets the receiver clear it and carry on; the library's own
   failures carry 3. */
#define TERVALO_STATUS_INFORMATIONAL 1u
#define TERVALO_STATUS_FAILURE 3u

/* Entry kinds of the file suite's output stream by kind. */
#define TERVALO_TEMPLATE_ENTRY 2u

/* A byte length that means "up to the terminating zero". */
#define TERVALO_ZERO_TERMINATED 0xFFFFFFFFu

/* Stream, store and query records are tables of 64-bit words: word 0 is the number of procedures
   that follow (not counting itself); a procedure beyond it, or a null one, is absent. Every
   procedure takes the record's context first and, but for release, answers a status. */
enum TervaloRecordWords {
  kTervaloInputStreamProcs = 9,
  kTervaloOutputStreamProcs = 6,
  kTervaloStoreProcs = 5,
  kTervaloStoreItemProcs = 12,
  kTervaloQueryProcs = 3
};

typedef void (*TervaloReleaseProc)(void* context);
typedef uint32_t (*TervaloReadProc)(void* context, void* buffer, uint64_t count, uint64_t* done);
typedef uint32_t (*TervaloWriteProc)(void* context, const void* buffer, uint64_t count, uint64_t* done);
typedef uint32_t (*TervaloWordsProc)(void* context, uint64_t a, uint64_t b, uint64_t c);
typedef uint32_t (*TervaloValueProc)(void* context, uint64_t* value);
typedef uint32_t (*TervaloFlagProc)(void* context, uint32_t* value);
typedef uint32_t (*TervaloSetProc)(void* context, uint32_t value);
typedef uint32_t (*TervaloMoveProc)(void* context, uint64_t value, uint64_t* result);
/* Input stream: 1 release, 2 read, 3 position, 4 size, 5 bytes left, 6 at end (1 or 0), 7 set the
   position, 8 skip bytes (the new position comes back), 9 back to the start.
   Output stream: 1 release, 2 write, 3 flush, 4 bytes written, 5 the entry's number, 6 drop what
   was written. */

typedef uint32_t (*TervaloStoreMakeProc)(void* context, uint64_t a, uint64_t b, void** item,
                                         const uint64_t** record);
typedef uint32_t (*TervaloStoreMake2Proc)(void* context, void** item, const uint64_t** record);
typedef uint32_t (*TervaloStoreTestProc)(void* context, uint64_t word, uint32_t* flag);
typedef uint32_t (*TervaloItemTest3Proc)(void* context, uint64_t a, uint64_t b, uint64_t c, uint32_t* flag);
typedef uint32_t (*TervaloItemTest2Proc)(void* context, uint64_t a, uint64_t b, uint32_t* flag);
typedef uint32_t (*TervaloItemTest1Proc)(void* context, uint64_t a, uint32_t* flag);
typedef uint32_t (*TervaloItemOpenProc)(void* context, void** store, const uint64_t** record);
/* A query procedure answers 0 for true, 7 for false, 5 when the client failed. */
typedef uint32_t (*TervaloQueryProc)(void* context, uint64_t a, uint64_t b, uint64_t c, uint64_t d);
/* Called once for each (name, value) of an XML element. */
typedef uint32_t (*TervaloPairProc)(void* context, const char* first, const char* second);

/* Ordinal 1: answers 0 and points *record at the library's version record. */
TERVALO_EXPORT uint32_t TervaloGetVersion(uint32_t* build, uint64_t* stamp, uint32_t* flags,
                                          const TervaloVersionRecord** record);
/* Ordinal 2: answers 0 and points *table at the suite's table of 64-bit words. */
TERVALO_EXPORT uint32_t TervaloGetSuite(uint32_t suite, const uint64_t** table);

#ifdef __cplusplus
}
#endif

#endif
