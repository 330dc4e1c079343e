#pragma once
// The binding's own error records, one for each group of operations. A failure refills its group's
// record and answers its address, so a caller reads a record before the next call of that group.

#include "tervalo/kxb_error.h"

namespace tvlo {

xkxb::KXBError& FileFactoryError();  // opening and closing packages
xkxb::KXBError& FileObjectError();   // the operations of an open package
xkxb::KXBError& TLFBindingError();   // TLF event callbacks
xkxb::KXBError& ZDLBindingError();   // ZDL event callbacks

}  // namespace tvlo
