// The recording handlers' operations: each records its name and flat arguments.

#include "support.h"

namespace tvlo::testing {

// The row named here supplies the parameter list, and the same row tells Record the name and the
// layout, so signature and record cannot drift apart.
#define TVLO_DEFINE_RECORD(ns, Handler, Name, params)                                         \
  ::xkxb::KXBError* Handler::Name(TVLO_PARAMS(::tervalo::wire::ns::Name, params)) {           \
    return this->template Record<::tervalo::wire::ns::Name>(TVLO_ARGS(params));               \
  }
#define TVLO_DEFINE_RECORD_ZDL_BOTH(Name, e1, e2, form, params, layout) \
  TVLO_DEFINE_RECORD(zdl, RecordingZDLHandler, Name, params)
#define TVLO_DEFINE_RECORD_ZDL_ONLY(Name, e1, form, params, layout) \
  TVLO_DEFINE_RECORD(zdl, RecordingZDLHandler, Name, params)
#define TVLO_DEFINE_RECORD_TLF(Name, entry, form, params, layout) \
  TVLO_DEFINE_RECORD(tlf, RecordingTLFHandler, Name, params)

// The groups chosen here must be those that RecordingZDLHandler declares in support.h; an
// operation declared there and not defined here fails to link.
TERVALO_OPERATIONS(TVLO_DEFINE_RECORD_ZDL_BOTH, TVLO_DEFINE_RECORD_ZDL_ONLY, TVLO_IGNORE_ROW5, TVLO_IGNORE_ROW4)
TERVALO_TLF_OPERATIONS(TVLO_DEFINE_RECORD_TLF)

}  // namespace tvlo::testing
