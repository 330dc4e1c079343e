/* Controls of the stand-in library for tests. Nothing of the plug-in calls them. */
#ifndef TERVALO_TERVALO_TESTING_H
#define TERVALO_TERVALO_TESTING_H

#include <stdint.h>

#include "tervalo/tervalo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Back to a new library: full suites, current version, no failures planned. */
TERVALO_EXPORT void TervaloTestReset(void);
/* The two checked words of the version record; a non-zero result makes the version entry fail. */
TERVALO_EXPORT void TervaloTestSetVersion(uint32_t interfaceVersion, uint32_t formatVersion, uint32_t result);
/* Word 0 that a suite's table reports; 0 gives no table at all. */
TERVALO_EXPORT void TervaloTestSetSuiteWords(uint32_t suite, uint64_t words);
/* The nth call (from 1; 0 = every call) of the entry fails with a record of that status; status 1
   is informational and lets the call do its work. Suite 0 counts the calls of every entry. A
   status of TERVALO_TEST_SKIP makes the file factory's open answer success without opening.
   Entry 0 of suite 4 stands for the writes of output streams. */
#define TERVALO_TEST_SKIP (~(uint64_t)0)
TERVALO_EXPORT void TervaloTestFailCall(uint32_t suite, uint32_t entry, uint64_t nth, uint64_t status);
/* Packages, writers, streams, trees and private-attribute sets alive now. */
TERVALO_EXPORT uint64_t TervaloTestLiveHandles(void);
/* Calls of the suite's entry since the last reset. */
TERVALO_EXPORT uint64_t TervaloTestCallCount(uint32_t suite, uint32_t entry);

#ifdef __cplusplus
}
#endif

#endif
