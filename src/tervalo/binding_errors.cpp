/*
 * Keeps four file-local error records for the life of the program and hands out references, so
 * each accessor answers the same object every time.
 */
#include "binding_errors.h"

namespace tvlo {
namespace {

xkxb::KXBError fileFactoryError;
xkxb::KXBError fileObjectError;
xkxb::KXBError tlfBindingError;
xkxb::KXBError zdlBindingError;

}  // namespace

xkxb::KXBError& FileFactoryError() { return fileFactoryError; }
xkxb::KXBError& FileObjectError() { return fileObjectError; }
xkxb::KXBError& TLFBindingError() { return tlfBindingError; }
xkxb::KXBError& ZDLBindingError() { return zdlBindingError; }

}  // namespace tvlo
