#include "modules.h"
namespace drwlib {
void RegisterFlatteningProcs() {}
void RegisterTracingProcs() {}
}
